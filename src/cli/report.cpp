#include "commands.h"

#include "app/datetime.h"
#include "app/format.h"
#include "reports/report.h"

#include <QCommandLineParser>

#include <cstdio>
#include <exception>

namespace {

const char* const usage =
    "Usage: tallvex-cli report [--from DATE] [--to DATE] [--no-balances] [--moves] [--zero-balances]\n"
    "                          [--taxes] [--output FILE] [--db FILE]\n"
    "Replays the movements and writes the HTML report.\n"
    "  --from DATE       first day of the profit period, as YYYY-MM-DD (default today)\n"
    "  --to DATE         last day of the profit period, as YYYY-MM-DD (default today)\n"
    "  --no-balances     leave out the wallet balances section\n"
    "  --moves           list every wallet's history lines under it\n"
    "  --zero-balances   show the wallets whose balance is 0 too\n"
    "  --taxes           add the Spanish tax view (an estimate) of each calendar year of the period,\n"
    "                    with the tax settings kept in the database\n"
    "  --output FILE     the report file (default report.html beside the program, or in the\n"
    "                    data folder when that folder is not writable or is the installed one)\n"
    "  --db FILE         the database (default myfile.sql3 in the current directory)\n";

int usageError(const QString& message) {
    std::fprintf(stderr, "report: %s\n%s", qPrintable(message), usage);
    return 2;
}

} // namespace

int reportCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption from(QStringLiteral("from"), QString(), QStringLiteral("DATE"));
    const QCommandLineOption to(QStringLiteral("to"), QString(), QStringLiteral("DATE"));
    const QCommandLineOption noBalances(QStringLiteral("no-balances"));
    const QCommandLineOption moves(QStringLiteral("moves"));
    const QCommandLineOption zeroBalances(QStringLiteral("zero-balances"));
    const QCommandLineOption taxes(QStringLiteral("taxes"));
    const QCommandLineOption output(QStringLiteral("output"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption db(QStringLiteral("db"), QString(), QStringLiteral("FILE"));
    parser.addOptions({help, from, to, noBalances, moves, zeroBalances, taxes, output, db});

    if (!parser.parse(QStringList{QStringLiteral("report")} + arguments)) {
        return usageError(parser.errorText());
    }
    if (parser.isSet(help)) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        return usageError(QStringLiteral("unexpected argument \"%1\"")
                              .arg(valueForMessage(parser.positionalArguments().first())));
    }

    const QDate today = currentDateTime().date();
    TReportOptions options;
    options.from = today;
    options.to = today;
    for (const auto& [option, date] : {std::pair{&from, &options.from}, std::pair{&to, &options.to}}) {
        if (parser.isSet(*option)) {
            const QString text = parser.value(*option);
            *date = QDate::fromString(text, Qt::ISODate);
            if (!date->isValid()) {
                return usageError(
                    QStringLiteral("\"%1\" is not a date of the form YYYY-MM-DD").arg(valueForMessage(text)));
            }
        }
    }
    options.showAcounts = !parser.isSet(noBalances);
    options.showAcountMoves = parser.isSet(moves);
    options.showAcountsCeroBalance = parser.isSet(zeroBalances);
    options.showTaxes = parser.isSet(taxes);
    const QString databaseFile = parser.isSet(db) ? parser.value(db) : QStringLiteral("myfile.sql3");
    if (databaseFile.isEmpty()) {
        return usageError(QStringLiteral("--db needs a file name"));
    }
    const QString outputFile = parser.isSet(output) ? parser.value(output) : defaultReportPath();

    try {
        // A mistyped name must not create an empty database and report nothing from it.
        openDatabase(databaseFile, TOpenMode::MustExist);
        produceReport(options, outputFile);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "report: %s\n", e.what());
        return 1;
    }
    std::fprintf(stdout, "%s\n", qPrintable(outputFile));
    return 0;
}
