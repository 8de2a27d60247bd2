/*
 * Feeds the main window's two grids with text. TWalletGridModel keeps finished cell texts in rows_
 * and price notes in notes_, two lists of equal length whose last entry belongs to the totals row.
 * setSummary() rebuilds both under a model reset, while the two update methods change cells in
 * place and fall back to setSummary() when the wallets shown differ from the summary's.
 * TDetailGridModel instead keeps the history lines or lots themselves and formats a cell when it
 * is asked for, with view_ deciding which list, headers and columns apply.
 */
#include "mainmodels.h"

#include "app/datetime.h"
#include "app/format.h"
#include "engine/descriptions.h"
#include "prices/marketprices.h"

#include <QColor>
#include <QCoreApplication>

#include <algorithm>
#include <utility>

// --- TWalletGridModel ---

namespace {

// Indexed by column number, so the order must follow the model's columns. The texts are only
// marked for translation here; headers() and headerData() translate them at each call.
const char* const walletHeaders[TWalletGridModel::ColumnCount] = {
    QT_TRANSLATE_NOOP("TWalletGridModel", "Wallet"),
    QT_TRANSLATE_NOOP("TWalletGridModel", "Balance"),
    QT_TRANSLATE_NOOP("TWalletGridModel", "Value"),
    QT_TRANSLATE_NOOP("TWalletGridModel", "Market Prc."),
    QT_TRANSLATE_NOOP("TWalletGridModel", "Market value"),
    QT_TRANSLATE_NOOP("TWalletGridModel", "Profit"),
    QT_TRANSLATE_NOOP("TWalletGridModel", "PK")};

} // namespace

QStringList TWalletGridModel::headers() {
    QStringList h;
    for (const char* text : walletHeaders) {
        h << QCoreApplication::translate("TWalletGridModel", text);
    }
    return h;
}

const QList<int>& TWalletGridModel::columnWidths() {
    static const QList<int> w = {217, 155, 147, 140, 143, 132, 517};
    return w;
}

namespace {

// Puts nothing between number and symbol; any space has to come with the symbol.
QString moneyText(double x, const QString& symbol) {
    return formatLocalMoney(x) + symbol;
}

} // namespace

// Formats a wallet's cells once, when its data changes, so painting only reads text. Without a
// market price, market value and profit show dashes too, which keeps an unknown figure apart from
// a real zero.
TWalletGridModel::TRow TWalletGridModel::rowOf(const TWalletSummaryLine& line, const QString& symbol) {
    TRow row;
    row[colWallet] = line.wallet_name;
    row[colBalance] = formatShownAmount(line.balance);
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
    return row;
}

// Fills only the three sums. The other cells stay empty, and the empty key cell is what tells this
// row from a wallet.
TWalletGridModel::TRow TWalletGridModel::totalsOf(const TWalletSummary& summary, const QString& symbol) {
    TRow totals;
    totals[colValue] = moneyText(summary.totalValue, symbol);
    // Wallets but not one price: a market value of 0 would read as a loss of everything.
    const bool priced = summary.lines.empty() ||
                        std::any_of(summary.lines.begin(), summary.lines.end(),
                                    [](const TWalletSummaryLine& line) { return line.hasMarketPrice; });
    // One priced wallet is enough to show the sums; dashes appear only when there are wallets and
    // none has a price. An empty list shows its sums as money.
    totals[colMarketValue] =
        priced ? moneyText(summary.totalMarketValue, symbol) : QStringLiteral("----") + symbol;
    totals[colProfit] = priced ? moneyText(summary.totalProfit, symbol) : QStringLiteral("----") + symbol;
    return totals;
}

// Decides how the market cells look: no note where they show dashes, a grey one where no price has
// been received, otherwise source and age, grey once the price is stale. The caller passes the
// time so that all rows of one refill are judged at the same moment.
TWalletGridModel::TPriceNote TWalletGridModel::noteOf(const TWalletSummaryLine& line, double now) {
    if (!line.hasMarketPrice) {
        return {};
    }
    if (!line.priceReceived) {
        return {true, tr("No market price received yet")};
    }
    return {line.priceStale(now),
            tr("Price from %1, %2 old").arg(line.priceSource, priceAgeText(line.pricedate, now))};
}

