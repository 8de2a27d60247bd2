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
        write("start_cryp.exp", "1^Bitcoin^BTC\r\n");
        write("start_wall.exp", "A^Savings^0^1\r\nB^Trading^0^1\r\n");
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
        TDatabaseConnector db(dir_.filePath(QStringLiteral("myfile.sql3")), TOpenMode::MustExist);
        QStringList out;
        for (const char* sql : {"select * from moves order by move_id",
                                "select * from walletshistory order by hist_pk, hist_id",
                                "select * from fifowallet order by fifo_pk, fifo_id"}) {
            for (TResultSet rs = db.openQuery(QString::fromLatin1(sql)); !rs.eof(); rs.next()) {
                QStringList cells;
                for (int c = 0; c < rs.columnCount(); ++c) {
                    cells << rs.field(c).asString();
                }
                out << cells.join(QLatin1Char('|'));
            }
            out << QStringLiteral("--");
        }
        return out;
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
              QStringLiteral("A\tSavings\tBTC\t0.74\t111.00\nB\tTrading\tBTC\t0.50\t75.00\n"));
    const QStringList afterAdds = rows();
    ASSERT_EQ(run(args({"recompute"})).exitCode, 0);
    EXPECT_EQ(rows(), afterAdds);

    const TCliRun removed = run(args({"remove", "2"}));
    EXPECT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    EXPECT_EQ(run(args({"balances"})).outText(),
              QStringLiteral("A\tSavings\tBTC\t1.25\t187.50\nB\tTrading\tBTC\t0.00\t0.00\n"));
    const QStringList afterRemove = rows();
    ASSERT_EQ(run(args({"recompute"})).exitCode, 0);
    EXPECT_EQ(rows(), afterRemove);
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
        {args({"add", "swap", "--wallet", "A"}), 2, "add takes one of buy, sell or transfer"},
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
    EXPECT_TRUE(help.contains(QStringLiteral("add buy|sell|transfer")));
    EXPECT_TRUE(help.contains(QStringLiteral("remove ID")));
    const TCliRun addHelp = run(args({"add", "--help"}));
    EXPECT_EQ(addHelp.exitCode, 0);
    EXPECT_TRUE(addHelp.outText().contains(QStringLiteral("--commission C")));
}
