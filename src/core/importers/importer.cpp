#include "importer.h"

#include "app/datetime.h"
#include "app/errors.h"
#include "app/events.h"
#include "app/format.h"
#include "app/logging.h"
#include "prices/pricestore.h"
#include "settings/config.h"
#include "storage/columns.h"
#include "storage/stores.h"
#include "values.h"

#include <QFile>
#include <QSet>
#include <QStringBuilder>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cmath>
#include <map>

TCloseLookup defaultCloseLookup(TDatabaseConnector& db) {
    // The closes the market-prices service stored; a day it never fetched has none.
    return [&db](const QString& symbol, const QString& currency, QDate day) {
        return DailyClose(db, symbol, currency, day);
    };
}

TImportBatch readImportFiles(const QStringList& files, std::optional<TImportFormat> format) {
    TImportBatch batch;
    bool ledgers = false, trades = false;
    for (const QString& name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            throw TFileError(QStringLiteral("Cannot read \"%1\": %2").arg(name, file.errorString()));
        }
        const QString text = QString::fromUtf8(file.readAll());
        TParsedFile parsed = parseExchangeFile(name, text, format);
        batch.files.push_back({name, parsed.format, parsed.formatName, static_cast<int>(parsed.rows.size())});
        ledgers = ledgers || parsed.format == TImportFormat::KrakenLedgers;
        trades = trades || parsed.format == TImportFormat::KrakenTrades;
        std::move(parsed.rows.begin(), parsed.rows.end(), std::back_inserter(batch.rows));
    }
    std::stable_sort(batch.rows.begin(), batch.rows.end(),
                     [](const TSourceRow& a, const TSourceRow& b) { return a.when < b.when; });
    if (trades && !ledgers) {
        batch.notes << QStringLiteral(
            "Kraken's trades.csv leaves out the purchases made with the instant-buy button (\"Buy Crypto\"), "
            "and deposits and withdrawals: they are only in ledgers.csv. Import ledgers.csv as well; a trade "
            "found in both files is imported once.");
    }
    qCDebug(lcImport) << "read" << files.size() << "files," << batch.rows.size() << "rows";
    return batch;
}

void addWalletMapping(TImportOptions& options, const QString& mapping) {
    const qsizetype eq = mapping.indexOf(QLatin1Char('='));
    const QString left = mapping.left(eq).trimmed();
    const QString key = mapping.mid(eq + 1).trimmed();
    if (eq <= 0 || key.isEmpty() || left.isEmpty()) {
        throw TError(QStringLiteral("\"%1\" is not of the form SYMBOL=KEY.").arg(mapping));
    }
    const qsizetype colon = left.indexOf(QLatin1Char(':'));
    const QString symbol = normalizeSymbol(left.mid(colon + 1));
    const QString name = colon > 0 ? left.left(colon).toLower() + QLatin1Char(':') + symbol : symbol;
    if (symbol.isEmpty()) {
        throw TError(QStringLiteral("\"%1\" is not of the form SYMBOL=KEY.").arg(mapping));
    }
    options.wallets.insert(name, key);
}

QString statusText(const TPreviewRow& row) {
    switch (row.status) {
    case TImportStatus::New:
        return QStringLiteral("new");
    case TImportStatus::AlreadyImported:
        return QStringLiteral("already imported");
    case TImportStatus::Skipped:
        return QStringLiteral("skipped: ") + row.reason;
    case TImportStatus::NeedsPrice:
        return QStringLiteral("needs a price");
    }
    return {};
}
