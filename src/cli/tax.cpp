#include "commands.h"

#include "app/errors.h"
#include "app/format.h"
#include "app/services.h"
#include "engine/replay.h"
#include "tax/taxview.h"

#include <QCommandLineParser>

#include <cstdio>
#include <exception>

namespace {

const char* const usage =
    "Usage: tallvex-cli [--db FILE] tax --year YEAR [--scope global|wallet] [--fees leave|dispose]\n"
    "           [--other-gains YEAR=EUR]... [--other-income YEAR=EUR]... [--prior-loss YEAR=EUR]...\n"
    "           [--custodial WALLET_KEY]... [--price SYMBOL=EUR]...\n"
    "Replays the movements and prints the Spanish tax view of one year as tab-separated lines: the\n"
    "gains to declare with one first-in-first-out queue per coin, explained sale by sale. It is an\n"
    "estimate to prepare the return, not a tax return.\n"
    "  --year YEAR               the calendar year shown\n"
    "  --scope global|wallet     one queue per coin across all wallets (default), or one per wallet\n"
    "  --fees leave|dispose      network fees leave the books at their cost (default), or are\n"
    "                            disposals valued at the coin's last price\n"
    "  --other-gains YEAR=EUR    other gains (or, negative, losses) from transmissions of a year\n"
    "  --other-income YEAR=EUR   net capital income of a year\n"
    "  --prior-loss YEAR=EUR     losses of a year before the records, still pending\n"
    "  --custodial WALLET_KEY    a wallet whose coins a third party keeps abroad\n"
    "  --price SYMBOL=EUR        the price of one coin on 31 December of YEAR\n"
    "Amounts given more than once for the same year add up. The amounts, marks and prices kept by\n"
    "the \"Taxes (Spain)\" window are not read: give them here.\n";

class TTaxUsageError : public std::runtime_error {
public:
    explicit TTaxUsageError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

int parseYearText(const QString& text) {
    bool ok = false;
    const int year = text.toInt(&ok);
    if (!ok || text.size() != 4 || year < 1900) {
        throw TTaxUsageError(QStringLiteral("\"%1\" is not a year").arg(text));
    }
    return year;
}

double parseEuros(const QString& text, const QString& option) {
    try {
        return parseNumber(text);
    } catch (const TConversionError&) {
        throw TTaxUsageError(QStringLiteral("--%1: \"%2\" is not an amount").arg(option, text));
    }
}

// "LEFT=AMOUNT" cut at its first "=".
std::pair<QString, QString> split(const QString& value, const QString& option) {
    const qsizetype at = value.indexOf(QLatin1Char('='));
    if (at <= 0) {
        throw TTaxUsageError(
            QStringLiteral("--%1 takes the form %2=EUR, not \"%3\"")
                .arg(option,
                     option == QLatin1String("price") ? QStringLiteral("SYMBOL") : QStringLiteral("YEAR"),
                     value));
    }
    return {value.left(at), value.mid(at + 1)};
}

TTaxSettings settingsFrom(const QCommandLineParser& parser, int year) {
    TTaxSettings s;
    if (parser.isSet(QStringLiteral("scope"))) {
        const auto scope = parseScope(parser.value(QStringLiteral("scope")));
        if (!scope) {
            throw TTaxUsageError(QStringLiteral("--scope is global or wallet"));
        }
        s.scope = *scope;
    }
    if (parser.isSet(QStringLiteral("fees"))) {
        const auto fees = parseFees(parser.value(QStringLiteral("fees")));
        if (!fees) {
            throw TTaxUsageError(QStringLiteral("--fees is leave or dispose"));
        }
        s.fees = *fees;
    }
    for (const auto& [option, target] : {std::pair{QStringLiteral("other-gains"), &s.otherGains},
                                         std::pair{QStringLiteral("other-income"), &s.otherIncome},
                                         std::pair{QStringLiteral("prior-loss"), &s.priorLoss}}) {
        for (const QString& value : parser.values(option)) {
            const auto [yearText, amount] = split(value, option);
            (*target)[parseYearText(yearText)] += parseEuros(amount, option);
        }
    }
    for (const QString& key : parser.values(QStringLiteral("custodial"))) {
        s.custodial.insert(key);
    }
    for (const QString& value : parser.values(QStringLiteral("price"))) {
        const auto [symbol, amount] = split(value, QStringLiteral("price"));
        s.prices[year][symbol] = parseEuros(amount, QStringLiteral("price"));
    }
    return s;
}

int usageError(const QString& message) {
    std::fprintf(stderr, "tax: %s\n%s", qPrintable(message), usage);
    return 2;
}

} // namespace

int taxCommand(const QString& database, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(help);
    for (const char* name :
         {"year", "scope", "fees", "other-gains", "other-income", "prior-loss", "custodial", "price"}) {
        parser.addOption(QCommandLineOption(QLatin1String(name), QString(), QStringLiteral("VALUE")));
    }
    if (!parser.parse(QStringList{QStringLiteral("tax")} + arguments)) {
        return usageError(parser.errorText());
    }
    if (parser.isSet(help)) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        return usageError(
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));
    }
    TTaxSettings settings;
    int year = 0;
    try {
        const QStringList years = parser.values(QStringLiteral("year"));
        if (years.isEmpty()) {
            throw TTaxUsageError(QStringLiteral("--year is missing"));
        }
        if (years.size() > 1) {
            throw TTaxUsageError(QStringLiteral("--year is given more than once"));
        }
        year = parseYearText(years.front());
        settings = settingsFrom(parser, year);
    } catch (const TTaxUsageError& e) {
        return usageError(QString::fromUtf8(e.what()));
    }

    // The per-wallet profit beside each sale and the holdings come from the per-wallet
    // history, which the replay brings up to date first.
    openServices(database, TOpenMode::MustExist);
    RecomputeBalances();
    const QByteArray out = taxTsv(computeTaxYear(settings, year)).toUtf8();
    if (std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout) !=
            static_cast<size_t>(out.size()) ||
        std::fflush(stdout) != 0) {
        throw TFileError(QStringLiteral("cannot write the output"));
    }
    return 0;
}
