/*
 * Turns the command's options into a TReportOptions, has the book write the HTML report and prints
 * the path of the report file. The option texts are checked before the book is opened, so a usage
 * error leaves as TCliUsageError with no report begun. Failures from opening the book or producing
 * the report are caught here, printed on standard error and end with status 1.
 */
#include "commands.h"

#include "options.h"

#include "app/book.h"
#include "app/datetime.h"
#include "app/format.h"
#include "reports/report.h"
#include "storage/connector.h"

#include <cstdio>
#include <exception>

namespace {

const char* const usage = QT_TRANSLATE_NOOP(
    "tallvex-cli",
    "Usage: tallvex-cli report [--from DATE] [--to DATE] [--no-balances] [--moves] [--zero-balances]\n"
    "                          [--taxes] [--output FILE] [--db FILE]\n"
    "Writes the HTML report from the lots and history lines as the last change left them\n"
    "(replayed first when something other than Tallvex wrote to the file since).\n"
    "  --from DATE       first day of the profit period, as YYYY-MM-DD (default today)\n"
    "  --to DATE         last day of the profit period, as YYYY-MM-DD (default today)\n"
    "  --no-balances     leave out the wallet balances section\n"
    "  --moves           list every wallet's history lines under it\n"
    "  --zero-balances   show the wallets whose balance is 0 too\n"
    "  --taxes           add the Spanish tax view (an estimate) of each calendar year of the period,\n"
    "                    with the tax settings kept in the database\n"
    "  --output FILE     the report file (default report.html beside the program, or in the\n"
    "                    data folder when that folder is not writable or is the installed one)\n"
    "  --db FILE         the database (default myfile.sql3 in the current directory)\n");

// Errors raised through cli carry this, so they print as "report: message" with the usage text
// right below.
const TCliUsage commandUsage{usage, "report"};

} // namespace

int reportCommand(const QStringList& arguments) {
    TCliOptions cli("report", commandUsage);
    cli.addValueOptions({"from", "to", "output", "db"});
    cli.addFlags({"no-balances", "moves", "zero-balances", "taxes"});
    if (!cli.parse(arguments)) {
        return 0;
    }
    if (!cli.positionalArguments().isEmpty()) {
        cli.fail(QStringLiteral("unexpected argument \"%1\"")
                     .arg(valueForMessage(cli.positionalArguments().first())));
    }

    // The clock is read once, so both defaults are the same day even when the command runs across
    // midnight.
    const QDate today = currentDateTime().date();
    TReportOptions options;
    options.from = today;
    options.to = today;
    // A date, the database and the output given more than once: the last one counts.
    for (const auto& [option, date] : {std::pair{"from", &options.from}, std::pair{"to", &options.to}}) {
        // An option that was not given keeps today's date: --from 2024-01-01 alone covers that day
        // up to today.
        if (cli.isSet(option)) {
            const QString text = cli.last(option);
            *date = QDate::fromString(text, Qt::ISODate);
            // Text that is no real date, such as 2024-02-30, parses to an invalid QDate and is
            // stopped here.
            if (!date->isValid()) {
                cli.fail(
                    QStringLiteral("\"%1\" is not a date of the form YYYY-MM-DD").arg(valueForMessage(text)));
            }
        }
    }
    // The option is worded as a negative, so its presence turns the section off.
    options.showAcounts = !cli.isSet("no-balances");
    options.showAcountMoves = cli.isSet("moves");
    options.showAcountsCeroBalance = cli.isSet("zero-balances");
    options.showTaxes = cli.isSet("taxes");
    // A typed name is taken from the shell's folder, while the default is left relative to the
    // current directory.
    const QString databaseFile = cli.isSet("db") ? typedPath(cli.last("db")) : QStringLiteral("myfile.sql3");
    // Reached with an empty --db value, which typedPath passes through unchanged.
    if (databaseFile.isEmpty()) {
        cli.fail(QStringLiteral("--db needs a file name"));
    }
    const QString outputFile = cli.isSet("output") ? typedPath(cli.last("output")) : defaultReportPath();

    // TCliUsageError is a std::exception too, so option checks belong above this block; inside it
    // they would end with status 1 and without the usage text.
    try {
        // A mistyped name must not create an empty database and report nothing from it.
        TBook book(databaseFile, TOpenMode::MustExist);
        book.produceReport(options, outputFile);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "report: %s\n", qPrintable(databaseFailureText(databaseFile, e)));
        return 1;
    }
    // Printed after produceReport has returned, so a script that reads a path here knows that the
    // call did not throw.
    std::fprintf(stdout, "%s\n", qPrintable(outputFile));
    return 0;
}
