/*
 * Runs the import-csv command in a temporary data folder and checks its exit code, the table on
 * standard output and the notes and errors on standard error. Input files are copied from the test
 * data or written on the spot, then named without a path in the arguments. Runs within one test
 * share the folder and its database, so two of the tests first import generic.csv and rely on the
 * rows and wallets it leaves behind. Expected texts are compared literally, so a change of
 * wording, number format or test data has to be carried over here.
 */
#include "clirun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Holds both streams as text, unlike TCliRun, whose standard output is bytes; the arrows in the
// table can then be compared with decoded literals.
struct Result {
    int code;
    QString out;
    QString err;
};

class ImportCsvCli : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    Result run(const QStringList& arguments) {
        const TCliRun r = runCli(dir_.path(), arguments);
        return {r.exitCode, r.outText(), r.err};
    }
    // The file keeps its name, because the table and the messages quote it. QFile::copy does not
    // overwrite, so copying the same file twice in one test fails. The assertion leaves only this
    // function; the calling test goes on.
    void copyFixture(const char* name) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(TALLVEX_TEST_DATA "/importers/") + QLatin1String(name),
                                dir_.filePath(QLatin1String(name))));
    }
    bool exists(const char* name) { return QFile::exists(dir_.filePath(QLatin1String(name))); }

    QTemporaryDir dir_;
};

const char* const genericTable =
    "file\tline\tdate\tkind\tcoins\tamounts\tfee\tmovements\tstatus\n"
    "generic.csv\t2\t2023-05-01 12:00:00\tbuy\tEUR → BTC\t1000.00 → 0.04\t2.50 EUR\t"
    "buy 0.04 into generic:BTC for 1000.00 EUR, commission 2.50\tnew\n"
    "generic.csv\t3\t2023-05-02 12:00:00\tswap\tBTC → ETH\t0.01 → 0.15\t0.0001 BTC\t"
    "swap of 0.0101 from generic:BTC worth 272.70 EUR, commission 2.70; buy 0.15 into generic:ETH for 270.00 "
    "EUR, commission 0.00\tnew\n"
    "generic.csv\t4\t2023-05-03 12:00:00\tincome\t→ ADA\t→ 5.00\t\t"
    "income of 5.00 into generic:ADA worth 1.50 EUR (savings base)\tnew\n"
    "generic.csv\t5\t2023-05-04 12:00:00\twithdrawal\tETH →\t0.05 →\t0.001 ETH\t"
    "transfer of 0.05 from generic:ETH to outside:ETH, fee 0.001\tnew\n"
    "generic.csv\t6\t2023-05-05 12:00:00\tsale\tBTC → EUR\t0.005 → 150.00\t0.30 EUR\t"
    "sale of 0.005 from generic:BTC for 150.30 EUR, commission 0.30\tnew\n"
    "generic.csv\t7\t2023-05-06 12:00:00\tdeposit\t→ ETH\t→ 0.10\t\t"
    "buy 0.10 into outside:ETH for 0.00 EUR, commission 0.00; transfer of 0.10 from outside:ETH to "
    "generic:ETH, "
    "fee 0.00\tnew\n"
    "total\trows\t6\n"
    "total\tnew\t6\n"
    "total\talready imported\t0\n"
    "total\tskipped\t0\n"
    "total\tneeds a price\t0\n"
    "total\tmovements\t8\n";

} // namespace

