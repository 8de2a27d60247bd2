#include "commands.h"

#include "app/datetime.h"
#include "app/errors.h"
#include "app/services.h"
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

int usageError(const QString& message) {
    std::fprintf(stderr, "import-csv: %s\n%s", qPrintable(message), usage);
    return 2;
}

// Tabs and line breaks inside a cell would break the table.
QString cell(QString text) {
    for (QChar& c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            c = QLatin1Char(' ');
        }
    }
    return text;
}

void printTable(const TImportPreview& preview) {
    QTextStream out(stdout);
    out << "file\tline\tdate\tkind\tcoins\tamounts\tfee\tmovements\tstatus\n";
    for (const TPreviewRow& row : preview.rows) {
        out << cell(row.file) << '\t' << row.line << '\t'
            << dayCountToDateTime(row.datetime).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) << '\t'
            << cell(row.kind) << '\t' << cell(row.coins) << '\t' << cell(row.amounts) << '\t' << cell(row.fee)
            << '\t' << cell(row.movementsText) << '\t' << cell(statusText(row)) << '\n';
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
    try {
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            const QString& a = arguments[i];
            auto value = [&](const char* name) {
                const QString prefix = QLatin1String(name) + QLatin1Char('=');
                if (a.startsWith(prefix)) {
                    return a.mid(prefix.size());
                }
                if (i + 1 >= arguments.size()) {
                    throw TError(QStringLiteral("%1 needs a value").arg(QLatin1String(name)));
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
                    throw TError(QStringLiteral("unknown format \"%1\"").arg(name));
                }
            } else if (a == QLatin1String("--wallet") || a.startsWith(QLatin1String("--wallet="))) {
                addWalletMapping(options, value("--wallet"));
            } else if (a.startsWith(QLatin1Char('-')) && a != QLatin1String("-")) {
                throw TError(QStringLiteral("unknown option \"%1\"").arg(a));
            } else {
                files << a;
            }
        }
    } catch (const TError& e) {
        return usageError(e.message());
    }
    if (files.isEmpty()) {
        return usageError(QStringLiteral("no file given"));
    }
    options.closeLookup = defaultCloseLookup();

    try {
        const TImportBatch batch = readImportFiles(files, format);
        // A dry run against a database that does not exist yet looks at an empty one and
        // creates no file.
        openDatabase(dryRun && !QFileInfo::exists(database) ? QStringLiteral(":memory:") : database,
                     TOpenMode::CreateIfMissing);
        const TImportPreview preview = previewImport(batch, options);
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
        const TImportResult result = storeImport(preview);
        std::fprintf(stderr, "stored %d movements of %d rows; %d wallets and %d coins added\n",
                     result.movements, result.rows, result.wallets, result.coins);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "import-csv: %s\n", e.what());
        return 1;
    }
    return 0;
}
