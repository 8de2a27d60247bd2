/*
 * Runs the command-line program as a separate process in a temporary folder and judges it by its
 * exit code, its two output streams and the files it leaves. One run hands its state to the next
 * through the files in that folder, so the order of runs within a test matters: an import makes
 * the database, a recompute works on it, and balances or export read the result. Two tests also
 * open the database through the connector between runs, to find or do damage. The expected codes
 * are 0 for success, 2 for a mistake on the command line and 1 for work that failed.
 */
#include "clirun.h"
#include "storage/connector.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The exit code is -1 for a program that crashed, which matches none of the codes 0, 1 and 2 that
// the tests expect.
struct Result {
    int code;
    QString out;
    QString err;
};

// Each test gets its own folder, the working directory of its runs, so no database or export file
// carries over from one test to another.
class CliTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so nothing is started in a folder
    // that could not be made.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    Result run(const QStringList& arguments) {
        const TCliRun r = runCli(dir_.path(), arguments);
        return {r.exitCode, r.outText(), r.err};
    }
    // Copies the three saved export files under another prefix: with "bad", saved_movs.exp becomes
    // bad_movs.exp. QFile::copy does not overwrite, so one test can use a prefix only once. A
    // failed ASSERT leaves just this helper; the test is marked failed but goes on.
    void copyFixture(const QString& prefix) {
        for (const char* suffix : {"_cryp.exp", "_wall.exp", "_movs.exp"}) {
            const QString name = QStringLiteral("saved") + QString::fromLatin1(suffix);
            ASSERT_TRUE(QFile::copy(QStringLiteral(TALLVEX_TEST_DATA "/cli/") + name,
                                    dir_.filePath(prefix + QString::fromLatin1(suffix))));
        }
    }
    // Reads the bytes as they are, line ends included, so that two files can be compared exactly.
    // A file that cannot be opened gives an empty array, the same as a file without content.
    QByteArray read(const QString& name) {
        QFile f(dir_.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

} // namespace

// The round trip: after an import and a recompute, the export must give back the three files byte
// for byte.
TEST_F(CliTest, ImportRecomputeBalancesExport) {
    copyFixture(QStringLiteral("saved"));
    EXPECT_EQ(run({QStringLiteral("import"), QStringLiteral("saved")}).code, 0);
    EXPECT_TRUE(QFile::exists(dir_.filePath(QStringLiteral("myfile.sql3"))));
    EXPECT_EQ(run({QStringLiteral("recompute")}).code, 0);
    const Result balances = run({QStringLiteral("balances")});
    EXPECT_EQ(balances.code, 0);
    EXPECT_EQ(balances.out, QStringLiteral("A\tSavings\tBTC\t1.50\t225.00\nB\tTrading\tETH\t0.25\t50.00\n"));
    EXPECT_TRUE(balances.err.isEmpty()); // no progress line when not on a terminal

    EXPECT_EQ(run({QStringLiteral("export"), QStringLiteral("again")}).code, 0);
    for (const char* suffix : {"_cryp.exp", "_wall.exp", "_movs.exp"}) {
        EXPECT_EQ(read(QStringLiteral("again") + QString::fromLatin1(suffix)),
                  read(QStringLiteral("saved") + QString::fromLatin1(suffix)))
            << suffix;
    }
}

// Coins with up to 12 decimals as formatAmount gives them, money with 2.
TEST_F(CliTest, BalancesInTheProgramsFormats) {
    // ASSERT_TRUE returns without a value, which works because the lambda returns void. The file
    // closes when f goes out of scope, so its content is written before the program is run.
    const auto write = [this](const char* name, const QByteArray& content) {
        QFile f(dir_.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    write("odd_cryp.exp", "1^Bitcoin^BTC\r\n");
    write("odd_wall.exp", "A^Savings^0^1\r\n");
    // 0.3 coins for 100, then a third of them sold: 66.6667 of book value stays.
    write("odd_movs.exp", "1^0^45000^^A^^0^100^0^0^0^0^0.3^0^0^0^\r\n"
                          "2^2^45002^^^A^50^0^0^0^0^0^0^0.1^50^0^\r\n");
    ASSERT_EQ(run({QStringLiteral("import"), QStringLiteral("odd")}).code, 0);
    ASSERT_EQ(run({QStringLiteral("recompute")}).code, 0);
    // 0.3 less 0.1 leaves 0.2 coins, shown with two decimals as 0.20; 100 less a third is
    // 66.666..., rounded to 66.67.
    EXPECT_EQ(run({QStringLiteral("balances")}).out, QStringLiteral("A\tSavings\tBTC\t0.20\t66.67\n"));
}

// The option is tried before the command, after it, and joined to its value by an equals sign.
TEST_F(CliTest, OtherDatabaseFile) {
    copyFixture(QStringLiteral("saved"));
    EXPECT_EQ(run({QStringLiteral("--db"), QStringLiteral("other.sql3"), QStringLiteral("import"),
                   QStringLiteral("saved")})
                  .code,
              0);
    EXPECT_EQ(run({QStringLiteral("recompute"), QStringLiteral("--db"), QStringLiteral("other.sql3")}).code,
              0);
    EXPECT_TRUE(QFile::exists(dir_.filePath(QStringLiteral("other.sql3"))));
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("myfile.sql3"))));
    // No other database is in the folder, so a listing that begins with wallet A must come from
    // other.sql3.
    EXPECT_TRUE(run({QStringLiteral("--db=other.sql3"), QStringLiteral("balances")})
                    .out.startsWith(QStringLiteral("A\t")));
}

