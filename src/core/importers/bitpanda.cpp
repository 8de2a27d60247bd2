// Bitpanda's transaction history: lines of its own, then one line per transaction, "-" in
// empty cells and time-stamps with their offset.
#include "formats.h"
#include "table.h"
#include "values.h"

#include <QCoreApplication>

// Appends the rows in file order. The first part fills the fields that all kinds share and reads
// the cells; the if-chain then sets the kind and the give and get sides from the type. A branch
// either falls through to the push at the end or calls skip and continues, so lines that are not
// imported still leave a row with a reason.
void readBitpanda(const TCsvTable& table, std::vector<TSourceRow>& rows) {
    for (const TCsvRecord& record : table.rows()) {
        TSourceRow row;
        row.file = table.file();
        row.line = record.line;
        row.exchange = QStringLiteral("bitpanda");
        row.externalIds = {table.text(record, "transaction id")};
        if (row.externalIds.front().isEmpty()) {
            table.fail(record, QCoreApplication::translate("TImport", "the transaction has no id."));
        }
        row.when = table.dateTime(record, "timestamp");
        row.label = table.text(record, "transaction type");
        const QString type = row.label.toLower();
        const QString direction = table.text(record, "in/out").toLower();
        const QString assetClass = table.text(record, "asset class");
        const QString asset = normalizeSymbol(table.text(record, "asset"));
        const QString fiat = normalizeSymbol(table.text(record, "fiat"));
        // A missing amount counts as 0, while the market price stays optional so that no value is
        // worked out from a price that is not there.
        const double fiatAmount = table.optionalNumber(record, "amount fiat").value_or(0);
        const double assetAmount = table.optionalNumber(record, "amount asset").value_or(0);
        const std::optional<double> marketPrice = table.optionalNumber(record, "asset market price");
        const QString marketCurrency = normalizeSymbol(table.text(record, "asset market price currency"));
        const double fee = table.optionalNumber(record, "fee").value_or(0);
        QString feeAsset = table.text(record, "fee asset");
        // A "-" puts the fee in the line's own asset. The test runs on the cell as written, before
        // normalizeSymbol.
        feeAsset = feeAsset == QLatin1String("-") ? asset : normalizeSymbol(feeAsset);
        const bool isFiat = assetClass.compare(QLatin1String("fiat"), Qt::CaseInsensitive) == 0;

        // Pushes a copy of row as filled so far. The caller must continue afterwards, or the row
        // would be pushed a second time at the end of the loop.
        auto skip = [&](const QString& reason) {
            row.kind = TSourceRow::Skipped;
            row.skipReason = reason;
            rows.push_back(row);
        };
        // Comes before the type is looked at, so buys and sells of other asset classes are skipped
        // too. An empty or "-" class passes and is handled as a coin, since isFiat is then false.
        if (!isFiat && !assetClass.isEmpty() && assetClass != QLatin1String("-") &&
            !assetClass.contains(QLatin1String("crypto"), Qt::CaseInsensitive)) {
            skip(table.translated(QT_TRANSLATE_NOOP("TImport", "not a cryptocurrency (%1)")).arg(assetClass));
            continue;
        }
        if (type == QLatin1String("buy") || type == QLatin1String("sell")) {
            row.kind = TSourceRow::Trade;
            if (type == QLatin1String("buy")) {
                row.give = {fiat, fiatAmount};
                row.get = {asset, assetAmount};
            } else {
                row.give = {asset, assetAmount};
                row.get = {fiat, fiatAmount};
            }
            // A trade can carry two values: the fiat amount, then units times market price in the
            // price's own currency. For 0.5 units, 100 EUR and a price of 210 EUR these are 100
            // and 105.
            row.values.push_back({fiat, fiatAmount});
            if (marketPrice) {
                row.values.push_back({marketCurrency, assetAmount * *marketPrice});
            }
        } else if (type == QLatin1String("deposit")) {
            row.kind = TSourceRow::Deposit;
            row.get = isFiat ? TAmount{fiat, fiatAmount} : TAmount{asset, assetAmount};
        } else if (type == QLatin1String("withdrawal")) {
            row.kind = TSourceRow::Withdrawal;
            row.give = isFiat ? TAmount{fiat, fiatAmount} : TAmount{asset, assetAmount};
        } else if (type.startsWith(QLatin1String("transfer(")) || type.contains(QLatin1String("stake"))) {
            // The open bracket leaves a plain "transfer" to the tests below. A type with both
            // "stake" and "reward" ends here because this test comes first.
            skip(table.translated(QT_TRANSLATE_NOOP("TImport", "moved into or out of Bitpanda staking (%1)"))
                     .arg(row.label));
            continue;
        } else if (type.contains(QLatin1String("reward")) && direction == QLatin1String("incoming") &&
                   !isFiat) {
            // staking payouts are written "reward"; a bonus is a transfer
            row = incomeRow(row, asset, assetAmount, false,
                            fiatAmount > 0 ? std::optional<TFileValue>(TFileValue{fiat, fiatAmount})
                                           : std::nullopt);
        } else if (type == QLatin1String("transfer") && direction == QLatin1String("incoming") && !isFiat) {
            // Bitpanda pays bonuses and promotions as incoming transfers from itself
            row = incomeRow(row, asset, assetAmount, true,
                            fiatAmount > 0 ? std::optional<TFileValue>(TFileValue{fiat, fiatAmount})
                                           : std::nullopt);
        } else if (type == QLatin1String("transfer") || type.contains(QLatin1String("reward"))) {
            // Incoming coins were taken as income above, so what is left is fiat or not marked
            // "incoming".
            skip(table.translated(QT_TRANSLATE_NOOP("TImport", "moved between Bitpanda accounts (%1)"))
                     .arg(row.label));
            continue;
        } else {
            skip(table.translated(QT_TRANSLATE_NOOP("TImport", "\"%1\" lines are not read")).arg(row.label));
            continue;
        }
        // Income rows get here too; their fee is listed beside the units, which are not reduced by
        // it.
        if (fee != 0) {
            row.fees.push_back({feeAsset, fee});
        }
        rows.push_back(row);
    }
}