TEST_F(ImportCsvCli, DryRunPrintsTheTableAndStoresNothing) {
    copyFixture("generic.csv");
    const Result r =
        run({QStringLiteral("import-csv"), QStringLiteral("generic.csv"), QStringLiteral("--dry-run")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString::fromUtf8(genericTable));
    // The summary of the file goes to standard error, which leaves standard output to the table
    // alone.
    EXPECT_TRUE(r.err.contains(QStringLiteral("generic.csv: Generic, 6 rows")));
    // Not even an empty database may be left behind by a dry run.
    EXPECT_FALSE(exists("myfile.sql3"));
}

// The balances expected after the first import follow from the rows. BTC: 0.04 - 0.0101 - 0.005 =
// 0.0249, at 1000 / 0.04 = 25000 each gives 622.50. ETH: 0.15 - 0.05 - 0.001 + 0.10 = 0.199. Its
// cost starts at 270.00, or 1800 each; 90.00 leaves with the withdrawal and 1.80 with the fee,
// then the deposit brings the 90.00 back: 268.20. The 0.05 left outside is from the purchase at 0.
TEST_F(ImportCsvCli, ImportsOnceAndReplays) {
    copyFixture("generic.csv");
    copyFixture("kraken_ledgers_2024.csv");
    const Result first = run({QStringLiteral("import-csv"), QStringLiteral("generic.csv")});
    EXPECT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, QString::fromUtf8(genericTable));
    // The four wallets are generic:ADA, generic:BTC, generic:ETH and outside:ETH, the same four
    // that the balances list.
    EXPECT_TRUE(
        first.err.contains(QStringLiteral("stored 8 movements of 6 rows; 4 wallets and 0 coins added")));
    // each deposit from outside is listed, with what says otherwise
    EXPECT_TRUE(first.err.contains(QStringLiteral(
        "note: generic.csv line 7: 0.10 ETH from outside: bought elsewhere, cost not known (counted "
        "as 0 until you give it); --from ETH=KEY or --deposits says otherwise")));
    // The ether withdrawn to outside is still the user's; the deposit bought outside at cost 0 and
    // sent in takes, first in first out, the 0.05 ether withdrawn there before, at their cost.
    EXPECT_EQ(run({QStringLiteral("balances")}).out,
              QStringLiteral("generic:ADA\tGeneric ADA\tADA\t5.00\t1.50\n"
                             "generic:BTC\tGeneric BTC\tBTC\t0.0249\t622.50\n"
                             "generic:ETH\tGeneric ETH\tETH\t0.199\t268.20\n"
                             "outside:ETH\tOutside ETH\tETH\t0.05\t0.00\n"));

    // Again, with one more file: the rows seen before add nothing; a reward no close values takes
    // the price given.
    const Result second =
        run({QStringLiteral("--db"), QStringLiteral("myfile.sql3"), QStringLiteral("import-csv"),
             QStringLiteral("generic.csv"), QStringLiteral("kraken_ledgers_2024.csv"),
             QStringLiteral("--price"), QStringLiteral("ETH@2024-02-05=2300")});
    EXPECT_EQ(second.code, 0) << second.err.toStdString();
    // These are the six rows of generic.csv, recognised although the file is given again beside a
    // new one.
    EXPECT_TRUE(second.out.contains(QStringLiteral("total\talready imported\t6\n")));
    // The price given for that day values the reward: 0.001 × 2300 = 2.30.
    EXPECT_TRUE(
        second.out.contains(QStringLiteral("income of 0.001 into kraken:ETH worth 2.30 EUR (savings base)")));
    // Counts the movements of new rows only; the 8 from the first import do not appear again.
    EXPECT_TRUE(second.out.contains(QStringLiteral("total\tmovements\t4\n")));
    EXPECT_TRUE(
        second.err.contains(QStringLiteral("stored 4 movements of 4 rows; 2 wallets and 0 coins added")));
}