TEST_F(CliTest, ExitCodes) {
    struct Case {
        QStringList arguments;
        int code;
        const char* err;
    };
    // The cases need no database. A line that cannot be understood gives 2, while a well-formed
    // one whose work fails gives 1: /dev/null is a proper value for --data-dir, but it exists and
    // is not a folder.
    const Case cases[] = {
        {{}, 2, "no command given"},
        {{QStringLiteral("bogus")}, 2, "unknown command"},
        {{QStringLiteral("import")}, 2, "PREFIX"},
        {{QStringLiteral("recompute"), QStringLiteral("x")}, 2, "unexpected argument"},
        {{QStringLiteral("import"), QStringLiteral("missing")}, 1, "missing_cryp.exp"},
        {{QStringLiteral("--version")}, 0, ""},
        {{QStringLiteral("--help")}, 0, ""},
        {{QStringLiteral("balances"), QStringLiteral("--data-dir")}, 2, "--data-dir needs a folder"},
        {{QStringLiteral("--data-dir="), QStringLiteral("balances")}, 2, "--data-dir needs a folder"},
        {{QStringLiteral("--data-dir"), QStringLiteral("/dev/null"), QStringLiteral("balances")},
         1,
         "is not a folder"},
    };
    for (const Case& c : cases) {
        // The cases share the checks below, so the trace tells which command line a failure
        // belongs to.
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Result r = run(c.arguments);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.err))) << r.err.toStdString();
    }
}

TEST_F(CliTest, FailedImportKeepsTheData) {
    copyFixture(QStringLiteral("saved"));
    ASSERT_EQ(run({QStringLiteral("import"), QStringLiteral("saved")}).code, 0);
    copyFixture(QStringLiteral("bad"));
    QFile movs(dir_.filePath(QStringLiteral("bad_movs.exp")));
    ASSERT_TRUE(movs.open(QIODevice::Append));
    movs.write("5^0^x^^A^^0^0^0^0^0^0^0^0^0^0^\r\n");
    // Closing writes out what QFile still buffers; the program is another process and reads the
    // file from the disk.
    movs.close();
    const Result r = run({QStringLiteral("import"), QStringLiteral("bad")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("bad_movs.exp, line 5"))) << r.err.toStdString();
    EXPECT_EQ(run({QStringLiteral("recompute")}).code, 0);
    // One line for each wallet of the first import: the failed one has neither removed nor added
    // to them.
    EXPECT_EQ(run({QStringLiteral("balances")}).out.count(QLatin1Char('\n')), 2);
}

