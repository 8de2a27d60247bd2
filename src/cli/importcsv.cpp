/*
 * Turns the words after import-csv into a list of files, a format, import options and typed
 * prices, then sends them down one path: the files are read into a batch, the batch is previewed
 * against the open book, the preview is printed and, unless it is a dry run, that same preview is
 * stored. Mistakes on the line are thrown as usage errors before any file is read or the book is
 * opened. Failures after that are caught here, printed on stderr and answered with status 1. The
 * table goes to stdout and the notes to stderr, so the table can be piped on its own.
 */
#include "commands.h"

#include "options.h"

#include "app/book.h"
#include "app/datetime.h"
#include "app/errors.h"
#include "app/format.h"
#include "importers/importer.h"
#include "storage/connector.h"

#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

// QT_TRANSLATE_NOOP only marks the literal for translation and leaves it as it is. The English
// text is itself the key of its translation, so changing a word here orphans the translated one
// until it is updated too.
const char* const usage = QT_TRANSLATE_NOOP(
    "tallvex-cli",
    "Usage: tallvex-cli [--db FILE] import-csv FILE... [--format NAME] [--wallet SYMBOL=KEY]...\n"
    "                   [--deposits zero-cost|income|skip] [--from SYMBOL=KEY]...\n"
    "                   [--price SYMBOL@YYYY-MM-DD=PRICE]... [--dry-run]\n"
    "Reads the history files of exchanges, prints what each row becomes (tab-separated) and stores\n"
    "the new rows' movements in one transaction, then replays. Rows imported before add nothing.\n"
    "  --format NAME        read every file as NAME instead of telling the format by its header:\n"
    "                       kraken-ledgers, kraken-trades, binance-trades, binance-transactions,\n"
    "                       coinbase, bitpanda, generic\n"
    "  --wallet SYMBOL=KEY  keep the coin SYMBOL (or exchange:SYMBOL) in your registered wallet KEY\n"
    "                       instead of the wallet <exchange>:<SYMBOL> the import registers\n"
    "  --deposits HOW       what a deposit of coins that no withdrawal in the files explains becomes:\n"
    "                       zero-cost (default: bought elsewhere for 0 when it arrived, into the\n"
    "                       wallet outside:<SYMBOL>, then sent in; each one is listed), income\n"
    "                       (staking-like income at the day's value) or skip\n"
    "  --from SYMBOL=KEY    deposits of SYMBOL from outside came from your registered wallet KEY\n"
    "  --price SYMBOL@YYYY-MM-DD=PRICE  the money price of one SYMBOL that day, for rewards and\n"
    "                       swaps the file does not value and no stored close covers\n"
    "  --dry-run            print the table and store nothing\n");

const TCliUsage commandUsage{usage, "import-csv"};

// Writes the header, one line of nine fields per row, then the totals. Texts go through tsvField,
// because a tab or line break inside one would shift the columns after it.
void printTable(const TImportPreview& preview) {
    QTextStream out(stdout);
    out << "file\tline\tdate\tkind\tcoins\tamounts\tfee\tmovements\tstatus\n";
    for (const TPreviewRow& row : preview.rows) {
        out << tsvField(row.file) << '\t' << row.line << '\t'
            << dayCountToDateTime(row.datetime).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) << '\t'
            << tsvField(row.kind) << '\t' << tsvField(row.coins) << '\t' << tsvField(row.amounts) << '\t'
            << tsvField(row.fee) << '\t' << tsvField(row.movementsText) << '\t' << tsvField(statusText(row))
            << '\n';
    }
    // The totals share the stream with the rows but have three fields, the first being the word
    // "total", so a reader of the table has to tell them apart by that.
    const std::pair<const char*, int> totals[] = {
        {"rows", static_cast<int>(preview.rows.size())},
        {"new", preview.count(TImportStatus::New)},
        {"already imported", preview.count(TImportStatus::AlreadyImported)},
        {"skipped", preview.count(TImportStatus::Skipped)},
        {"needs a price", preview.count(TImportStatus::NeedsPrice)},
        {"movements", preview.movementCount()},
    };
    for (const auto& [what, n] : totals) {
        out << "total\t" << what << '\t' << n << '\n';
    }
}

} // namespace

