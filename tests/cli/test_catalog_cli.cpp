// Coins and wallets added from the command line: through the book, with the checks of their
// windows, the new coin's id or the wallet's key on stdout, and a new book started without files.
#include "clirun.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList args(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* a : list) {
        out << QString::fromUtf8(a);
    }
    return out;
}

class CatalogCliTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    TCliRun run(const QStringList& arguments) { return runCli(dir_.path(), arguments); }
    bool exists(const char* name) const { return QFile::exists(dir_.filePath(QString::fromLatin1(name))); }
    // The coins and the wallets as stored.
    QStringList catalog(const char* file = "myfile.sql3") {
        return storedRows(dir_.filePath(QString::fromLatin1(file)),
                          {"select crypto_id, crypto_name, crypto_short, crypto_usesync from cryptocurrency "
                           "order by crypto_id",
                           "select wallet_pk, wallet_name, wallet_crypto from wallets order by wallet_pk"});
    }

    QTemporaryDir dir_;
};

} // namespace

// A book started from nothing: the first "add coin" creates the database with its catalog of
// well-known coins, and "add wallet" registers wallets of those coins and of the new one.
TEST_F(CatalogCliTest, ANewBookStartsWithAddCoinAndAddWallet) {
    ASSERT_FALSE(exists("myfile.sql3"));
    const TCliRun coin = run(args({"add", "coin", "Solana", "SOL"}));
    EXPECT_EQ(coin.exitCode, 0) << coin.err.toStdString();
    EXPECT_EQ(coin.out, "25\n"); // after the 24 coins a new database holds
    EXPECT_TRUE(exists("myfile.sql3"));

    struct {
        QStringList arguments;
        const char* out;
    } const wallets[] = {
        {args({"add", "wallet", "sol1", "--name", "Phantom", "--coin", "SOL"}), "sol1\n"},
        // the symbol in other letters, and a coin of the catalog a new database holds
        {args({"add", "wallet", "bc1q savings", "--coin", " btc", "--name=Savings"}), "bc1q savings\n"},
    };
    for (const auto& w : wallets) {
        SCOPED_TRACE(w.arguments.join(u' ').toStdString());
        const TCliRun r = run(w.arguments);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, w.out);
    }
    const QStringList stored = catalog();
    EXPECT_TRUE(stored.contains(QStringLiteral("25|Solana|SOL|1")));
    EXPECT_TRUE(stored.contains(QStringLiteral("sol1|Phantom|25")));
    EXPECT_TRUE(stored.contains(QStringLiteral("bc1q savings|Savings|1")));
    EXPECT_TRUE(stored.contains(QStringLiteral("1|Bitcoin|BTC|1"))); // held now: it takes prices

    // the book goes on from there
    const TCliRun buy = run(args({"add", "buy", "--wallet", "sol1", "--date", "2026-03-01 10:00:00",
                                  "--coins", "10", "--money", "1500"}));
    EXPECT_EQ(buy.exitCode, 0) << buy.err.toStdString();
    EXPECT_EQ(run(args({"balances"})).out,
              "bc1q savings\tSavings\tBTC\t0.00\t0.00\nsol1\tPhantom\tSOL\t10.00\t1500.00\n");
    // each addition is a change of the journal
    EXPECT_EQ(run(args({"undo", "2"})).out, "undone: add movement 1\nundone: add wallet bc1q savings\n");

    // a wallet of a coin of the catalog may start a book as well
    const TCliRun fresh =
        run(args({"--db", "fresh.sql3", "add", "wallet", "K", "--name", "N", "--coin", "ETH"}));
    EXPECT_EQ(fresh.exitCode, 0) << fresh.err.toStdString();
    EXPECT_EQ(fresh.out, "K\n");
    EXPECT_TRUE(catalog("fresh.sql3").contains(QStringLiteral("K|N|3")));
}

// What the windows would not take is refused, and nothing is stored.
TEST_F(CatalogCliTest, RefusedCoinsAndWalletsStoreNothing) {
    ASSERT_EQ(run(args({"add", "coin", "Solana", "SOL"})).exitCode, 0);
    ASSERT_EQ(run(args({"add", "wallet", "sol1", "--name", "Phantom", "--coin", "SOL"})).exitCode, 0);
    const struct {
        QStringList arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        {args({"add", "coin", "Solana"}), 2, "add coin takes a NAME and a SYMBOL"},
        {args({"add", "coin", "Solana", "SOL", "extra"}), 2, "add coin takes a NAME and a SYMBOL"},
        {args({"add", "coin", " ", "SOL"}), 2, "add coin needs a NAME and a SYMBOL that are not blank"},
        {args({"add", "coin", "Solana", "\t"}), 2, "add coin needs a NAME and a SYMBOL that are not blank"},
        {args({"add", "coin", "Long", "ABCDEFGHIJK"}), 1, "the coin symbol"},
        {args({"add", "coin", "Solana", "SOL", "--name", "x"}), 2, "add coin takes no --name"},
        // the book's own rule: one coin per symbol, in any letters
        {args({"add", "coin", "Bitcoin again", "btc"}), 1, "already that of the coin \"Bitcoin\""},
        {args({"add", "wallet", "K", "--coin", "BTC"}), 2, "--name is missing"},
        {args({"add", "wallet", "K", "--name", "N"}), 2, "--coin is missing"},
        {args({"add", "wallet", "--name", "N", "--coin", "BTC"}), 2, "add wallet takes one KEY"},
        {args({"add", "wallet", "K", "L", "--name", "N", "--coin", "BTC"}), 2, "add wallet takes one KEY"},
        {args({"add", "wallet", "K", "--name", "N", "--coin", "BTC", "--date", "2026-03-01 10:00:00"}), 2,
         "add wallet takes no --date"},
        {args({"add", "wallet", "K", "--name", "N", "--coin", "DOGE"}), 1,
         "no coin of the catalog has the symbol \"DOGE\""},
        {args({"add", "wallet", " ", "--name", "N", "--coin", "BTC"}), 1,
         "a wallet needs a key and a name that are not blank"},
        {args({"add", "wallet", "K", "--name", "\t", "--coin", "BTC"}), 1,
         "a wallet needs a key and a name that are not blank"},
        {QStringList{QStringLiteral("add"), QStringLiteral("wallet"), QString(101, QLatin1Char('k')),
                     QStringLiteral("--name"), QStringLiteral("N"), QStringLiteral("--coin"),
                     QStringLiteral("BTC")},
         1, "the wallet key"},
        {args({"add", "buy", "--wallet", "sol1", "--date", "2026-03-01 10:00:00", "--coins", "1", "--money",
               "5", "--name", "x"}),
         2, "add buy takes no --name"},
        {args({"add", "transfer", "--coin", "BTC"}), 2, "add transfer takes no --coin"},
        {args({"add", "buy", "extra"}), 2, "unexpected argument \"extra\""},
    };
    const QStringList before = catalog();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const TCliRun r = run(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_EQ(catalog(), before);
}

TEST_F(CatalogCliTest, HelpNamesCoinAndWallet) {
    EXPECT_TRUE(run(args({"--help"})).outText().contains(QStringLiteral("add coin NAME SYMBOL")));
    const TCliRun help = run(args({"add", "--help"}));
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.outText().contains(QStringLiteral("add wallet KEY --name NAME --coin SYMBOL")));
    EXPECT_FALSE(exists("myfile.sql3"));
}
