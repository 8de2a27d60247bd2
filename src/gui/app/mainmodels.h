#pragma once

#include "engine/walletsummary.h"
#include "storage/history.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// The wallets grid: one row per wallet of the summary, then the totals row. The texts are
// made when the grid is filled; the grid never holds more than a few hundred rows.
class TWalletGridModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TWalletGridModel)
public:
    enum TColumn { colWallet, colBalance, colValue, colMarketPrice, colMarketValue, colProfit, colPk };
    static constexpr int ColumnCount = 7;
    using TRow = std::array<QString, ColumnCount>;

    explicit TWalletGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // The headers in the interface's language.
    static QStringList headers();
    static const QList<int>& columnWidths();

    // Replaces every row: one per wallet of the summary, then the totals row. Money reads
    // "12,50 €": "##0.00" with the locale's separators, then the currency symbol.
    void setSummary(const TWalletSummary& summary, const QString& symbol);
    // The market cells of every row in place, when the summary has the rows shown (same
    // wallets, same order); otherwise every row is replaced.
    void updateMarketCells(const TWalletSummary& summary, const QString& symbol);
    // The rows of the wallets `keys` names and the totals row in place, when the summary has the
    // rows shown (same wallets, same order); otherwise every row is replaced.
    void updateWalletRows(const TWalletSummary& summary, const QStringList& keys, const QString& symbol);
    // No row at all.
    void clear();
    // The text of a cell; empty outside the grid.
    QString cell(int row, int column) const;
    // The key of the wallet in a row; empty for the totals row and outside the grid.
    QString walletKey(int row) const;
    // The row of the wallet of that key; -1 when no row shows it.
    int findWallet(const QString& key) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // How a wallet row's market price is shown: a stale one grey, with a tooltip on its cells.
    struct TPriceNote {
        bool stale = false;
        QString tooltip;
    };
    static TRow rowOf(const TWalletSummaryLine& line, const QString& symbol);
    static TRow totalsOf(const TWalletSummary& summary, const QString& symbol);
    static TPriceNote noteOf(const TWalletSummaryLine& line, double now);
    // The rows show the summary's wallets, in its order, and the totals.
    bool showsWallets(const TWalletSummary& summary) const;

    std::vector<TRow> rows_;
    std::vector<TPriceNote> notes_;
};

// The lower grid: the selected wallet's history lines or its lots. It keeps the records and
// makes a cell's text only when the view asks for it, so a wallet with a hundred thousand
// history lines shows at once.
class TDetailGridModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDetailGridModel)
public:
    // Design: the headers the window starts with, before any view was filled.
    enum class TView { Design, Movements, Fifo };
    static constexpr int ColumnCount = 6;

    explicit TDetailGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // The view's headers in the interface's language.
    static QStringList headers(TView view);
    static const QList<int>& columnWidths(TView view);

    TView view() const { return view_; }
    // The header row only, with the headers of the view.
    void clear(TView view);
    // The Movements view: one row per history line, in list order.
    void setHistory(THistoryList lines, const QString& symbol);
    // The FIFO Values view: one row per lot, valued at the price of one coin that comes with
    // them; "----" without one.
    void setLots(TWalletLots lots, const QString& symbol);

    // The text of a cell; empty outside the grid.
    QString cell(int row, int column) const;
    // The id of the movement a row of the Movements view comes from; 0 outside the grid and in
    // the other views (no stored movement has id 0).
    int moveId(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString historyCell(const THistoryLine& line, int column) const;
    QString lotCell(const TFifo& lot, int column) const;

    TView view_ = TView::Design;
    THistoryList lines_;
    TFifoList lots_;
    std::optional<double> marketPrice_; // none: the lots have no market value
    QString symbol_;
};