// The data folder holds the database and the configuration; a file named on the line is the
// shell's, whichever folder the program works in.
TEST_F(CliTest, DataFolderHoldsTheDatabaseAndTypedNamesAreTheShells) {
    copyFixture(QStringLiteral("saved"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALLVEX_TEST_DATA "/importers/generic.csv"),
                            dir_.filePath(QStringLiteral("ledgers.csv"))));
    // Neither of the two levels exists yet, so the program has to create the parent folder as
    // well.
    const QString books = QStringLiteral("data/books");
    // A relative folder is taken from the current directory and created.
    const Result first =
        run({QStringLiteral("--data-dir"), books, QStringLiteral("import"), QStringLiteral("saved")});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir_.filePath(books + QStringLiteral("/myfile.sql3"))));
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("myfile.sql3"))));
    // Kept for the restore case. It lies in the shell's folder and is named there without a path,
    // so looking for it in data/books would fail.
    ASSERT_TRUE(QFile::copy(dir_.filePath(books + QStringLiteral("/myfile.sql3")),
                            dir_.filePath(QStringLiteral("kept.sql3"))));

    struct Case {
        QStringList arguments; // after --data-dir
        const char* written;   // the file the command writes, in the shell's folder
        const char* out;       // on standard output
    };
    // The cases run in order on the same data folder: the import with --db makes the other.sql3
    // that the next report reads, and restore comes last, after the commands that use the book.
    const Case cases[] = {
        {{QStringLiteral("import"), QStringLiteral("saved")}, "", ""},
        {{QStringLiteral("export"), QStringLiteral("again")}, "again_movs.exp", ""},
        {{QStringLiteral("report"), QStringLiteral("--output"), QStringLiteral("r.html")},
         "r.html",
         "r.html"},
        {{QStringLiteral("--db"), QStringLiteral("other.sql3"), QStringLiteral("import"),
          QStringLiteral("saved")},
         "other.sql3",
         ""},
        {{QStringLiteral("report"), QStringLiteral("--db"), QStringLiteral("other.sql3"),
          QStringLiteral("--output"), QStringLiteral("other.html")},
         "other.html",
         "other.html"},
        {{QStringLiteral("import-csv"), QStringLiteral("ledgers.csv"), QStringLiteral("--dry-run")},
         "",
         "ledgers.csv"},
        {{QStringLiteral("restore"), QStringLiteral("kept.sql3")}, "", "restored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Result r = run(QStringList{QStringLiteral("--data-dir"), books} + c.arguments);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(c.out))) << r.out.toStdString();
        // A relative name belongs to the shell's folder: again_movs.exp must be there, and
        // data/books/again_movs.exp must not exist.
        if (*c.written != '\0') {
            EXPECT_TRUE(QFile::exists(dir_.filePath(QString::fromLatin1(c.written))));
            EXPECT_FALSE(
                QFile::exists(dir_.filePath(books + QLatin1Char('/') + QString::fromLatin1(c.written))));
        }
    }
    EXPECT_EQ(read(QStringLiteral("again_movs.exp")), read(QStringLiteral("saved_movs.exp")));
    // the database stays the data folder's, and so do its backups
    EXPECT_EQ(
        run({QStringLiteral("--data-dir"), books, QStringLiteral("balances")}).out.count(QLatin1Char('\n')),
        2);
    EXPECT_TRUE(QDir(dir_.filePath(books + QStringLiteral("/backups"))).exists());
}

// Every command tells what it takes without a database, and creates none.
TEST_F(CliTest, EveryCommandsHelpNeedsNoDatabase) {
    // The list is kept by hand: a command that is not in it is not checked here.
    const char* commands[] = {"import", "export",  "recompute",  "balances", "report",
                              "prices", "tax",     "add",        "remove",   "undo",
                              "redo",   "journal", "import-csv", "restore"};
    // 14 commands, two spellings of the option, with and without a data folder: 56 runs in one
    // folder. The checks for a database come once, after the last run.
    for (const char* command : commands) {
        for (const char* help : {"--help", "-h"}) {
            for (const bool dataDir : {false, true}) {
                QStringList arguments{QString::fromLatin1(command), QString::fromLatin1(help)};
                if (dataDir) {
                    arguments.prepend(QStringLiteral("--data-dir=books"));
                }
                SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
                const Result r = run(arguments);
                EXPECT_EQ(r.code, 0);
                EXPECT_TRUE(r.out.startsWith(QStringLiteral("Usage: tallvex-cli"))) << r.out.toStdString();
                EXPECT_TRUE(r.out.contains(QString::fromLatin1(command))) << r.out.toStdString();
                EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
            }
        }
    }
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("myfile.sql3"))));
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("books/myfile.sql3"))));
}

