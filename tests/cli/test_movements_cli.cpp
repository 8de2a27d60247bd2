// Movements entered and removed from the command line: the windows' checks, the new id on
// stdout, and derived rows exactly as a full replay leaves them.
#include "clirun.h"
#include "storage/connector.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MovementsCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        write("start_cryp.exp", "1^Bitcoin^BTC\r\n2^Ether^ETH\r\n");
        write("start_wall.exp", "A^Savings^0^1\r\nB^Trading^0^1\r\nE^Ether^0^2\r\n");
        write("start_movs.exp", "");
        ASSERT_EQ(run({QStringLiteral("import"), QStringLiteral("start")}).exitCode, 0);
    }
    void write(const char* name, const QByteArray& content) {
        QFile f(dir_.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    TCliRun run(const QStringList& arguments) { return runCli(dir_.path(), arguments); }
    TCliRun add(const QString& kind, const QStringList& options) {
        return run(QStringList{QStringLiteral("add"), kind} + options);
    }
    // Every row of the three tables the replay and the movements fill, as stored.
    QStringList rows() {
        return storedRows(dir_.filePath(QStringLiteral("myfile.sql3")),
                          {"select * from moves order by move_id",
                           "select * from walletshistory order by hist_pk, hist_id",
                           "select * from fifowallet order by fifo_pk, fifo_id"});
    }

    QTemporaryDir dir_;
};

QStringList args(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* a : list) {
        out << QString::fromUtf8(a);
    }
    return out;
}

} // namespace

TEST_F(MovementsCliTest, AddedAndRemovedMovementsLeaveWhatAFullReplayLeaves) {
    const TCliRun buy =
        add(QStringLiteral("buy"), args({"--wallet", "A", "--date", "2026-03-01 10:00:00", "--coins", "2",
                                         "--money", "300", "--commission", "3", "--concept", "first 'one'"}));
    EXPECT_EQ(buy.exitCode, 0) << buy.err.toStdString();
    EXPECT_EQ(buy.out, "1\n");
    EXPECT_EQ(
        add(QStringLiteral("transfer"), args({"--from", "A", "--to", "B", "--date", "2026-03-02 10:00:00",
                                              "--coins", "0,5", "--fee", "0.01"}))
            .out,
        "2\n");
    EXPECT_EQ(add(QStringLiteral("transfer"), args({"--from", "A", "--to", "cold storage", "--date",
                                                    "2026-03-02 11:00:00", "--coins", "0.25"}))
                  .out,
              "3\n");
    // dated before the transfers: every line after it changes
    EXPECT_EQ(add(QStringLiteral("sell"), args({"--wallet", "A", "--date", "2026-03-01 12:00:00", "--coins",
                                                "0.5", "--money", "100", "--commission", "1"}))
                  .out,
              "4\n");
    EXPECT_EQ(run(args({"balances"})).outText(),
              QStringLiteral("A\tSavings\tBTC\t0.74\t111.00\nB\tTrading\tBTC\t0.50\t75.00\n"
                             "E\tEther\tETH\t0.00\t0.00\n"));
    const QStringList afterAdds = rows();
    ASSERT_EQ(run(args({"recompute"})).exitCode, 0);
    EXPECT_EQ(rows(), afterAdds);

    const TCliRun removed = run(args({"remove", "2"}));
    EXPECT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    EXPECT_EQ(run(args({"balances"})).outText(),
              QStringLiteral("A\tSavings\tBTC\t1.25\t187.50\nB\tTrading\tBTC\t0.00\t0.00\n"
                             "E\tEther\tETH\t0.00\t0.00\n"));
    const QStringList afterRemove = rows();
    ASSERT_EQ(run(args({"recompute"})).exitCode, 0);
    EXPECT_EQ(rows(), afterRemove);
}

