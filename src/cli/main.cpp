/*
 * Holds the entry of the program and the choice of the command. main() hands the words to run(),
 * which takes out the options common to the commands, settles the database file and passes the
 * rest to runCommand(), where each name leads to its function. Errors travel up as exceptions:
 * main() answers a TCliUsageError with a usage text and any other std::exception with one line on
 * stderr and status 1. The order in run() matters: the data folder has to be entered before the
 * database is opened, and report leaves before --db is taken. Four commands are written out here
 * and receive a book already open.
 */
#include "commands.h"

#include "options.h"

#include "app/book.h"
#include "app/errors.h"
#include "app/events.h"
#include "app/format.h"
#include "app/language.h"
#include "engine/walletsummary.h"
#include "storage/connector.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace {

// The general help, also given to printUsageError by main(). A new command needs its entry here
// besides its branch in runCommand().
const char* usageText = QT_TRANSLATE_NOOP(
    "tallvex-cli",
    "Usage: tallvex-cli [--data-dir DIR] [--db FILE] COMMAND [ARGUMENTS]\n"
    "\n"
    "Works on \"myfile.sql3\" in the current directory unless --db names another file.\n"
    "With --data-dir the data folder DIR takes the current directory's place for the database\n"
    "and the configuration; file names given on the line are still taken from the current\n"
    "directory. 'tallvex-cli COMMAND --help' tells what a command takes.\n"
    "\n"
    "Commands:\n"
    "  import PREFIX   replace coins, wallets and movements by PREFIX_cryp.exp,\n"
    "                  PREFIX_wall.exp and PREFIX_movs.exp (all or nothing)\n"
    "  export PREFIX   write the three export files\n"
    "  recompute       replay every movement: lots, history and profits\n"
    "  balances        one line per wallet: key, name, coin, balance, book value\n"
    "                  (tab-separated, as the last replay left them)\n"
    "  report          write the HTML report; 'tallvex-cli report --help' for its options\n"
    "  prices [--refresh]  each coin's euro and dollar price, their age and source;\n"
    "                  --refresh asks the market-data service first\n"
    "  tax             the Spanish tax view of a year (tab-separated); 'tallvex-cli tax --help'\n"
    "  add buy|sell|transfer|income|payment|swap OPTIONS  store a movement and print\n"
    "                  its id; 'tallvex-cli add --help' for the options\n"
    "  add coin NAME SYMBOL  add a coin to the catalog and print its id (creates the\n"
    "                  database when it is missing)\n"
    "  add wallet KEY --name NAME --coin SYMBOL  register a wallet of a coin of the\n"
    "                  catalog and print its key (creates the database when it is missing)\n"
    "  remove ID       remove a movement (a transfer with its fee)\n"
    "  import-csv FILE...  bring in the history files of exchanges (Kraken, Binance,\n"
    "                  Coinbase, Bitpanda, generic); 'tallvex-cli import-csv --help'\n"
    "  undo [N]        take back the latest N changes (1 by default) and print them\n"
    "  redo [N]        bring back the N changes undone last\n"
    "  journal [--since YYYY-MM-DD]  every change: id, time, kind, description, state\n"
    "                  (tab-separated)\n"
    "  restore FILE    replace the data by a backup's (the folder \"backups\" beside the\n"
    "                  database), after a backup of the current state\n"
    "\n"
    "Options:\n"
    "  --data-dir DIR  work in DIR, creating it when missing\n"
    "  --db FILE       the database file\n"
    "  --lang LANGUAGE the language of the help texts, es or en (else the system's)\n"
    "  -h, --help      this text\n"
    "  -v, --version   the version\n");

// On a terminal, long work shows one line that says it is still going.
class TProgressLine {
public:
    // Nothing is drawn unless stderr is a terminal, so a redirected stderr gets no control
    // characters. The callback holds a pointer to this object, which therefore has to stay where
    // it is until its destructor clears the callback. Use one at a time: the destructor clears the
    // callback whoever set it.
    explicit TProgressLine(const char* what) : what_(what), enabled_(isatty(STDERR_FILENO) != 0) {
        timer_.start();
        if (enabled_) {
            setProcessEventsCallback([this] { show(); });
        }
    }
    // The callback goes first, since it points here. The line is erased only if it was drawn: back
    // to the first column, then clear to the end. This also runs while an exception unwinds, so
    // the message main() prints starts on an empty line.
    ~TProgressLine() {
        setProcessEventsCallback(nullptr);
        if (shown_) {
            std::fputs("\r\033[K", stderr);
        }
    }

private:
    // Draws nothing during the first 300 ms, so quick work leaves no flicker. After that each call
    // redraws the line in place and turns the spinner by one step.
    void show() {
        if (timer_.elapsed() < 300) {
            return;
        }
        // Four characters, the last an escaped backslash. step_ is unsigned, so even after
        // wrapping round the remainder stays between 0 and 3.
        static const char spinner[] = "|/-\\";
        std::fprintf(stderr, "\r%s %c %.1f s", what_, spinner[step_++ % 4],
                     static_cast<double>(timer_.elapsed()) / 1000.0);
        std::fflush(stderr);
        shown_ = true;
    }
    // Only the pointer is kept, so the text has to outlive the object; the callers here pass
    // literals.
    const char* what_;
    bool enabled_;
    bool shown_ = false;
    unsigned step_ = 0;
    QElapsedTimer timer_;
};