// Files and options may come in any order. Returns 0 after the help, a dry run or a completed
// import, and 1 when reading, previewing or storing throws.
int importCsvCommand(const QStringList& arguments, const QString& database) {
    QStringList files;
    std::optional<TImportFormat> format;
    TImportOptions options;
    QHash<QString, double> prices;
    bool dryRun = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Gives the value of the option at i. "--format=generic" yields "generic" and leaves i
        // alone; "--format generic" yields the next word and moves i onto it, so that the loop
        // steps past it. Call it once per option: in the second form another call would take one
        // more word.
        auto value = [&](const char* name) {
            const QString prefix = QLatin1String(name) + QLatin1Char('=');
            if (a.startsWith(prefix)) {
                return a.mid(prefix.size());
            }
            if (i + 1 >= arguments.size()) {
                throw TCliUsageError(QStringLiteral("%1 needs a value").arg(QLatin1String(name)),
                                     commandUsage);
            }
            // The next word is taken whatever it looks like: "--format --dry-run" asks for a
            // format named "--dry-run", which is then refused as unknown.
            return arguments[++i];
        };
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            // Help ends the command at once, whatever follows it, but a mistake in an earlier word
            // has already been thrown by then.
            printHelp(usage);
            return 0;
        } else if (a == QLatin1String("--dry-run")) {
            dryRun = true;
        } else if (a == QLatin1String("--format") || a.startsWith(QLatin1String("--format="))) {
            const QString name = value("--format");
            // A later --format replaces an earlier one. Without the option, format stays empty and
            // is passed on so.
            format = formatFromKey(name);
            if (!format) {
                throw TCliUsageError(QStringLiteral("unknown format \"%1\"").arg(name), commandUsage);
            }
        } else if (a == QLatin1String("--wallet") || a.startsWith(QLatin1String("--wallet="))) {
            const QString mapping = value("--wallet");
            try {
                addWalletMapping(options, mapping);
            } catch (const TError& e) {
                // Rethrown as a usage error, so that a malformed value is answered with this
                // command's usage text rather than as a failed import.
                throw TCliUsageError(e.message(), commandUsage);
            }
        } else if (a == QLatin1String("--deposits") || a.startsWith(QLatin1String("--deposits="))) {
            const QString how = value("--deposits");
            if (how == QLatin1String("zero-cost")) {
                options.deposits = TDepositDefault::ZeroCost;
            } else if (how == QLatin1String("income")) {
                options.deposits = TDepositDefault::Income;
            } else if (how == QLatin1String("skip")) {
                options.deposits = TDepositDefault::Skip;
            } else {
                throw TCliUsageError(
                    QStringLiteral("--deposits takes zero-cost, income or skip, not \"%1\"").arg(how),
                    commandUsage);
            }
        } else if (a == QLatin1String("--from") || a.startsWith(QLatin1String("--from="))) {
            try {
                addDepositOrigin(options, value("--from"));
            } catch (const TError& e) {
                throw TCliUsageError(e.message(), commandUsage);
            }
        } else if (a == QLatin1String("--price") || a.startsWith(QLatin1String("--price="))) {
            try {
                addTypedPrice(prices, value("--price"));
            } catch (const TError& e) {
                throw TCliUsageError(e.message(), commandUsage);
            }
        } else if (a.startsWith(QLatin1Char('-')) && a != QLatin1String("-")) {
            // A lone "-" is let through to the files. A file whose name starts with "-" can be
            // given as "./-name".
            throw TCliUsageError(QStringLiteral("unknown option \"%1\"").arg(a), commandUsage);
        } else {
            files << typedPath(a);
        }
    }
    // Comes before the database is touched, so a line that names no file cannot create one.
    if (files.isEmpty()) {
        throw TCliUsageError(QStringLiteral("no file given"), commandUsage);
    }

    try {
        // The files are read before the book is opened: if this throws, a missing database has not
        // been created.
        const TImportBatch batch = readImportFiles(files, format);
        // A dry run against a database that does not exist yet looks at an empty one and
        // creates no file.
        TBook book(dryRun && !QFileInfo::exists(database) ? QStringLiteral(":memory:") : database,
                   TOpenMode::CreateIfMissing);
        // Has to stand between the two: the lookup needs the open book's database, and the preview
        // reads it from options.
        options.closeLookup = withTypedPrices(prices, defaultCloseLookup(book.db()));
        const TImportPreview preview = previewImport(book.stores(), batch, options);
        for (const TImportFile& f : preview.files) {
            std::fprintf(stderr, "%s: %s, %d rows\n", qPrintable(f.name), qPrintable(f.formatName), f.rows);
        }
        for (const QString& note : preview.notes) {
            std::fprintf(stderr, "note: %s\n", qPrintable(note));
        }
        // what the user may want to say otherwise
        for (const TPreviewRow& row : preview.rows) {
            if (row.status == TImportStatus::New && row.fromOutside) {
                // section with index -1 keeps what follows the last space of amounts: "a b" gives
                // "b", and a text without a space is printed whole.
                std::fprintf(
                    stderr,
                    "note: %s line %d: %s %s from outside: %s; --from %s=KEY or --deposits says otherwise\n",
                    qPrintable(row.file), row.line, qPrintable(row.amounts.section(QLatin1Char(' '), -1)),
                    qPrintable(row.symbol), qPrintable(row.reason), qPrintable(row.symbol));
            } else if (row.status == TImportStatus::NeedsPrice) {
                std::fprintf(stderr, "note: %s line %d needs %s: give --price SYMBOL@YYYY-MM-DD=PRICE\n",
                             qPrintable(row.file), row.line, qPrintable(row.reason));
            }
        }
        // Printed before anything is stored. When storing fails the table is already out, so the
        // exit status, not the table, tells whether the rows went in.
        printTable(preview);
        if (dryRun) {
            std::fprintf(stderr, "dry run: nothing stored\n");
            return 0;
        }
        // Stores the preview just printed instead of reading the files again, so what goes in is
        // what the table showed.
        const TImportResult result = book.importExchangeRows(preview);
        std::fprintf(stderr, "stored %d movements of %d rows; %d wallets and %d coins added\n",
                     result.movements, result.rows, result.wallets, result.coins);
    } catch (const std::exception& e) {
        // Caught here and not left to run(), so the message starts with the command's name. The
        // book is closed by then, as it was local to the try block.
        std::fprintf(stderr, "import-csv: %s\n", qPrintable(databaseFailureText(database, e)));
        return 1;
    }
    return 0;
}
