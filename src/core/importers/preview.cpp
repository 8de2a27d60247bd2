// What the rows of a batch would become against the stored data.
#include "importer.h"
#include "mapping.h"

#include "app/datetime.h"
#include "app/errors.h"
#include "engine/movemententry.h"
#include "prices/pricestore.h"
#include "settings/config.h"
#include "storage/stores.h"
#include "values.h"

#include <QCoreApplication>
#include <QSet>

using namespace importmapping;

namespace {

// Every value of a row's movements is one a movement can carry: not negative and below
// kAmountLimit. The rows' own values are checked when they are read; what the mapping works
// out of them (a fee's share of the price over a tiny amount, a value the user typed) is
// checked here. Throws TError naming the file and the line.
void checkMovements(const TPreviewRow& row) {
    // Runs over every row once the transfers are mapped. A row without movements passes, so
    // skipped and already imported rows never throw here.
    for (const TMovement& m : row.movements) {
        for (const double x :
             {m.move_cefi_input, m.move_cefi_output, m.move_contable_value_input,
              m.move_contable_value_output, m.move_comision_buy, m.move_comision_shell, m.move_input_fee,
              m.move_output_fee, m.move_input_cryptos, m.move_output_cryptos}) {
            // The range test bounds the size of the value, so the sign is tested apart. Zero
            // passes. One bad value throws out of the whole preview instead of skipping its row.
            if (!isAmountInRange(x) || x < 0) {
                throw TError(
                    QCoreApplication::translate("TImport",
                                                "%1, line %2: the movements of this line would carry a "
                                                "value of %3; %4, and not negative.")
                        .arg(row.file, QString::number(row.line), numberForMessage(x), amountRangeRule()));
            }
        }
    }
}

} // namespace

int TImportPreview::count(TImportStatus status) const {
    return static_cast<int>(std::count_if(rows.begin(), rows.end(),
                                          [status](const TPreviewRow& r) { return r.status == status; }));
}

// Counts the movements of rows that are New, the same status storeRows asks for before it saves a
// row's movements.
int TImportPreview::movementCount() const {
    int n = 0;
    for (const TPreviewRow& r : rows) {
        if (r.status == TImportStatus::New) {
            n += static_cast<int>(r.movements.size());
        }
    }
    return n;
}