// Refuses a word starting with "-", so that a mistyped option does not become part of a file name.
// name is only used to say in the message what was expected.
QString singleArgument(const QStringList& arguments, const char* name) {
    if (arguments.size() != 1 || arguments[0].startsWith(QLatin1Char('-'))) {
        throw TCliUsageError(QStringLiteral("expected exactly one ") + QLatin1String(name));
    }
    return arguments[0];
}

void noArguments(const QStringList& arguments) {
    if (!arguments.isEmpty()) {
        throw TCliUsageError(QStringLiteral("unexpected argument: ") + valueForMessage(arguments[0]));
    }
}

// runCommand() looks for the help option before it opens a book, so this text and the three below
// can be read without a database.
const char* const importUsage = QT_TRANSLATE_NOOP(
    "tallvex-cli",
    "Usage: tallvex-cli [--db FILE] import PREFIX\n"
    "Replaces coins, wallets and movements by PREFIX_cryp.exp, PREFIX_wall.exp and PREFIX_movs.exp\n"
    "(all or nothing, after a backup of the database) and replays. Creates the database when it is\n"
    "missing.\n");
const char* const exportUsage =
    QT_TRANSLATE_NOOP("tallvex-cli", "Usage: tallvex-cli [--db FILE] export PREFIX\n"
                                     "Writes the coins, wallets and movements to PREFIX_cryp.exp, "
                                     "PREFIX_wall.exp and PREFIX_movs.exp.\n");
const char* const recomputeUsage =
    QT_TRANSLATE_NOOP("tallvex-cli", "Usage: tallvex-cli [--db FILE] recompute\n"
                                     "Replays every movement in date order: lots, history lines and "
                                     "profits.\n");
const char* const balancesUsage = QT_TRANSLATE_NOOP(
    "tallvex-cli",
    "Usage: tallvex-cli [--db FILE] balances\n"
    "One line per wallet: key, name, coin, balance, book value (tab-separated, as the last replay\n"
    "left them).\n");

// Declared ahead because run() calls it and is defined first.
int runCommand(const QString& command, const QStringList& arguments, const QString& database);

// Works on its own copy of the words: each takeValueOption call removes the option it reads, so
// what is left in the end is the command and its own words.
int run(QStringList arguments) {
    // the language of the help texts, accepted anywhere on the line by every command
    const QString language = takeValueOption(arguments, QStringLiteral("--lang"), "a language");
    if (!language.isNull() && !languageNamed(language)) {
        throw TCliUsageError(QStringLiteral("--lang takes \"es\" or \"en\""));
    }
    // Set before the first place that can print a help text. Without --lang a null string is
    // passed on.
    setHelpLanguage(language);
    // Taken out here so that the command is found behind it, but acted on only after the help and
    // the version, which therefore never enter or create the folder.
    const QString dataDir = takeValueOption(arguments, QStringLiteral("--data-dir"), "a folder");
    if (arguments.isEmpty()) {
        throw TCliUsageError(QStringLiteral("no command given"));
    }
    // A reference into the list, good only until --db is taken out below. In "--db x.sql3 undo"
    // the first word is "--db" here, which is why the command is read again afterwards.
    const QString& first = arguments[0];
    if (first == QLatin1String("-h") || first == QLatin1String("--help") || first == QLatin1String("help")) {
        printHelp(usageText);
        return 0;
    }
    if (first == QLatin1String("-v") || first == QLatin1String("--version")) {
        std::printf("tallvex-cli %s\n", TALLVEX_VERSION);
        return 0;
    }
    // The data folder takes the current directory's place: the database and the configuration
    // are found there. File names typed on the line are still the shell's (typedPath).
    if (!dataDir.isNull()) {
        enterDataFolderFromShell(dataDir);
    }
    // the report reads its own options, --db among them
    if (first == QLatin1String("report")) {
        // Returns outside the try block below, so an error of the report reaches main() with its
        // own text.
        return reportCommand(arguments.mid(1));
    }
    // The test for null comes after typedPath, so the default depends on typedPath giving a null
    // string back as null.
    QString database = typedPath(takeValueOption(arguments, QStringLiteral("--db"), "a file name"));
    if (database.isNull()) {
        // Does not go through typedPath: with --data-dir this name is looked for in the data
        // folder, while a name typed after --db is still taken from the shell's directory.
        database = QStringLiteral("myfile.sql3");
    }
    // Needed a second time: "--db x.sql3" alone passes the first check and leaves no word once the
    // option is out.
    if (arguments.isEmpty()) {
        throw TCliUsageError(QStringLiteral("no command given"));
    }
    const QString command = arguments.takeFirst();
    try {
        return runCommand(command, arguments, database);
    } catch (const TError&) {
        // Handlers are tried in order. These two have to stay above the one for std::exception,
        // which would put the text through databaseFailureText and turn a usage error into a
        // database error.
        throw;
    } catch (const TCliUsageError&) {
        throw;
    } catch (const std::exception& e) {
        // what SQLite raised past the connector, in the words the connector gives it
        throw TDatabaseError(databaseFailureText(database, e));
    }
}