// Builds the new lists before the reset begins, so an exception while formatting leaves the model
// as it was. Three wallets give four rows. A reset makes the views drop their selection, so the
// caller has to restore it.
void TWalletGridModel::setSummary(const TWalletSummary& summary, const QString& symbol) {
    const double now = nowDayCount();
    std::vector<TRow> rows;
    std::vector<TPriceNote> notes;
    rows.reserve(summary.lines.size() + 1);
    for (const TWalletSummaryLine& line : summary.lines) {
        rows.push_back(rowOf(line, symbol));
        notes.push_back(noteOf(line, now));
    }
    rows.push_back(totalsOf(summary, symbol));
    // The totals row gets an empty note to keep notes_ as long as rows_.
    notes.emplace_back();

    beginResetModel();
    rows_ = std::move(rows);
    notes_ = std::move(notes);
    endResetModel();
}

// True when the rows hold the summary's wallets in the same order, followed by the totals. That
// lets the update methods use one index for both lists. After clear() it is false even for an
// empty summary, as 0 rows are not 0 + 1, so rows_.back() is valid wherever this check has passed.
bool TWalletGridModel::showsWallets(const TWalletSummary& summary) const {
    if (rows_.size() != summary.lines.size() + 1) {
        return false;
    }
    for (size_t i = 0; i < summary.lines.size(); ++i) {
        if (rows_[i][colPk] != summary.lines[i].wallet_pk) {
            return false;
        }
    }
    return true;
}

// Brings new prices in without a reset, so selection and scroll position survive. Balance and
// value cells are left alone, even if the summary holds newer ones.
void TWalletGridModel::updateMarketCells(const TWalletSummary& summary, const QString& symbol) {
    if (!showsWallets(summary)) {
        setSummary(summary, symbol);
        return;
    }
    const double now = nowDayCount();
    // The bound is inclusive: the step past the last wallet handles the totals row.
    for (size_t i = 0; i <= summary.lines.size(); ++i) {
        const TRow row =
            i < summary.lines.size() ? rowOf(summary.lines[i], symbol) : totalsOf(summary, symbol);
        for (const int column : {colMarketPrice, colMarketValue, colProfit}) {
            rows_[i][static_cast<size_t>(column)] = row[static_cast<size_t>(column)];
        }
        notes_[i] = i < summary.lines.size() ? noteOf(summary.lines[i], now) : TPriceNote{};
    }
    // One rectangle covers the three columns, which must therefore stay side by side. No roles are
    // named, so tooltips and text colour count as changed too.
    Q_EMIT dataChanged(index(0, colMarketPrice), index(static_cast<int>(rows_.size()) - 1, colProfit));
}

// Replaces whole rows, but only those of the wallets in `keys`; a key that is not in the summary
// is ignored. With three wallets and the second one changed, rows 1 and 3 are announced: that
// wallet and the totals, which any wallet can alter.
void TWalletGridModel::updateWalletRows(const TWalletSummary& summary, const QStringList& keys,
                                        const QString& symbol) {
    if (!showsWallets(summary)) {
        setSummary(summary, symbol);
        return;
    }
    const double now = nowDayCount();
    const auto changed = [this](size_t row) {
        Q_EMIT dataChanged(index(static_cast<int>(row), 0), index(static_cast<int>(row), ColumnCount - 1));
    };
    for (size_t i = 0; i < summary.lines.size(); ++i) {
        if (keys.contains(summary.lines[i].wallet_pk)) {
            rows_[i] = rowOf(summary.lines[i], symbol);
            notes_[i] = noteOf(summary.lines[i], now);
            changed(i);
        }
    }
    rows_.back() = totalsOf(summary, symbol);
    changed(rows_.size() - 1);
}

// Leaves no rows at all, not even the totals; the next update therefore goes through setSummary().
void TWalletGridModel::clear() {
    beginResetModel();
    rows_.clear();
    notes_.clear();
    endResetModel();
}

// Rows count from 0 without the header. Anything out of range yields an empty text, so callers may
// pass -1 for "no row".
QString TWalletGridModel::cell(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= ColumnCount) {
        return {};
    }
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

