#include "mainmodels.h"

#include "app/format.h"

#include <utility>

// --- TWalletGridModel ---

const QStringList& TWalletGridModel::headers() {
    static const QStringList h = {
        QStringLiteral("Wallet"),      QStringLiteral("Balance"),      QStringLiteral("Value"),
        QStringLiteral("Market Prc."), QStringLiteral("Market value"), QStringLiteral("Profit"),
        QStringLiteral("PK")};
    return h;
}

const QList<int>& TWalletGridModel::columnWidths() {
    static const QList<int> w = {217, 155, 147, 140, 143, 132, 517};
    return w;
}

namespace {

QString moneyText(double x, const QString& symbol) {
    return formatLocal(x, QStringLiteral("##0.00")) + symbol;
}

} // namespace

void TWalletGridModel::setSummary(const TWalletSummary& summary, const QString& symbol) {
    std::vector<TRow> rows;
    rows.reserve(summary.lines.size() + 1);
    for (const TWalletSummaryLine& line : summary.lines) {
        TRow row;
        row[colWallet] = line.wallet_name;
        row[colBalance] = formatAmount(line.balance);
        row[colValue] = moneyText(line.value, symbol);
        if (line.hasMarketPrice) {
            row[colMarketPrice] = moneyText(line.marketPrice, symbol);
            row[colMarketValue] = moneyText(line.marketValue, symbol);
            row[colProfit] = moneyText(line.profit, symbol);
        } else {
            const QString none = QStringLiteral("----") + symbol;
            row[colMarketPrice] = none;
            row[colMarketValue] = none;
            row[colProfit] = none;
        }
        row[colPk] = line.wallet_pk;
        rows.push_back(std::move(row));
    }
    TRow totals;
    totals[colValue] = moneyText(summary.totalValue, symbol);
    totals[colMarketValue] = moneyText(summary.totalMarketValue, symbol);
    totals[colProfit] = moneyText(summary.totalProfit, symbol);
    rows.push_back(std::move(totals));

    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void TWalletGridModel::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

QString TWalletGridModel::cell(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= ColumnCount) {
        return {};
    }
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

int TWalletGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TWalletGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TWalletGridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.model() != this) {
        return {};
    }
    return cell(index.row(), index.column());
}

QVariant TWalletGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return headers().at(section);
}

// --- TDetailGridModel ---

const QStringList& TDetailGridModel::headers(TView view) {
    static const QStringList design = {QStringLiteral("Date/Time"), QStringLiteral("Action"),
                                       QStringLiteral("Amount"),    QStringLiteral("Balance"),
                                       QStringLiteral("Value"),     QString()};
    static const QStringList movements = {QStringLiteral("Date/Time"), QStringLiteral("Action"),
                                          QStringLiteral("Amount"),    QStringLiteral("Balance"),
                                          QStringLiteral("Value"),     QStringLiteral("Id")};
    static const QStringList fifo = {QStringLiteral("Id"),           QStringLiteral("Amount"),
                                     QStringLiteral("Value"),        QStringLiteral("Buy fee"),
                                     QStringLiteral("Market price"), QStringLiteral("Profit")};
    switch (view) {
    case TView::Movements:
        return movements;
    case TView::Fifo:
        return fifo;
    case TView::Design:
        break;
    }
    return design;
}

const QList<int>& TDetailGridModel::columnWidths(TView view) {
    static const QList<int> movements = {175, 600, 130, 130, 130, 130};
    static const QList<int> fifo = {75, 250, 175, 175, 175, 175};
    return view == TView::Fifo ? fifo : movements;
}

void TDetailGridModel::clear(TView view) {
    beginResetModel();
    view_ = view;
    lines_.Clear();
    lots_.Clear();
    marketPrice_ = 0;
    symbol_.clear();
    endResetModel();
}

void TDetailGridModel::setHistory(THistoryList lines, const QString& symbol) {
    beginResetModel();
    view_ = TView::Movements;
    lines_ = std::move(lines);
    lots_.Clear();
    marketPrice_ = 0;
    symbol_ = symbol;
    endResetModel();
}

void TDetailGridModel::setLots(TWalletLots lots, const QString& symbol) {
    beginResetModel();
    view_ = TView::Fifo;
    lines_.Clear();
    lots_ = std::move(lots.lots);
    marketPrice_ = lots.marketPrice;
    symbol_ = symbol;
    endResetModel();
}

QString TDetailGridModel::historyCell(const THistoryLine& line, int column) const {
    switch (column) {
    case 0:
        return line.DateTimeText();
    case 1:
        return line.hist_description;
    case 2:
        return formatAmount(line.hist_import);
    case 3:
        return formatAmount(line.hist_balance);
    case 4:
        return formatMoney(line.hist_value) + symbol_;
    case 5:
        return QString::number(line.hist_moveid);
    default:
        return {};
    }
}

QString TDetailGridModel::lotCell(const TFifo& lot, int column) const {
    // The symbol carries its own leading space, so money reads "12.50  €" here.
    const QString money = QStringLiteral(" ") + symbol_;
    switch (column) {
    case 0:
        return QString::number(lot.fifo_id);
    case 1:
        return formatAmount(lot.fifo_amount);
    case 2:
        return formatMoney(lot.fifo_value) + money;
    case 3:
        return formatMoney(lot.fifo_buyfee) + money;
    case 4: // the lot's market value, under the header "Market price"
        return formatMoney(lotMarketValue(lot, marketPrice_)) + money;
    case 5:
        return formatMoney(lotProfit(lot, marketPrice_)) + money;
    default:
        return {};
    }
}

QString TDetailGridModel::cell(int row, int column) const {
    if (view_ == TView::Movements) {
        if (const THistoryLine* line = lines_.Get(row)) {
            return historyCell(*line, column);
        }
    } else if (view_ == TView::Fifo) {
        if (const TFifo* lot = lots_.Get(row)) {
            return lotCell(*lot, column);
        }
    }
    return {};
}

int TDetailGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    switch (view_) {
    case TView::Movements:
        return lines_.Count();
    case TView::Fifo:
        return lots_.Count();
    case TView::Design:
        break;
    }
    return 0;
}

int TDetailGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TDetailGridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.model() != this) {
        return {};
    }
    return cell(index.row(), index.column());
}

QVariant TDetailGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return headers(view_).at(section);
}