// Incomes, payments and swaps: the swap's two legs share its value; an income without a value
// takes the day's stored close.
TEST_F(MovementsCliTest, IncomesPaymentsAndSwaps) {
    {
        TDatabaseConnector db(dir_.filePath(QStringLiteral("myfile.sql3")), TOpenMode::MustExist);
        db.execSQL(
            QStringLiteral("insert into dailycloses (close_symbol, close_currency, close_day, close_value, "
                           "close_source, close_fetched) values ('BTC', 'EUR', 46083, 50000, 't', 0)"));
    }
    EXPECT_EQ(add(QStringLiteral("buy"), args({"--wallet", "A", "--date", "2026-03-01 10:00:00", "--coins",
                                               "1", "--money", "40000"}))
                  .out,
              "1\n");
    const TCliRun income = add(QStringLiteral("income"),
                               args({"--wallet", "A", "--date", "2026-03-02 10:00:00", "--coins", "0.01"}));
    EXPECT_EQ(income.out, "2\n") << income.err.toStdString();
    EXPECT_EQ(add(QStringLiteral("income"), args({"--wallet", "A", "--date", "2026-03-02 11:00:00", "--coins",
                                                  "0.01", "--value", "450", "--kind", "airdrop"}))
                  .out,
              "3\n");
    const TCliRun swap = add(QStringLiteral("swap"),
                             args({"--from", "A", "--to", "E", "--date", "2026-03-03 10:00:00", "--coins",
                                   "0.5", "--received", "10", "--value", "30000", "--commission", "5"}));
    EXPECT_EQ(swap.out, "4\n5\n") << swap.err.toStdString();
    EXPECT_EQ(add(QStringLiteral("payment"), args({"--wallet", "A", "--date", "2026-03-04 10:00:00",
                                                   "--coins", "0.1", "--value", "7000"}))
                  .out,
              "6\n");
    // A: 1 at 40,000 plus 0.01 at 500 and 0.01 at 450; 0.5 and 0.1 of the first lot left
    EXPECT_EQ(run(args({"balances"})).outText(),
              QStringLiteral("A\tSavings\tBTC\t0.42\t16950.00\nB\tTrading\tBTC\t0.00\t0.00\n"
                             "E\tEther\tETH\t10.00\t30000.00\n"));
    TDatabaseConnector db(dir_.filePath(QStringLiteral("myfile.sql3")), TOpenMode::MustExist);
    QStringList types;
    for (TResultSet rs =
             db.openQuery(QStringLiteral("select move_type, move_cefi_input, move_cefi_output from moves "
                                         "order by move_id"));
         !rs.eof(); rs.next()) {
        types << rs.field(0).asString() + QLatin1Char(':') + rs.field(1).asString() + QLatin1Char(':') +
                     rs.field(2).asString();
    }
    EXPECT_EQ(types, QStringList({QStringLiteral("0:0:40000"), QStringLiteral("3:0:500"),
                                  QStringLiteral("4:0:450"), QStringLiteral("5:30000:0"),
                                  QStringLiteral("0:0:30000"), QStringLiteral("6:7000:0")}));
    const QStringList before = rows();
    ASSERT_EQ(run(args({"recompute"})).exitCode, 0);
    EXPECT_EQ(rows(), before);
}