TEST_F(ImportCsvCli, WalletOptionAndFormatOption) {
    copyFixture("generic.csv");
    // The wallet must exist: a first import registers generic:BTC.
    ASSERT_EQ(run({QStringLiteral("import-csv"), QStringLiteral("generic.csv")}).code, 0);
    QFile other(dir_.filePath(QStringLiteral("more.csv")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // The file says XBT while the option below says BTC, so the symbol has to be matched as the
    // same coin for the row to reach generic:BTC.
    other.write("Date,Sent Amount,Sent Currency,Received Amount,Received Currency\n"
                "2023-06-01 10:00:00,50,EUR,0.002,XBT\n");
    // Closing writes out what QFile still buffers; the program reads the file next.
    other.close();
    // A dry run, so the books stay as the first import left them for the deposit cases further
    // down.
    const Result r = run({QStringLiteral("import-csv"), QStringLiteral("more.csv"),
                          QStringLiteral("--format"), QStringLiteral("generic"), QStringLiteral("--wallet"),
                          QStringLiteral("BTC=generic:BTC"), QStringLiteral("--dry-run")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("buy 0.002 into generic:BTC for 50.00 EUR")));

    // A deposit from outside: from one of the user's wallets, as income, or left out.
    QFile deposit(dir_.filePath(QStringLiteral("deposit.csv")));
    ASSERT_TRUE(deposit.open(QIODevice::WriteOnly));
    // Both sent columns are empty, which makes the row a deposit: 0.2 ETH arrives and nothing is
    // given for it. The net worth of 360 EUR is there for the income case.
    deposit.write(
        "Date,Sent Amount,Sent Currency,Received Amount,Received Currency,Net Worth Amount,Net Worth "
        "Currency\n"
        "2023-06-02 10:00:00,,,0.2,ETH,360,EUR\n");
    deposit.close();
    // One deposit row, four treatments. With --from it is a plain transfer out of a wallet that
    // the first import created; as income it takes the net worth of 360.00; skipped, it stays in
    // the table with the reason as its status; without an option it is a purchase at 0.00 outside
    // followed by a transfer in. The skip case also covers the form with an equals sign.
    const struct {
        std::vector<const char*> options;
        const char* row;
    } cases[] = {
        {{"--from", "ETH=outside:ETH"}, "transfer of 0.20 from outside:ETH to generic:ETH, fee 0.00\tnew"},
        {{"--deposits", "income"}, "income of 0.20 into generic:ETH worth 360.00 EUR (savings base)\tnew"},
        {{"--deposits=skip"}, "\tskipped: a deposit from outside, left out"},
        {{},
         "buy 0.20 into outside:ETH for 0.00 EUR, commission 0.00; transfer of 0.20 from outside:ETH to "
         "generic:ETH, fee 0.00\tnew"},
    };
    for (const auto& c : cases) {
        // Each case is a dry run, so that all four start from the same books; once stored, the row
        // would count as already imported for the next case.
        QStringList arguments{QStringLiteral("import-csv"), QStringLiteral("deposit.csv"),
                              QStringLiteral("--dry-run")};
        for (const char* a : c.options) {
            arguments << QString::fromLatin1(a);
        }
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const Result d = run(arguments);
        EXPECT_EQ(d.code, 0) << d.err.toStdString();
        EXPECT_TRUE(d.out.contains(QString::fromUtf8(c.row))) << d.out.toStdString();
    }
}

TEST_F(ImportCsvCli, ErrorsAndUsage) {
    copyFixture("generic.csv");
    copyFixture("kraken_malformed.csv");
    // Exit code 2 stands for arguments that are wrong in themselves, 1 for a file or the books
    // refusing them: "BTC" lacks its key, while BTC=nowhere is well formed but names no wallet.
    // --wallet=BTC=nowhere must be cut at the first equals sign only. 2024-02-30 fails as a form
    // error because there is no such day, whereas a price of -1 has the right form and fails on
    // its range. "0.0O25" holds a letter O.
    const struct {
        std::vector<const char*> arguments;
        int code;
        const char* err;
    } cases[] = {
        {{"import-csv", "generic.csv", "kraken_malformed.csv"},
         1,
         "import-csv: kraken_malformed.csv, line 3: \"0.0O25\" in the column \"amount\" is not a number."},
        {{"import-csv"}, 2, "import-csv: no file given"},
        {{"import-csv", "generic.csv", "--format", "mtgox"}, 2, "import-csv: unknown format \"mtgox\""},
        {{"import-csv", "generic.csv", "--format"}, 2, "import-csv: --format needs a value"},
        {{"import-csv", "generic.csv", "--wallet", "BTC"},
         2,
         "import-csv: \"BTC\" is not of the form SYMBOL=KEY."},
        {{"import-csv", "generic.csv", "--wallet=BTC=nowhere"},
         1,
         "import-csv: There is no wallet with the key \"nowhere\" (given for BTC)."},
        {{"import-csv", "generic.csv", "--verbose"}, 2, "import-csv: unknown option \"--verbose\""},
        {{"import-csv", "generic.csv", "--deposits", "free"},
         2,
         "import-csv: --deposits takes zero-cost, income or skip, not \"free\""},
        {{"import-csv", "generic.csv", "--from", "ETH"},
         2,
         "import-csv: \"ETH\" is not of the form SYMBOL=KEY."},
        {{"import-csv", "generic.csv", "--from", "ETH=nowhere"},
         1,
         "import-csv: There is no wallet with the key \"nowhere\" (given for ETH)."},
        {{"import-csv", "generic.csv", "--price", "ETH=2300"},
         2,
         "import-csv: \"ETH=2300\" is not of the form SYMBOL@YYYY-MM-DD=PRICE."},
        {{"import-csv", "generic.csv", "--price", "ETH@2024-02-30=2300"},
         2,
         "import-csv: \"ETH@2024-02-30=2300\" is not of the form SYMBOL@YYYY-MM-DD=PRICE."},
        {{"import-csv", "generic.csv", "--price", "ETH@2024-02-05=-1"},
         2,
         "import-csv: the price in \"ETH@2024-02-05=-1\" must be above 0 and below 10^15."},
    };
    for (const auto& c : cases) {
        QStringList arguments;
        for (const char* a : c.arguments) {
            arguments << QString::fromLatin1(a);
        }
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const Result r = run(arguments);
        EXPECT_EQ(r.code, c.code);
        // Only the start is compared, so text after the error does not matter.
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.err))) << r.err.toStdString();
    }
    // Nothing was stored by any of them.
    const Result balances = run({QStringLiteral("balances")});
    // The first case is the telling one: generic.csv is good and comes before the malformed file,
    // yet none of its wallets may show up. The command prints no header, so empty books give empty
    // output.
    EXPECT_EQ(balances.out, QString());
}
