// Golden scenarios: movements in, the history lines and lots the replay must leave out.
#include "app/events.h"
#include "engine/replay.h"
#include "fixture.h"
#include "referencereplay.h"
#include "replayhelpers.h"

#include <QDirIterator>
#include <QRegularExpression>

namespace {

struct Scenario {
    QString name;
    QString expected;
};

// "key=value" words; a value runs up to the next " key=".
QMap<QString, QString> words(const QString& text) {
    QMap<QString, QString> out;
    // The value is matched lazily and the lookahead ends it before the next " key=" or at the end,
    // so it may hold spaces: "to=Cold storage coins=2" gives "Cold storage" and "2". A key given
    // twice keeps its last value.
    static const QRegularExpression re(QStringLiteral("(\\w+)=(.*?)(?= \\w+=|$)"));
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out.insert(m.captured(1), m.captured(2));
    }
    return out;
}

// Reads the scenario's wallets and movements into the database; returns the expected text.
QString load(TStores& stores, const QString& path) {
    QFile file(path);
    // ASSERT_TRUE needs a function returning void, so a file that does not open only records a
    // failure here; the loop then sees one empty line and the expected text stays empty.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QString expected;
    bool inExpect = false;
    for (const QString& line : lines) {
        // After "expect" a line starting with '#' is expected text, no longer a comment. Blank
        // lines are dropped and each kept line ends in a line feed, which describeDerived() has to
        // match exactly.
        if (inExpect) {
            if (!line.isEmpty()) {
                expected += line + QLatin1Char('\n');
            }
            continue;
        }
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line == QLatin1String("expect")) {
            inExpect = true;
            continue;
        }
        const QString verb = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1);
        // The whole rest of the line serves as both key and name, so a wallet's name may contain
        // spaces.
        if (verb == QLatin1String("wallet")) {
            TWallet w;
            w.wallet_pk = rest;
            w.wallet_name = rest;
            w.wallet_crypto = 1;
            stores.wallets.Save(w);
            continue;
        }
        const auto w = words(rest);
        // A key that is absent, or whose text is no number, reads as 0, so a scenario names only
        // the amounts it needs.
        auto num = [&](const char* key) {
            return w.value(QString::fromLatin1(key), QStringLiteral("0")).toDouble();
        };
        TMovement m;
        m.move_id = w.value(QStringLiteral("id")).toInt();
        m.move_datetime = num("at");
        if (verb == QLatin1String("buy")) {
            m.move_type = TMovement::Buy;
            m.move_wallet_input = w.value(QStringLiteral("to"));
            m.move_input_cryptos = num("coins");
            m.move_cefi_output = num("paid");
            m.move_comision_buy = num("commission");
        } else if (verb == QLatin1String("transfer")) {
            m.move_type = TMovement::Transfer;
            m.move_wallet_output = w.value(QStringLiteral("from"));
            m.move_wallet_input = w.value(QStringLiteral("to"));
            m.move_output_cryptos = num("sent");
            m.move_input_cryptos = num("received");
            m.move_output_fee = num("fee");
        } else if (verb == QLatin1String("income")) {
            // Only "base=general" selects the general income; a different or absent base gives the
            // savings type.
            m.move_type = w.value(QStringLiteral("base")) == QLatin1String("general")
                              ? TMovement::GeneralIncome
                              : TMovement::SavingsIncome;
            m.move_wallet_input = w.value(QStringLiteral("to"));
            m.move_input_cryptos = num("coins");
            m.move_cefi_output = num("worth");
            m.move_comision_buy = num("commission");
        } else if (verb == QLatin1String("sell") || verb == QLatin1String("swap") ||
                   verb == QLatin1String("pay")) {
            // The three disposals share one layout: coins leave "from", and "got" is the money
            // they are counted at.
            m.move_type = verb == QLatin1String("sell")   ? TMovement::Sell
                          : verb == QLatin1String("swap") ? TMovement::Swap
                                                          : TMovement::Payment;
            m.move_wallet_output = w.value(QStringLiteral("from"));
            m.move_output_cryptos = num("coins");
            m.move_cefi_input = num("got");
            m.move_comision_shell = num("commission");
        } else {
            // Any other verb takes its type number from "type=", 0 when absent, and puts the same
            // coins on both sides.
            m.move_type = w.value(QStringLiteral("type")).toInt();
            m.move_wallet_input = w.value(QStringLiteral("to"));
            m.move_wallet_output = w.value(QStringLiteral("from"));
            m.move_input_cryptos = num("coins");
            m.move_output_cryptos = num("coins");
        }
        stores.movements.Save(m);
    }
    return expected;
}