// Classifies the rows in one pass. Trades and incomes are mapped on the spot, while withdrawals
// and deposits are only collected, because the other end of a transfer may stand anywhere in the
// batch. Pairing, the value check, the texts and the list of new wallets follow in that order,
// each needing the one before it or the finished rows.
TImportPreview previewImport(TStores& stores, const TImportBatch& batch, const TImportOptions& options) {
    TImportPreview preview;
    preview.files = batch.files;
    preview.notes = batch.notes;
    // Brought to the same spelling as the coins' symbols, since the rows below are compared with
    // it as text: "eur" typed by the user becomes "EUR".
    preview.money = options.money.isEmpty() ? configuredCurrency() : normalizeSymbol(options.money);
    const QString& money = preview.money;
    const TStored stored = readStored(stores);
    // Must come before the first row is mapped: TMapper::walletFor returns a wallet the user
    // mapped without looking at whether it exists or what it holds.
    checkMappings(options, stored);
    // The mapper keeps references to the options, the stored data and the preview, so all three
    // have to outlive it.
    TMapper mapper(options, stored, preview);

    QSet<QString> seen; // ids of this batch met before
    seen.reserve(static_cast<qsizetype>(batch.rows.size()));
    std::vector<TTransferEnd> withdrawals, deposits;
    preview.rows.reserve(batch.rows.size());
    for (const TSourceRow& source : batch.rows) {
        TPreviewRow row;
        row.file = source.file;
        row.line = source.line;
        row.exchange = source.exchange;
        row.externalIds = source.externalIds;
        // value(0) gives an empty id when the row has none, where at(0) would be out of bounds.
        row.key = source.exchange + QLatin1Char('|') + source.externalIds.value(0);
        row.datetime = dateTimeToDayCount(source.when);
        row.kind = source.label;
        const QString sep = QStringLiteral(" → ");
        switch (source.kind) {
        case TSourceRow::Trade:
            row.coins = source.give.symbol + sep + source.get.symbol;
            row.amounts = unitsShown(source.give.units) + sep + unitsShown(source.get.units);
            break;
        case TSourceRow::Withdrawal:
            // trimmed() takes off the blank after the arrow, as nothing stands on that side: a
            // withdrawal shows "BTC →" and a deposit "→ BTC".
            row.coins = (source.give.symbol + sep).trimmed();
            row.amounts = (unitsShown(source.give.units) + sep).trimmed();
            break;
        case TSourceRow::Deposit:
        case TSourceRow::Income:
            row.coins = (sep + source.get.symbol).trimmed();
            row.amounts = (sep + unitsShown(source.get.units)).trimmed();
            break;
        case TSourceRow::Skipped:
            break;
        }
        QStringList fees;
        for (const TAmount& fee : source.fees) {
            fees << unitsText(fee);
        }
        row.fee = fees.join(QStringLiteral(", "));

        // One known id is enough to hold back the whole row, be it stored earlier or met earlier
        // in this batch. A skipped row leaves its ids out of `seen`, so it cannot make a later row
        // with the same id look like a repeat.
        bool before = false;
        if (source.kind != TSourceRow::Skipped) {
            for (const QString& id : source.externalIds) {
                const QString k = joinKey(source.exchange, id);
                before = before || stored.imported.contains(k) || seen.contains(k);
                seen.insert(k);
            }
        }
        // The place this row takes in preview.rows when it is pushed at the end of the loop body.
        // mapTransfers finds the row by it, so each pass must push exactly one row, whatever its
        // status.
        const size_t index = preview.rows.size();
        if (source.kind == TSourceRow::Skipped) {
            row.status = TImportStatus::Skipped;
            row.reason = source.skipReason;
        } else if (before) {
            // Tested before any mapping, so that a row already imported does not make the mapper
            // ask for a wallet that nothing would use.
            row.status = TImportStatus::AlreadyImported;
        } else if (const QString bad = unusableSymbol(source); !bad.isEmpty()) {
            row.status = TImportStatus::Skipped;
            row.reason = mapper
                             .translated(QT_TRANSLATE_NOOP(
                                 "TImport", "the coin name \"%1\" is not one a wallet can hold "
                                            "(letters and digits, at most 10): enter it by hand"))
                             .arg(bad);
        } else if (source.kind == TSourceRow::Trade) {
            mapTrade(source, row, mapper, money);
        } else if (source.kind == TSourceRow::Income) {
            mapIncome(source, row, mapper, money);
        } else {
            const bool out = source.kind == TSourceRow::Withdrawal;
            const TAmount& amount = out ? source.give : source.get;
            // Only the chosen currency counts as money here. With money "EUR", a deposit of EUR is
            // skipped, while one of USD goes on as a coin.
            if (amount.symbol == money) {
                row.status = TImportStatus::Skipped;
                row.reason =
                    mapper.translated(out ? QT_TRANSLATE_NOOP("TImport", "money taken out of the exchange")
                                          : QT_TRANSLATE_NOOP("TImport", "money paid into the exchange"));
            } else if (amount.units <= 0) {
                row.status = TImportStatus::Skipped;
                row.reason = mapper.translated(QT_TRANSLATE_NOOP("TImport", "no amount"));
            } else {
                // Adds up only the fees paid in the coin that moves: a withdrawal of BTC with fees
                // of 0.0005 BTC and 2 BNB gets 0.0005.
                double fee = 0;
                for (const TAmount& f : source.fees) {
                    fee += f.symbol == amount.symbol ? f.units : 0;
                }
                (out ? withdrawals : deposits)
                    .push_back({index, &source, amount.units, fee, source.when.toMSecsSinceEpoch()});
            }
        }
        preview.rows.push_back(std::move(row));
    }
    // Needs the loop to be over: both lists must be complete to be paired, and the indexes they
    // carry must point at rows that exist.
    mapTransfers(withdrawals, deposits, preview, mapper, money);
    for (TPreviewRow& row : preview.rows) {
        checkMovements(row);
        // A row with a partner has its movements under the partner's row, so it gets no text of
        // its own here.
        if (row.partner < 0) {
            QStringList texts;
            for (const TMovement& m : row.movements) {
                texts << describe(m, money, mapper.texts());
            }
            row.movementsText = texts.join(QStringLiteral("; "));
        }
    }
    // Last, because the transfers mapped above may also have asked for wallets.
    mapper.collectNew();
    return preview;
}