QString TWalletGridModel::walletKey(int row) const {
    // The totals row's key cell is empty, as no wallet's key is.
    return cell(row, colPk);
}

// Returns the model row or -1. An empty key is turned away first because it belongs to no wallet.
int TWalletGridModel::findWallet(const QString& key) const {
    if (key.isEmpty()) {
        return -1;
    }
    // Stops before the totals row. Writing r + 1 on the left avoids size() - 1, which would wrap
    // around to a huge number when there are no rows.
    for (size_t r = 0; r + 1 < rows_.size(); ++r) {
        if (rows_[r][colPk] == key) {
            return static_cast<int>(r);
        }
    }
    return -1;
}

// A table has no child rows, so a valid parent must report 0; columnCount() does the same.
int TWalletGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TWalletGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// Text is served for every cell; tooltip and grey colour come from notes_ and apply only to the
// columns from market price to profit.
QVariant TWalletGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.model() != this) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return cell(index.row(), index.column());
    }
    const bool marketCell = index.column() >= colMarketPrice && index.column() <= colProfit;
    const auto row = static_cast<size_t>(index.row());
    if (!marketCell || row >= notes_.size()) {
        return {};
    }
    if (role == Qt::ToolTipRole && !notes_[row].tooltip.isEmpty()) {
        return notes_[row].tooltip;
    }
    if (role == Qt::ForegroundRole && notes_[row].stale) {
        return QColor(Qt::gray);
    }
    return {};
}

// Row headers and other roles go to the base class; the range check protects the array access
// below.
QVariant TWalletGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return QCoreApplication::translate("TWalletGridModel", walletHeaders[section]);
}

// --- TDetailGridModel ---

namespace {

using TDetailHeaders = const char* const[TDetailGridModel::ColumnCount];

// The view's header texts, to be translated where shown; the design's last column has none.
TDetailHeaders& detailHeaders(TDetailGridModel::TView view) {
    // Static, because the function returns a reference to the array.
    static TDetailHeaders design = {
        QT_TRANSLATE_NOOP("TDetailGridModel", "Date/Time"), QT_TRANSLATE_NOOP("TDetailGridModel", "Action"),
        QT_TRANSLATE_NOOP("TDetailGridModel", "Amount"),    QT_TRANSLATE_NOOP("TDetailGridModel", "Balance"),
        QT_TRANSLATE_NOOP("TDetailGridModel", "Value"),     nullptr};
    static TDetailHeaders movements = {
        QT_TRANSLATE_NOOP("TDetailGridModel", "Date/Time"), QT_TRANSLATE_NOOP("TDetailGridModel", "Action"),
        QT_TRANSLATE_NOOP("TDetailGridModel", "Amount"),    QT_TRANSLATE_NOOP("TDetailGridModel", "Balance"),
        QT_TRANSLATE_NOOP("TDetailGridModel", "Value"),     QT_TRANSLATE_NOOP("TDetailGridModel", "Id")};
    static TDetailHeaders fifo = {QT_TRANSLATE_NOOP("TDetailGridModel", "Id"),
                                  QT_TRANSLATE_NOOP("TDetailGridModel", "Amount"),
                                  QT_TRANSLATE_NOOP("TDetailGridModel", "Value"),
                                  QT_TRANSLATE_NOOP("TDetailGridModel", "Buy fee"),
                                  QT_TRANSLATE_NOOP("TDetailGridModel", "Market price"),
                                  QT_TRANSLATE_NOOP("TDetailGridModel", "Profit")};
    switch (view) {
    case TDetailGridModel::TView::Movements:
        return movements;
    case TDetailGridModel::TView::Fifo:
        return fifo;
    case TDetailGridModel::TView::Design:
        break;
    }
    return design;
}

// `section` must lie within the columns, as the array is read unchecked; headers() and
// headerData() see to that.
QString detailHeader(TDetailGridModel::TView view, int section) {
    const char* text = detailHeaders(view)[section];
    return text != nullptr ? QCoreApplication::translate("TDetailGridModel", text) : QString();
}

} // namespace

