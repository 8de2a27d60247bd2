#include "importrowsmodel.h"

#include "app/datetime.h"
#include "app/errors.h"
#include "app/format.h"

#include <QColor>
#include <QFileInfo>

bool countedAtZeroCost(const TPreviewRow& row, const QHash<QString, TDepositChoice>& choices) {
    if (!row.fromOutside || row.status != TImportStatus::New) {
        return false;
    }
    const TDepositChoice choice = choices.value(row.key);
    return choice.kind == TDepositChoice::BoughtElsewhere && !choice.boughtAt.isValid() && choice.cost <= 0;
}

TImportRowsModel::TImportRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

void TImportRowsModel::setPreview(const TImportPreview& preview, const QHash<QString, double>& typed,
                                  const QHash<QString, TDepositChoice>& choices) {
    beginResetModel();
    rows_ = preview.rows;
    typed_ = typed;
    choices_ = choices;
    money_ = preview.money;
    endResetModel();
}

const TPreviewRow* TImportRowsModel::row(int index) const {
    return index >= 0 && index < static_cast<int>(rows_.size()) ? &rows_[static_cast<size_t>(index)]
                                                                : nullptr;
}

int TImportRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TImportRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnCount_;
}

QVariant TImportRowsModel::data(const QModelIndex& index, int role) const {
    const TPreviewRow* r = row(index.row());
    if (r == nullptr) {
        return {};
    }
    if (role == Qt::ForegroundRole && index.column() == colStatus) {
        // Coins counted as bought for nothing wait for the user as much as a missing price.
        if (countedAtZeroCost(*r, choices_)) {
            return QColor(255, 160, 90);
        }
        switch (r->status) {
        case TImportStatus::New:
            return QColor(140, 230, 140);
        case TImportStatus::AlreadyImported:
            return QColor(170, 176, 196);
        case TImportStatus::Skipped:
            return QColor(235, 215, 120);
        case TImportStatus::NeedsPrice:
            return QColor(255, 160, 90);
        }
    }
    if (role == Qt::ToolTipRole && (index.column() == colMovements || index.column() == colStatus)) {
        return r->reason.isEmpty() ? r->movementsText : r->movementsText + QLatin1Char('\n') + r->reason;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        return {};
    }
    switch (index.column()) {
    case colFile:
        return QFileInfo(r->file).fileName();
    case colLine:
        return r->line;
    case colDate:
        return dayCountToDateTime(r->datetime).toString(tr("yyyy-MM-dd hh:mm:ss"));
    case colKind:
        return kindText(*r);
    case colCoins:
        return r->coins;
    case colAmounts:
        return r->amounts;
    case colFee:
        return r->fee;
    case colMovements:
        return r->movementsText;
    case colStatus: {
        const QString status =
            r->status == TImportStatus::NeedsPrice || (r->fromOutside && r->status == TImportStatus::New)
                ? statusText(*r) + QStringLiteral(": ") + r->reason
                : statusText(*r);
        return r->fromOutside ? tr("from outside — choose · %1").arg(status) : status;
    }
    case colValue:
        if (const auto it = typed_.constFind(r->key); it != typed_.constEnd()) {
            // Shown with the interface's decimal point; the editor gets the "." form back.
            const double value = roundDecimals(it.value(), 2);
            return role == Qt::EditRole ? formatAmount(value) : formatShownAmount(value);
        }
        return {};
    default:
        return {};
    }
}

QVariant TImportRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case colFile:
        return tr("File");
    case colLine:
        return tr("Line");
    case colDate:
        return tr("Date");
    case colKind:
        return tr("Kind");
    case colCoins:
        return tr("Coins");
    case colAmounts:
        return tr("Amounts");
    case colFee:
        return tr("Fee");
    case colMovements:
        return tr("Movements");
    case colStatus:
        return tr("Status");
    case colValue:
        return tr("Value (%1)").arg(money_);
    default:
        return {};
    }
}

Qt::ItemFlags TImportRowsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const TPreviewRow* r = row(index.row());
    if (r != nullptr && index.column() == colValue &&
        (r->status == TImportStatus::NeedsPrice || typed_.contains(r->key))) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

bool TImportRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const TPreviewRow* r = row(index.row());
    if (r == nullptr || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) {
        return false;
    }
    double v = 0;
    const QString text = value.toString().trimmed();
    if (!text.isEmpty()) {
        try {
            v = parseNumber(text);
        } catch (const TConversionError&) {
            return false;
        }
    }
    // The signal may replace the rows: send it after this call is done with them.
    const QString key = r->key;
    if (v > 0) {
        typed_.insert(key, v);
    } else {
        typed_.remove(key);
    }
    Q_EMIT dataChanged(index, index);
    Q_EMIT valueTyped(key, v);
    return true;
}