// What the windows refuse is refused here, with their reason, and nothing is stored.
TEST_F(MovementsCliTest, RefusedEntriesStoreNothing) {
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* message;
    };
    const QString longConcept(101, QLatin1Char('x'));
    const Case cases[] = {
        {args({"add", "buy", "--wallet", "Z", "--date", "2026-03-01 10:00:00", "--coins", "1", "--money",
               "5"}),
         1, "no wallet is registered under the key \"Z\""},
        {args({"add", "buy", "--wallet", "A", "--date", "2026-03-01", "--coins", "1", "--money", "5"}), 2,
         "--date takes the form"},
        {args({"add", "buy", "--wallet", "A", "--date", "2026-03-01 10:00:00", "--coins", "0", "--money",
               "5"}),
         1, "\"Cryptos earned\" must be greater than 0."},
        {args({"add", "buy", "--wallet", "A", "--date", "2026-03-01 10:00:00", "--coins", "1.2.3", "--money",
               "5"}),
         1, "\"Cryptos earned\" is not a number."},
        {args({"add", "sell", "--wallet", "A", "--date", "2026-03-01 10:00:00", "--coins", "1"}), 2,
         "--money is missing"},
        {args({"add", "sell", "--wallet", "A", "--date", "2026-03-01 10:00:00", "--coins", "1", "--money",
               "-4"}),
         1, "\"Total import get\" must be greater than 0."},
        {args({"add", "transfer", "--from", "A", "--to", "A", "--date", "2026-03-01 10:00:00", "--coins",
               "1"}),
         1, "The destiny wallet is the origin wallet"},
        {args({"add", "transfer", "--from", "A", "--to", "B", "--date", "2026-03-01 10:00:00", "--coins", "1",
               "--money", "3"}),
         2, "add transfer takes no --money"},
        {args({"add", "stake", "--wallet", "A"}), 2,
         "add takes one of buy, sell, transfer, income, payment or swap"},
        {args({"add", "swap", "--wallet", "A"}), 2, "add swap takes no --wallet"},
        {args({"add", "income", "--wallet", "A", "--date", "2026-03-01 10:00:00", "--coins", "1", "--money",
               "5"}),
         2, "add income takes no --money"},
        // an income is never stored at a value of 0
        {args({"add", "income", "--wallet", "A", "--date", "2026-03-01 10:00:00", "--coins", "1"}), 1,
         "no close of the wallet's coin is stored for 2026-03-01: give the income's value with --value"},
        {args({"add", "income", "--wallet", "Z", "--date", "2026-03-01 10:00:00", "--coins", "1"}), 1,
         "no wallet is registered under the key \"Z\""},
        {args({"add", "income", "--wallet", "A", "--date", "2026-03-01 10:00:00", "--coins", "1", "--value",
               "0"}),
         1, "\"Value\" must be greater than 0."},
        {args({"add", "income", "--wallet", "A", "--date", "2026-03-01 10:00:00", "--coins", "1", "--value",
               "5", "--kind", "mining"}),
         2, "--kind takes staking, lending, interest, airdrop or other, not \"mining\""},
        {args({"add", "payment", "--wallet", "A", "--date", "2026-03-01 10:00:00", "--coins", "1", "--value",
               "-5"}),
         1, "\"Value received\" must be greater than 0."},
        {args({"add", "swap", "--from", "A", "--to", "A", "--date", "2026-03-01 10:00:00", "--coins", "1",
               "--received", "3", "--value", "5"}),
         1, "The wallet that receives is the one that gives"},
        {args({"add", "swap", "--from", "A", "--to", "Z", "--date", "2026-03-01 10:00:00", "--coins", "1",
               "--received", "3", "--value", "5"}),
         1, "no wallet is registered under the key \"Z\""},
        {args({"add", "swap", "--from", "A", "--to", "E", "--date", "2026-03-01 10:00:00", "--coins", "1",
               "--received", "0", "--value", "5"}),
         1, "\"Coins received\" must be greater than 0."},
        {QStringList{QStringLiteral("add"), QStringLiteral("buy"), QStringLiteral("--wallet"),
                     QStringLiteral("A"), QStringLiteral("--date"), QStringLiteral("2026-03-01 10:00:00"),
                     QStringLiteral("--coins"), QStringLiteral("1"), QStringLiteral("--money"),
                     QStringLiteral("5"), QStringLiteral("--concept"), longConcept},
         1, "the concept"},
        // What no purchase, sale or transfer can carry.
        {args({"add", "buy", "--wallet", "A", "--date", "2026-03-01 10:00:00", "--coins", "1", "--money", "5",
               "--commission", "-1"}),
         1, "\"Comision\" cannot be negative."},
        {args({"add", "sell", "--wallet", "A", "--date", "2026-03-01 10:00:00", "--coins", "1", "--money",
               "5", "--commission", "-0.5"}),
         1, "\"Paid comision\" cannot be negative."},
        {args({"add", "transfer", "--from", "A", "--to", "B", "--date", "2026-03-01 10:00:00", "--coins", "1",
               "--fee", "-0.5"}),
         1, "\"Transaction fee\" cannot be negative."},
        {args({"add", "buy", "--wallet", "A", "--date", "2026-03-01 10:00:00", "--coins", "1", "--money",
               "-5"}),
         1, "\"CEFI Import\" cannot be negative."},
        {args({"add", "buy", "--wallet", "A", "--date", "2026-03-01 10:00:00", "--coins", "1", "--money",
               "1e308"}),
         1, "\"CEFI Import\" is not a number."},
        {args({"add", "buy", "--wallet", "A", "--date", "2026-03-01 10:00:00", "--coins", "1", "--money",
               "1000000000000000"}),
         1, "\"CEFI Import\" must be below 1000000000000000 (10^15)."},
        {args({"add", "buy", "--wallet", "A", "--date", "2026-03-01 10:00:00", "--coins", "5e-324", "--money",
               "1000"}),
         1, "\"Cryptos earned\" is not a number."},
        {args({"add", "buy", "--wallet", "A", "--date", "2026-03-01 10:00:00", "--coins", "0.0000000000001",
               "--money", "1000"}),
         1, "\"Cryptos earned\" is too small: coins are kept to 12 decimals."},
        {args({"add", "transfer", "--from", "A", "--to", "cold", "--date", "2026-03-01 10:00:00", "--coins",
               "0.0000000000004"}),
         1, "\"Transfered cryptos\" is too small"},
        {args({"add", "buy", "--wallet", "A", "--date", "0001-01-01 10:00:00", "--coins", "1", "--money",
               "5"}),
         1, "The date must lie between 01/01/1900 and 30/12/9999."},
        {args({"add", "sell", "--wallet", "A", "--date", "9999-12-31 10:00:00", "--coins", "1", "--money",
               "5"}),
         1, "The date must lie between 01/01/1900 and 30/12/9999."},
        {args({"remove", "7"}), 1, "there is no movement 7"},
        {args({"remove", "x"}), 2, "remove takes one movement id"},
    };
    const QStringList before = rows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const TCliRun r = run(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_EQ(rows(), before);
}

TEST_F(MovementsCliTest, HelpNamesTheCommands) {
    const QString help = run(args({"--help"})).outText();
    EXPECT_TRUE(help.contains(QStringLiteral("add buy|sell|transfer|income|payment|swap")));
    EXPECT_TRUE(help.contains(QStringLiteral("remove ID")));
    const TCliRun addHelp = run(args({"add", "--help"}));
    EXPECT_EQ(addHelp.exitCode, 0);
    EXPECT_TRUE(addHelp.outText().contains(QStringLiteral("--commission C")));
}