// Runs while the test suite is being instantiated, before any fixture exists. The folder iterator
// promises no order, so the paths are sorted to keep the order of the tests stable.
QStringList scenarioFiles() {
    QStringList files;
    QDirIterator it(QStringLiteral(TALLVEX_TEST_DATA "/engine"), {QStringLiteral("*.scenario")});
    while (it.hasNext()) {
        files << it.next();
    }
    files.sort();
    return files;
}

} // namespace

// The parameter is one scenario's path. WithParamInterface is mixed in because the database
// fixture already brings the test base class.
class ReplayScenarioTest : public DbTest, public ::testing::WithParamInterface<QString> {};

TEST_P(ReplayScenarioTest, LeavesTheExpectedRows) {
    const QString expected = load(stores(), GetParam());
    book().replay().RecomputeBalances();
    EXPECT_EQ(describeDerived(stores()), expected);
    // Taken before the second computation overwrites the same tables. Both start from the same
    // stored movements, so a difference in rows is a difference between the two ways of replaying.
    const QStringList fast = derivedRows(stores());
    {
        TTransaction tx(db());
        RecomputeBalancesByStatements(stores());
        tx.commit();
    }
    EXPECT_EQ(derivedRows(stores()), fast);
}

// The test name is the file name up to its first dot. Names must be unique and made of letters,
// digits and underscores, which limits how a scenario file may be called.
INSTANTIATE_TEST_SUITE_P(Engine, ReplayScenarioTest, ::testing::ValuesIn(scenarioFiles()),
                         [](const auto& param) { return QFileInfo(param.param).baseName().toStdString(); });

using ReplayTest = DbTest;

TEST_F(ReplayTest, WithoutMovementsNothingIsLeftAndStaleRowsGo) {
    TWallet w;
    w.wallet_pk = QStringLiteral("A");
    w.wallet_crypto = 1;
    stores().wallets.Save(w);
    // Rows that no movement accounts for, one of each kind for the registered wallet and one for a
    // key without a wallet. The lots of both must go, but only the registered wallet's history.
    db().execSQL(QStringLiteral("insert into fifowallet values ('A', 1, 5, 5, 5), ('gone', 1, 1, 1, 1)"));
    db().execSQL(
        QStringLiteral("insert into walletshistory (hist_pk, hist_id) values ('A', 1), ('gone', 1)"));
    book().replay().RecomputeBalances();
    EXPECT_EQ(count(QStringLiteral("fifowallet")), 0);
    // the history of a key that is no longer registered stays
    EXPECT_EQ(count(QStringLiteral("walletshistory")), 1);
    EXPECT_EQ(stores().fifo.Sums(QStringLiteral("A")).value, 0);
}

TEST_F(ReplayTest, FailureLeavesThePreviousDerivedData) {
    TWallet w;
    w.wallet_pk = QStringLiteral("A");
    w.wallet_crypto = 1;
    stores().wallets.Save(w);
    TMovement buy;
    buy.move_wallet_input = QStringLiteral("A");
    buy.move_input_cryptos = 2;
    buy.move_cefi_output = 10;
    stores().movements.Save(buy);
    book().replay().RecomputeBalances();
    const QStringList before = derivedRows(stores());

    TMovement sell;
    sell.move_type = TMovement::Sell;
    sell.move_datetime = 1;
    sell.move_wallet_output = QStringLiteral("A");
    sell.move_output_cryptos = 1;
    stores().movements.Save(sell);
    // a history line that cannot be written makes the replay fail half-way
    db().execSQL(QStringLiteral("create trigger stop before insert on walletshistory "
                                "when new.hist_id = 2 begin select raise(abort, 'disk full'); end"));
    int events = 0;
    setProcessEventsCallback([&] { ++events; });
    EXPECT_THROW(book().replay().RecomputeBalances(), TDatabaseError);
    // The callback refers to the local counter, so it is removed before the test returns.
    // EXPECT_THROW does not leave the function, so this line is reached even when the expectation
    // fails.
    setProcessEventsCallback(nullptr);
    EXPECT_GE(events, 1);
    // Equal to the rows from before the sale: the work done up to the failing line was undone, not
    // left half replaced.
    EXPECT_EQ(derivedRows(stores()), before);
}