QStringList TDetailGridModel::headers(TView view) {
    QStringList h;
    for (int section = 0; section < ColumnCount; ++section) {
        h << detailHeader(view, section);
    }
    return h;
}

// The empty design view shares the widths of the movements view.
const QList<int>& TDetailGridModel::columnWidths(TView view) {
    static const QList<int> movements = {175, 600, 130, 130, 130, 130};
    static const QList<int> fifo = {75, 250, 175, 175, 175, 175};
    return view == TView::Fifo ? fifo : movements;
}

// Empties the grid but keeps the headers of the given view, so the user sees which list is empty.
void TDetailGridModel::clear(TView view) {
    beginResetModel();
    view_ = view;
    lines_.Clear();
    lots_.Clear();
    marketPrice_.reset();
    symbol_.clear();
    endResetModel();
}

// Takes over the lines and empties the lots, so one list at most is filled. A full reset is needed
// because headers and the meaning of the columns may change along with the rows.
void TDetailGridModel::setHistory(THistoryList lines, const QString& symbol) {
    beginResetModel();
    view_ = TView::Movements;
    lines_ = std::move(lines);
    lots_.Clear();
    marketPrice_.reset();
    symbol_ = symbol;
    endResetModel();
}

void TDetailGridModel::setLots(TWalletLots lots, const QString& symbol) {
    beginResetModel();
    view_ = TView::Fifo;
    lines_.Clear();
    lots_ = std::move(lots.lots);
    // An absent price is kept as nullopt rather than 0, so that lotCell() can show dashes instead
    // of a total loss.
    marketPrice_ = lots.hasMarketPrice ? std::optional<double>(lots.marketPrice) : std::nullopt;
    symbol_ = symbol;
    endResetModel();
}

// The column numbers must match the "movements" headers in detailHeaders().
QString TDetailGridModel::historyCell(const THistoryLine& line, int column) const {
    switch (column) {
    case 0:
        return line.DateTimeText();
    case 1:
        return historyDescriptionText(line.hist_description);
    case 2:
        return formatShownAmount(line.hist_import);
    case 3:
        return formatShownAmount(line.hist_balance);
    case 4:
        return formatLocalMoney(line.hist_value) + symbol_;
    case 5:
        return QString::number(line.hist_moveid);
    default:
        return {};
    }
}

// Market value and profit are worked out at each call from the lot and the price setLots() stored,
// so no computed figure has to be kept in step. The column numbers must match the "fifo" headers.
QString TDetailGridModel::lotCell(const TFifo& lot, int column) const {
    // The symbol carries its own leading space, so money reads "12,50  €" here in Spanish.
    const QString money = QStringLiteral(" ") + symbol_;
    switch (column) {
    case 0:
        return QString::number(lot.fifo_id);
    case 1:
        return formatShownAmount(lot.fifo_amount);
    case 2:
        return formatLocalMoney(lot.fifo_value) + money;
    case 3:
        return formatLocalMoney(lot.fifo_buyfee) + money;
    case 4: // the lot's market value, under the header "Market price"
        return (marketPrice_ ? formatLocalMoney(lotMarketValue(lot, *marketPrice_))
                             : QStringLiteral("----")) +
               money;
    case 5:
        return (marketPrice_ ? formatLocalMoney(lotProfit(lot, *marketPrice_)) : QStringLiteral("----")) +
               money;
    default:
        return {};
    }
}

// Leaves the row check to Get(), whose null pointer becomes an empty text, and the column check to
// the default branches of the two cell functions.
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

// Returns 0 for "no movement": in the lots view, whose Id column holds lot numbers instead, and
// for a row without a line.
int TDetailGridModel::moveId(int row) const {
    if (view_ != TView::Movements) {
        return 0;
    }
    const THistoryLine* line = lines_.Get(row);
    return line != nullptr ? line->hist_moveid : 0;
}

int TDetailGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    // Counts the list of the current view only; the design view has headers but no rows.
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

// Answers for text alone; colours, alignment and tooltips stay at the view's defaults.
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
    // Depends on view_, so the same section reads "Id" in one view and "Date/Time" in another.
    return detailHeader(view_, section);
}
