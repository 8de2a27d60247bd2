#pragma once

// What the importer tests share: the fixture files and the preview's rows as short texts.

#include "app/format.h"
#include "importers/importer.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

inline QString fixture(const char* name) {
    return QStringLiteral(TALLVEX_TEST_DATA "/importers/") + QLatin1String(name);
}

inline QString moveText(const TMovement& m) {
    switch (m.move_type) {
    case TMovement::Buy:
        return QStringLiteral("B %1 %2 for %3 com %4")
            .arg(m.move_wallet_input, formatAmount(m.move_input_cryptos), formatAmount(m.move_cefi_output),
                 formatAmount(m.move_comision_buy));
    case TMovement::Sell:
    case TMovement::Swap:
        return QStringLiteral("%1 %2 %3 for %4 com %5")
            .arg(m.move_type == TMovement::Swap ? QStringLiteral("W") : QStringLiteral("S"),
                 m.move_wallet_output, formatAmount(m.move_output_cryptos), formatAmount(m.move_cefi_input),
                 formatAmount(m.move_comision_shell));
    case TMovement::SavingsIncome:
    case TMovement::GeneralIncome:
        return QStringLiteral("I%1 %2 %3 worth %4")
            .arg(m.move_type)
            .arg(m.move_wallet_input, formatAmount(m.move_input_cryptos), formatAmount(m.move_cefi_output));
    default:
        return QStringLiteral("T %1 > %2 %3 fee %4")
            .arg(m.move_wallet_output, m.move_wallet_input, formatAmount(m.move_output_cryptos),
                 formatAmount(m.move_output_fee));
    }
}

// "<line> <kind> <status>: <movements>" for every row, in the preview's order.
inline QStringList rowTexts(const TImportPreview& preview) {
    QStringList rows;
    for (const TPreviewRow& row : preview.rows) {
        QStringList moves;
        for (const TMovement& m : row.movements) {
            moves << moveText(m);
        }
        rows << QStringLiteral("%1 %2 %3: %4")
                    .arg(row.line)
                    .arg(row.kind, statusText(row), moves.join(QStringLiteral("; ")));
    }
    return rows;
}

// Closes of coins by "SYMBOL@YYYY-MM-DD", as the price history would give them.
inline TCloseLookup closesOf(const QHash<QString, double>& closes) {
    return [closes](const QString& symbol, const QString&, QDate day) -> std::optional<double> {
        const auto it = closes.constFind(symbol + QLatin1Char('@') + day.toString(Qt::ISODate));
        return it == closes.constEnd() ? std::nullopt : std::optional<double>(it.value());
    };
}

inline QStringList strings(const std::vector<const char*>& texts) {
    QStringList list;
    for (const char* t : texts) {
        list << QString::fromUtf8(t);
    }
    return list;
}
