// The journal from the command line: undo and redo print what they took back, the journal is a
// TSV, a backup restores what a clearing took, and wrong arguments are usage errors.
#include "clirun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every test starts from one imported data set: the coin Bitcoin, the wallet A named Savings and
// no movements. That import is already entry 1 of the journal and has already left one backup,
// which the expected numbers and counts below include.
class JournalCliTest : public ::testing::Test {
protected:
    // The three files share the prefix "start", which is the name given to import. The one for
    // movements is written too, though it is empty.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        write("start_cryp.exp", "1^Bitcoin^BTC\r\n");
        write("start_wall.exp", "A^Savings^0^1\r\n");
        write("start_movs.exp", "");
        ASSERT_EQ(run({QStringLiteral("import"), QStringLiteral("start")}).exitCode, 0);
    }
    // An existing file of that name is replaced. The content reaches the disk when f closes at the
    // end of the function, before any run reads it.
    void write(const char* name, const QByteArray& content) {
        QFile f(dir_.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    TCliRun run(const QStringList& arguments) { return runCli(dir_.path(), arguments); }
    // Lets tests pass plain literals in braces. Arguments that are already QString need an
    // explicit QStringList and go to the overload above.
    TCliRun run(std::initializer_list<const char*> list) {
        QStringList arguments;
        for (const char* a : list) {
            arguments << QString::fromUtf8(a);
        }
        return run(arguments);
    }
    // The journal without its times: kind, description and state of each entry.
    QStringList journal() {
        QStringList out;
        const QStringList lines = run({"journal"}).outText().split(u'\n', Qt::SkipEmptyParts);
        // Skips the header line.
        for (const QString& line : lines.mid(1)) {
            const QStringList f = line.split(u'\t');
            // Field 1, the time, is left out because it differs from run to run. An entry then
            // reads "2|movement|add movement 1|done". value() gives an empty string for a field
            // that is absent, so a short line shows up as a failed comparison and not as a crash.
            out << QStringList{f.value(0), f.value(2), f.value(3), f.value(4)}.join(u'|');
        }
        return out;
    }
    QString balances() { return run({"balances"}).outText(); }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(JournalCliTest, UndoRedoAndTheJournal) {
    ASSERT_EQ(run({"add", "buy", "--wallet", "A", "--date", "2026-03-01 10:00:00", "--coins", "2", "--money",
                   "300"})
                  .exitCode,
              0);
    ASSERT_EQ(run({"remove", "1"}).exitCode, 0);
    EXPECT_EQ(journal(), (QStringList{QStringLiteral("1|import|import data from start|done"),
                                      QStringLiteral("2|movement|add movement 1|done"),
                                      QStringLiteral("3|movement|remove movement 1|done")}));
    // Without a number, undo takes back one change, the newest: here the removal, so the purchase
    // of 2.00 for 300.00 returns.
    const TCliRun undo = run({"undo"});
    EXPECT_EQ(undo.exitCode, 0) << undo.err.toStdString();
    EXPECT_EQ(undo.outText(), QStringLiteral("undone: remove movement 1\n"));
    EXPECT_EQ(balances(), QStringLiteral("A\tSavings\tBTC\t2.00\t300.00\n"));
    // Undoing adds no entry of its own; the entry stays last and only its state changes.
    EXPECT_EQ(journal().last(), QStringLiteral("3|movement|remove movement 1|undone"));
    EXPECT_EQ(run({"redo"}).outText(), QStringLiteral("redone: remove movement 1\n"));
    EXPECT_EQ(balances(), QStringLiteral("A\tSavings\tBTC\t0.00\t0.00\n"));
    // The single undone change was redone just above, so there is nothing left to redo, and that
    // is a message on standard output.
    EXPECT_EQ(run({"redo"}).outText(), QStringLiteral("nothing to redo\n"));
    // Two changes are taken back newest first: the removal, then the purchase it had removed. The
    // other order could not work, as the purchase is not in the books until the removal is undone.
    EXPECT_EQ(run({"undo", "2"}).outText(),
              QStringLiteral("undone: remove movement 1\nundone: add movement 1\n"));
    // entries of today on; none tomorrow
    EXPECT_EQ(run({"journal", "--since", "2000-01-01"}).outText().count(u'\n'), 4);
    // Newlines are counted, the header's included: 4 above is the header and three entries, undone
    // ones among them; 1 here is the header alone.
    EXPECT_EQ(run({"journal", "--since", "9999-01-01"}).outText().count(u'\n'), 1);
}

TEST_F(JournalCliTest, ABackupTakenBeforeAClearingIsRestored) {
    ASSERT_EQ(run({"add", "buy", "--wallet", "A", "--date", "2026-03-01 10:00:00", "--coins", "2", "--money",
                   "300"})
                  .exitCode,
              0);
    // the import of files replaces everything: a backup is made first
    ASSERT_EQ(run({"import", "start"}).exitCode, 0);
    // Sorted by name, with the newest copy expected last.
    const QStringList copies =
        QDir(dir_.filePath(QStringLiteral("backups"))).entryList({QStringLiteral("*_before-import.sql3")}, QDir::Files, QDir::Name);
    // One copy is from the import in SetUp, the other from the import just made. A wrong count
    // ends the test here, before last() is called on a list that may be empty.
    ASSERT_EQ(copies.size(), 2) << copies.join(u' ').toStdString();
    EXPECT_EQ(balances(), QStringLiteral("A\tSavings\tBTC\t0.00\t0.00\n"));
    // The last copy was made after the purchase and before the second import, so it is the one
    // that holds the movement; the first was made before there was any.
    const TCliRun restored =
        run(QStringList{QStringLiteral("restore"), QStringLiteral("backups/") + copies.last()});
    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_EQ(balances(), QStringLiteral("A\tSavings\tBTC\t2.00\t300.00\n"));
}

TEST_F(JournalCliTest, WrongArgumentsAreUsageErrors) {
    // The file has to exist, so that restore gets past the "does not exist" error and fails on the
    // content.
    write("damaged.sql3", "SQLite format 3\0 but not really");
    // Status 2 marks wrong arguments, 1 a backup file that cannot be used. A count of 0 is refused
    // just like a word or a second number.
    const struct {
        std::vector<const char*> arguments;
        int status;
        const char* message;
    } cases[] = {
        {{"undo", "0"}, 2, "expected a number of changes"},
        {{"undo", "two"}, 2, "expected a number of changes"},
        {{"redo", "1", "2"}, 2, "expected a number of changes"},
        {{"journal", "--since", "yesterday"}, 2, "--since takes a date"},
        {{"journal", "extra"}, 2, "unexpected argument"},
        {{"restore"}, 2, "expected exactly one backup FILE"},
        {{"restore", "nothere.sql3"}, 1, "does not exist"},
        {{"restore", "damaged.sql3"}, 1, "nothing was restored"},
    };
    for (const auto& c : cases) {
        QStringList arguments;
        for (const char* a : c.arguments) {
            arguments << QString::fromLatin1(a);
        }
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const TCliRun r = run(arguments);
        EXPECT_EQ(r.exitCode, c.status);
        // The message may stand anywhere in the error text, so what surrounds it is not fixed
        // here.
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
    }
}