// A file that is no database, or a database whose pages are damaged, is named in the message.
TEST_F(CliTest, ADamagedDatabaseIsNamed) {
    copyFixture(QStringLiteral("saved"));
    ASSERT_EQ(run({QStringLiteral("import"), QStringLiteral("saved")}).code, 0);
    ASSERT_EQ(run({QStringLiteral("recompute")}).code, 0);
    // damaged.sql3: the first page of the wallets' table and of its key's index overwritten
    ASSERT_TRUE(QFile::copy(dir_.filePath(QStringLiteral("myfile.sql3")),
                            dir_.filePath(QStringLiteral("damaged.sql3"))));
    // Byte positions in the file where the pages to be damaged begin.
    std::vector<qint64> offsets;
    {
        // The connector lives only in this block, so that it is gone before the file is
        // overwritten beneath it.
        TDatabaseConnector db(dir_.filePath(QStringLiteral("damaged.sql3")), TOpenMode::MustExist);
        const qint64 pageSize = db.openQuery(QStringLiteral("pragma page_size")).field(0).asInteger();
        // In sqlite_master an index carries its table's name in tbl_name, so this finds the table
        // and its indexes together. Page 1 is left out because it holds the file's header and the
        // schema.
        for (TResultSet rs = db.openQuery(QStringLiteral("select rootpage from sqlite_master where tbl_name "
                                                         "= 'Wallets' collate nocase and rootpage > 1"));
             !rs.eof(); rs.next()) {
            // SQLite numbers its pages from 1: with pages of 4096 bytes, page 5 begins at (5 - 1)
            // * 4096 = 16384.
            offsets.push_back((rs.field(0).asInteger() - 1) * pageSize);
        }
    }
    // The table and the index of its key have a root page each. With fewer than two found, the
    // wallets might still be read by the way left whole.
    ASSERT_GE(offsets.size(), 2u);
    QFile damaged(dir_.filePath(QStringLiteral("damaged.sql3")));
    // ReadWrite keeps the content; WriteOnly alone would empty the file on opening.
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    for (const qint64 offset : offsets) {
        ASSERT_TRUE(damaged.seek(offset));
        // The zeros cover the header at the start of the page, whose first byte tells the page's
        // kind; 0 is no valid kind. The file's own header and the schema stay whole, so the damage
        // shows when the wallets are read, not when the file is recognised.
        damaged.write(QByteArray(64, '\0'));
    }
    damaged.close();
    QFile text(dir_.filePath(QStringLiteral("notes.sql3")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // An SQLite file begins with a fixed signature. This text does not, so it is refused as no
    // database at all, unlike damaged.sql3.
    text.write("These are my notes, not a database. They are long enough for SQLite to read a header.\n");
    text.close();

    struct Case {
        const char* file;
        QStringList command;
    };
    // Both files meet commands that read and commands that change, since each kind must give the
    // same message and code.
    const Case cases[] = {
        {"notes.sql3", {QStringLiteral("balances")}},
        {"notes.sql3",
         {QStringLiteral("add"), QStringLiteral("coin"), QStringLiteral("Solana"), QStringLiteral("SOL")}},
        {"notes.sql3", {QStringLiteral("report"), QStringLiteral("--output"), QStringLiteral("r.html")}},
        {"damaged.sql3", {QStringLiteral("balances")}},
        {"damaged.sql3", {QStringLiteral("recompute")}},
        {"damaged.sql3",
         {QStringLiteral("add"), QStringLiteral("buy"), QStringLiteral("--wallet"), QStringLiteral("A"),
          QStringLiteral("--date"), QStringLiteral("2026-03-01 10:00:00"), QStringLiteral("--coins"),
          QStringLiteral("1"), QStringLiteral("--money"), QStringLiteral("5")}},
        {"damaged.sql3",
         {QStringLiteral("add"), QStringLiteral("wallet"), QStringLiteral("C"), QStringLiteral("--name"),
          QStringLiteral("Cold"), QStringLiteral("--coin"), QStringLiteral("BTC")}},
        {"damaged.sql3", {QStringLiteral("report"), QStringLiteral("--output"), QStringLiteral("r.html")}},
    };
    for (const Case& c : cases) {
        const QString file = QString::fromLatin1(c.file);
        // report gets the option after its own name and the other commands before theirs.
        const QStringList arguments = c.command.first() == QLatin1String("report")
                                          ? c.command + QStringList{QStringLiteral("--db"), file}
                                          : QStringList{QStringLiteral("--db"), file} + c.command;
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const Result r = run(arguments);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(
            r.err.contains(QStringLiteral("The database \"%1\" is damaged, or is not a database").arg(file)))
            << r.err.toStdString();
        // Nothing may reach standard output before the damage is noticed, or a script could take
        // part of a listing for the whole.
        EXPECT_TRUE(r.out.isEmpty());
    }
}

// A database whose folder cannot be written names that folder as the reason a change fails.
TEST_F(CliTest, AReadOnlyFolderIsNamedAsTheCause) {
    copyFixture(QStringLiteral("saved"));
    const QString locked = dir_.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_EQ(
        run({QStringLiteral("--data-dir"), locked, QStringLiteral("import"), QStringLiteral("saved")}).code,
        0);
    // Only the folder itself loses its write permission below; a backups folder left inside would
    // stay writable, and the copy made before an import could still succeed. Without it, the last
    // case has to create it in the read-only folder.
    ASSERT_TRUE(QDir(locked + QStringLiteral("/backups")).removeRecursively());
    // Reading and entering stay allowed, so the database can be opened, and the file itself stays
    // writable. What fails is creating files beside it, as SQLite does with its journal when it
    // changes something.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    struct Case {
        QStringList arguments; // after --data-dir
        const char* message;
    };
    const QString folder = QDir::toNativeSeparators(locked);
    // The --db case names its file from the shell's folder, so locked/new.sql3 lies in the same
    // read-only folder as the data.
    const Case cases[] = {
        {{QStringLiteral("recompute")},
         "The database \"myfile.sql3\" cannot be changed: its folder \"%1\" is read-only"},
        {{QStringLiteral("add"), QStringLiteral("coin"), QStringLiteral("Solana"), QStringLiteral("SOL")},
         "The database \"myfile.sql3\" cannot be changed: its folder \"%1\" is read-only"},
        {{QStringLiteral("add"), QStringLiteral("buy"), QStringLiteral("--wallet"), QStringLiteral("A"),
          QStringLiteral("--date"), QStringLiteral("2026-03-01 10:00:00"), QStringLiteral("--coins"),
          QStringLiteral("1"), QStringLiteral("--money"), QStringLiteral("5")},
         "The database \"myfile.sql3\" cannot be changed: its folder \"%1\" is read-only"},
        {{QStringLiteral("undo")}, "its folder \"%1\" is read-only"},
        {{QStringLiteral("--db"), QStringLiteral("locked/new.sql3"), QStringLiteral("add"),
          QStringLiteral("coin"), QStringLiteral("Solana"), QStringLiteral("SOL")},
         "cannot be created: its folder \"%1\" is read-only"},
        // the copy made before an import
        {{QStringLiteral("import"), QStringLiteral("saved")}, "the folder \"%1\" is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        // Root passes over the permissions set above, and the changes would then succeed; this
        // helper drops that privilege for the run.
        const std::optional<TCliRun> r = runCliWithoutOverride(
            dir_.path(), QStringList{QStringLiteral("--data-dir"), locked} + c.arguments);
        if (!r) {
            // GTEST_SKIP leaves the test at once, so the permission is given back first: without
            // it the files in the folder could not be deleted with the temporary folder.
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            GTEST_SKIP() << "root cannot be kept from writing here";
        }
        // EXPECT lets the loop go on after a failure and reach the line that makes the folder
        // writable again; an ASSERT would leave before it.
        EXPECT_EQ(r->exitCode, 1);
        EXPECT_TRUE(r->err.contains(QString::fromLatin1(c.message).arg(folder))) << r->err.toStdString();
    }
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // what only reads works as before
    EXPECT_EQ(run({QStringLiteral("--data-dir"), locked, QStringLiteral("balances")}).code, 0);
}

// Only the import may create the database: a mistyped name must not give a fresh one (nor
// overwrite good export files with its contents), and an empty name is a usage error.
TEST_F(CliTest, DatabaseOptionNamesAnExistingFile) {
    copyFixture(QStringLiteral("saved"));
    ASSERT_EQ(run({QStringLiteral("import"), QStringLiteral("saved")}).code, 0);
    ASSERT_EQ(run({QStringLiteral("export"), QStringLiteral("good")}).code, 0);
    // Taken before the cases run: an export that accepted the mistyped name would write its own
    // contents over this file.
    const QByteArray goodCoins = read(QStringLiteral("good_cryp.exp"));
    const QStringList commands[] = {
        {QStringLiteral("import"), QStringLiteral("saved")},
        {QStringLiteral("export"), QStringLiteral("good")},
        {QStringLiteral("recompute")},
        {QStringLiteral("balances")},
        {QStringLiteral("report"), QStringLiteral("--output"), QStringLiteral("out.html")},
    };
    struct Case {
        QStringList database;
        int code;
        const char* err;
    };
    // Two spellings of a name without a file, then two of an option without a name. With five
    // commands that makes 20 pairs, of which the two imports into typo.sql3 are passed over.
    const Case cases[] = {
        {{QStringLiteral("--db"), QStringLiteral("typo.sql3")}, 1, "typo.sql3"},
        {{QStringLiteral("--db=typo.sql3")}, 1, "typo.sql3"},
        {{QStringLiteral("--db"), QString()}, 2, "Usage:"},
        {{QStringLiteral("--db=")}, 2, "Usage:"},
    };
    for (const Case& c : cases) {
        for (const QStringList& command : commands) {
            // The usage errors still apply to the import, so it is passed over only where the name
            // itself is well formed.
            if (c.code == 1 && command.first() == QLatin1String("import")) {
                continue; // the import creates the file it is given
            }
            const QStringList arguments =
                command.first() == QLatin1String("report") ? command + c.database : c.database + command;
            SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
            const Result r = run(arguments);
            EXPECT_EQ(r.code, c.code);
            EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.err))) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty());
            // Checked after each run, while the trace still names the command that would have made
            // the file.
            EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("typo.sql3"))));
        }
    }
    EXPECT_EQ(read(QStringLiteral("good_cryp.exp")), goodCoins);
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("out.html"))));
}

