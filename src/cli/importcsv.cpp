#include "commands.h"

#include "options.h"

#include "app/book.h"
#include "app/datetime.h"
#include "app/errors.h"
#include "app/format.h"
#include "importers/importer.h"

#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

const char* const usage =
    "Usage: tallvex-cli [--db FILE] import-csv FILE... [--format NAME] [--wallet SYMBOL=KEY]... [--dry-run]\n"
    "Reads the history files of exchanges, prints what each row becomes (tab-separated) and stores\n"
    "the new rows' movements in one transaction, then replays. Rows imported before add nothing.\n"
    "  --format NAME        read every file as NAME instead of telling the format by its header:\n"
    "                       kraken-ledgers, kraken-trades, binance-trades, binance-transactions,\n"
    "                       coinbase, bitpanda, generic\n"
    "  --wallet SYMBOL=KEY  keep the coin SYMBOL (or exchange:SYMBOL) in your registered wallet KEY\n"
    "                       instead of the wallet <exchange>:<SYMBOL> the import registers\n"
    "  --dry-run            print the table and store nothing\n";

const TCliUsage commandUsage{usage, "import-csv"};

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

int importCsvCommand(const QStringList& arguments, const QString& database) {
    QStringList files;
    std::optional<TImportFormat> format;
    TImportOptions options;
    bool dryRun = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        auto value = [&](const char* name) {
            const QString prefix = QLatin1String(name) + QLatin1Char('=');
            if (a.startsWith(prefix)) {
                return a.mid(prefix.size());
            }
            if (i + 1 >= arguments.size()) {
                throw TCliUsageError(QStringLiteral("%1 needs a value").arg(QLatin1String(name)),
                                     commandUsage);
            }
            return arguments[++i];
        };
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            std::fputs(usage, stdout);
            return 0;
        } else if (a == QLatin1String("--dry-run")) {
            dryRun = true;
        } else if (a == QLatin1String("--format") || a.startsWith(QLatin1String("--format="))) {
            const QString name = value("--format");
            format = formatFromKey(name);
            if (!format) {
                throw TCliUsageError(QStringLiteral("unknown format \"%1\"").arg(name), commandUsage);
            }
        } else if (a == QLatin1String("--wallet") || a.startsWith(QLatin1String("--wallet="))) {
            const QString mapping = value("--wallet");
            try {
                addWalletMapping(options, mapping);
            } catch (const TError& e) {
                throw TCliUsageError(e.message(), commandUsage);
            }
        } else if (a.startsWith(QLatin1Char('-')) && a != QLatin1String("-")) {
            throw TCliUsageError(QStringLiteral("unknown option \"%1\"").arg(a), commandUsage);
        } else {
            files << a;
        }
    }
    if (files.isEmpty()) {
        throw TCliUsageError(QStringLiteral("no file given"), commandUsage);
    }

    try {
        const TImportBatch batch = readImportFiles(files, format);
        // A dry run against a database that does not exist yet looks at an empty one and
        // creates no file.
        TBook book(dryRun && !QFileInfo::exists(database) ? QStringLiteral(":memory:") : database,
                   TOpenMode::CreateIfMissing);
        options.closeLookup = defaultCloseLookup(book.db());
        const TImportPreview preview = previewImport(book.stores(), batch, options);
        for (const TImportFile& f : preview.files) {
            std::fprintf(stderr, "%s: %s, %d rows\n", qPrintable(f.name), qPrintable(f.formatName), f.rows);
        }
        for (const QString& note : preview.notes) {
            std::fprintf(stderr, "note: %s\n", qPrintable(note));
        }
        printTable(preview);
        if (dryRun) {
            std::fprintf(stderr, "dry run: nothing stored\n");
            return 0;
        }
        const TImportResult result = book.importExchangeRows(preview);
        std::fprintf(stderr, "stored %d movements of %d rows; %d wallets and %d coins added\n",
                     result.movements, result.rows, result.wallets, result.coins);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "import-csv: %s\n", e.what());
        return 1;
    }
    return 0;
}
