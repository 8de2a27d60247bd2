#include "commands.h"

#include "app/datafolder.h"
#include "app/errors.h"
#include "app/format.h"
#include "app/services.h"
#include "engine/replay.h"
#include "engine/walletsummary.h"
#include "settings/exchange.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace {

const char* usageText =
    "Usage: tallvex-cli [--data-dir DIR] [--db FILE] COMMAND [ARGUMENTS]\n"
    "\n"
    "Works on \"myfile.sql3\" in the current directory unless --db names another file.\n"
    "With --data-dir the data folder DIR takes the current directory's place.\n"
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
    "  add buy|sell|transfer OPTIONS  store a movement and print its id;\n"
    "                  'tallvex-cli add --help' for the options\n"
    "  remove ID       remove a movement (a transfer with its fee)\n"
    "  import-csv FILE...  bring in the history files of exchanges (Kraken, Binance,\n"
    "                  Coinbase, Bitpanda, generic); 'tallvex-cli import-csv --help'\n"
    "\n"
    "Options:\n"
    "  --data-dir DIR  work in DIR, creating it when missing\n"
    "  --db FILE       the database file\n"
    "  -h, --help      this text\n"
    "  -v, --version   the version\n";

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// On a terminal, long work shows one line that says it is still going.
class TProgressLine {
public:
    explicit TProgressLine(const char* what) : what_(what), enabled_(isatty(STDERR_FILENO) != 0) {
        timer_.start();
        if (enabled_) {
            setProcessEventsCallback([this] { show(); });
        }
    }
    ~TProgressLine() {
        setProcessEventsCallback(nullptr);
        if (shown_) {
            std::fputs("\r\033[K", stderr);
        }
    }

private:
    void show() {
        if (timer_.elapsed() < 300) {
            return;
        }
        static const char spinner[] = "|/-\\";
        std::fprintf(stderr, "\r%s %c %.1f s", what_, spinner[step_++ % 4],
                     static_cast<double>(timer_.elapsed()) / 1000.0);
        std::fflush(stderr);
        shown_ = true;
    }
    const char* what_;
    bool enabled_;
    bool shown_ = false;
    unsigned step_ = 0;
    QElapsedTimer timer_;
};

// Takes "NAME VALUE" or "NAME=VALUE" from anywhere on the line (the last one counts); a null
// text when the option is not there. An empty value is a usage error.
QString takeValueOption(QStringList& arguments, const QString& name, const char* what) {
    const QString withValue = name + QLatin1Char('=');
    QString value;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == name) {
            if (i + 1 >= arguments.size()) {
                throw UsageError(name.toStdString() + " needs " + what);
            }
            value = arguments[i + 1];
            arguments.remove(i, 2);
        } else if (arguments[i].startsWith(withValue)) {
            value = arguments[i].mid(withValue.size());
            arguments.removeAt(i);
        } else {
            continue;
        }
        --i;
        if (value.isEmpty()) {
            throw UsageError(name.toStdString() + " needs " + what);
        }
    }
    return value;
}

QString singleArgument(const QStringList& arguments, const char* name) {
    if (arguments.size() != 1 || arguments[0].startsWith(QLatin1Char('-'))) {
        throw UsageError(std::string("expected exactly one ") + name);
    }
    return arguments[0];
}

void noArguments(const QStringList& arguments) {
    if (!arguments.isEmpty()) {
        throw UsageError("unexpected argument: " + valueForMessage(arguments[0]).toStdString());
    }
}

int run(QStringList arguments) {
    const QString dataDir = takeValueOption(arguments, QStringLiteral("--data-dir"), "a folder");
    if (arguments.isEmpty()) {
        throw UsageError("no command given");
    }
    const QString& first = arguments[0];
    if (first == QLatin1String("-h") || first == QLatin1String("--help") || first == QLatin1String("help")) {
        std::fputs(usageText, stdout);
        return 0;
    }
    if (first == QLatin1String("-v") || first == QLatin1String("--version")) {
        std::printf("tallvex-cli %s\n", TALLVEX_VERSION);
        return 0;
    }
    // The data folder takes the current directory's place: the database, the configuration
    // and relative file names are found there.
    if (!dataDir.isNull()) {
        enterDataFolder(dataDir);
    }
    // the report reads its own options, --db among them
    if (first == QLatin1String("report")) {
        return reportCommand(arguments.mid(1));
    }
    QString database = takeValueOption(arguments, QStringLiteral("--db"), "a file name");
    if (database.isNull()) {
        database = QStringLiteral("myfile.sql3");
    }
    if (arguments.isEmpty()) {
        throw UsageError("no command given");
    }
    const QString command = arguments.takeFirst();
    if (command == QLatin1String("import")) {
        const QString prefix = singleArgument(arguments, "PREFIX");
        openDatabase(database, TOpenMode::CreateIfMissing);
        return importCommand({prefix});
    }
    if (command == QLatin1String("export")) {
        const QString prefix = singleArgument(arguments, "PREFIX");
        openDatabase(database, TOpenMode::MustExist);
        return exportCommand({prefix});
    }
    if (command == QLatin1String("import-csv")) {
        return importCsvCommand(arguments, database);
    }
    if (command == QLatin1String("recompute")) {
        noArguments(arguments);
        openDatabase(database, TOpenMode::MustExist);
        return recomputeCommand({});
    }
    if (command == QLatin1String("balances")) {
        noArguments(arguments);
        openDatabase(database, TOpenMode::MustExist);
        return balancesCommand({});
    }
    if (command == QLatin1String("prices")) {
        openDatabase(database, TOpenMode::MustExist);
        return pricesCommand(arguments);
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
    throw UsageError("unknown command: " + valueForMessage(command).toStdString());
}

} // namespace

void openDatabase(const QString& file, TOpenMode mode) {
    openServices(file, mode);
}

int importCommand(const QStringList& arguments) {
    TProgressLine progress("importing");
    ImportData(arguments.at(0));
    return 0;
}

int exportCommand(const QStringList& arguments) {
    ExportData(arguments.at(0));
    return 0;
}

int recomputeCommand(const QStringList&) {
    TProgressLine progress("recomputing balances");
    RecomputeBalances();
    return 0;
}

namespace {

// Money as the wallets grid shows it ("##0.00"), with "." as the decimal point and no
// grouping, so that the column reads back as a number.
QString bookValueText(double value) {
    static const TNumberPattern money = TNumberPattern::parse(QStringLiteral("##0.00"));
    return formatNumber(value, money, QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

// The listing is built whole before any of it is printed: a failure part-way prints nothing.
int balancesCommand(const QStringList&) {
    QString listing;
    QTextStream out(&listing);
    const TTransaction snapshot(connector(), TTransaction::Read); // every line from one state of the file
    const TWalletSummary summary = walletSummary(TSummaryPrices::BookOnly);
    for (const TWalletSummaryLine& line : summary.lines) {
        out << line.wallet_pk << '\t' << line.wallet_name << '\t' << line.crypto_short << '\t'
            << formatAmount(line.balance) << '\t' << bookValueText(line.value) << '\n';
    }
    out.flush();
    QTextStream(stdout) << listing;
    return 0;
}

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tallvex-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALLVEX_VERSION));
    try {
        return run(QCoreApplication::arguments().mid(1));
    } catch (const UsageError& e) {
        std::fprintf(stderr, "tallvex-cli: %s\n\n%s", e.what(), usageText);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tallvex-cli: %s\n", e.what());
        return 1;
    }
}