// A listing that fails part-way prints nothing of it.
TEST_F(CliTest, BalancesPrintAllOrNothing) {
    copyFixture(QStringLiteral("saved"));
    ASSERT_EQ(run({QStringLiteral("import"), QStringLiteral("saved")}).code, 0);
    ASSERT_EQ(run({QStringLiteral("recompute")}).code, 0);
    {
        // the second wallet's lot holds a text where its amount belongs, its lots in one piece
        // are no longer whole lots, and a text stands where their sum belongs
        TDatabaseConnector db(dir_.filePath(QStringLiteral("myfile.sql3")), TOpenMode::MustExist);
        // Outside strict tables SQLite stores a text even in a numeric column, so the update
        // succeeds and the fault is met when the value is read. Wallet A is left as it was.
        db.execSQL(QStringLiteral("update fifowallet set fifo_amount = 'broken' where fifo_pk = 'B'"));
        db.execSQL(
            QStringLiteral("update finallots set fl_lots = x'00', fl_balance = 'broken' where fl_pk = 'B'"));
    }
    const Result r = run({QStringLiteral("balances")});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(r.err.isEmpty());
    // Wallet A is intact and comes before B in the listing, so an empty output shows that its line
    // was held back until B had been read.
    EXPECT_EQ(r.out, QString());
}