// The name has to match exactly, letter case included. The branches that open a book themselves
// first deal with the help and the words, so a mistaken line neither opens nor creates a file.
int runCommand(const QString& command, const QStringList& arguments, const QString& database) {
    // Only an import and the addition of a coin or a wallet may create the file: for every other
    // command a missing one is an error.
    if (command == QLatin1String("import")) {
        if (printsHelp(arguments, importUsage)) {
            return 0;
        }
        const QString prefix = typedPath(singleArgument(arguments, "PREFIX"));
        // Opened only once the prefix is known to be right, because this call may create the
        // database.
        TBook book(database, TOpenMode::CreateIfMissing);
        return importCommand(book, prefix);
    }
    if (command == QLatin1String("export")) {
        if (printsHelp(arguments, exportUsage)) {
            return 0;
        }
        const QString prefix = typedPath(singleArgument(arguments, "PREFIX"));
        TBook book(database, TOpenMode::MustExist);
        return exportCommand(book, prefix);
    }
    if (command == QLatin1String("import-csv")) {
        return importCsvCommand(arguments, database);
    }
    if (command == QLatin1String("recompute")) {
        if (printsHelp(arguments, recomputeUsage)) {
            return 0;
        }
        noArguments(arguments);
        TBook book(database, TOpenMode::MustExist);
        return recomputeCommand(book);
    }
    if (command == QLatin1String("balances")) {
        if (printsHelp(arguments, balancesUsage)) {
            return 0;
        }
        noArguments(arguments);
        TBook book(database, TOpenMode::MustExist);
        return balancesCommand(book);
    }
    if (command == QLatin1String("prices")) {
        return pricesCommand(database, arguments);
    }
    if (command == QLatin1String("tax")) {
        return taxCommand(database, arguments);
    }
    if (command == QLatin1String("add")) {
        return addCommand(database, arguments);
    }
    if (command == QLatin1String("remove")) {
        return removeCommand(database, arguments);
    }
    if (command == QLatin1String("undo")) {
        return undoCommand(database, arguments);
    }
    if (command == QLatin1String("redo")) {
        return redoCommand(database, arguments);
    }
    if (command == QLatin1String("journal")) {
        return journalCommand(database, arguments);
    }
    if (command == QLatin1String("restore")) {
        return restoreCommand(database, arguments);
    }
    throw TCliUsageError(QStringLiteral("unknown command: ") + valueForMessage(command));
}

} // namespace

int importCommand(TBook& book, const QString& prefix) {
    // Has to be a named variable: a temporary would be destroyed at the end of its statement, and
    // the callback with it, before the work starts. A failure leaves by exception, so the return
    // below means success.
    TProgressLine progress("importing");
    book.importFiles(prefix);
    return 0;
}

int exportCommand(TBook& book, const QString& prefix) {
    // Shows no progress line; a failure leaves as an exception here too.
    book.exportFiles(prefix);
    return 0;
}

int recomputeCommand(TBook& book) {
    TProgressLine progress("recomputing balances");
    book.recompute();
    return 0;
}

namespace {

// Money as the wallets grid shows it ("##0.00"), with "." as the decimal point and no
// grouping, so that the column reads back as a number.
QString bookValueText(double value) {
    // Parsed at the first call and kept, since the pattern is the same for each wallet.
    static const TNumberPattern money = TNumberPattern::parse(QStringLiteral("##0.00"));
    return formatNumber(value, money, QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

// The listing is built whole before any of it is printed: a failure part-way prints nothing.
int balancesCommand(TBook& book) {
    QString listing;
    QTextStream out(&listing);
    // Has to be a named variable that lives until the lines are read: the read transaction ends
    // with it, and with it the single state they come from.
    const TTransaction snapshot(book.db(), TTransaction::Read); // every line from one state of the file
    const TWalletSummary summary = walletSummary(book.stores(), TSummaryPrices::BookOnly);
    for (const TWalletSummaryLine& line : summary.lines) {
        out << line.wallet_pk << '\t' << line.wallet_name << '\t' << line.crypto_short << '\t'
            << formatAmount(line.balance) << '\t' << bookValueText(line.value) << '\n';
    }
    // Makes sure that everything written to the stream is in listing before it is printed. The
    // temporary stream on the next line flushes itself when that statement ends.
    out.flush();
    QTextStream(stdout) << listing;
    return 0;
}

// The application object has to exist before arguments() is asked; mid(1) drops the program's own
// name. The exit status is that of run(), of printUsageError, or 1 for any other exception.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tallvex-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALLVEX_VERSION));
    try {
        return run(QCoreApplication::arguments().mid(1));
    } catch (const TCliUsageError& e) {
        // Errors thrown by run() itself carry no usage text, so the general one is handed over as
        // well.
        return printUsageError(e, usageText);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tallvex-cli: %s\n", e.what());
        return 1;
    }
}
