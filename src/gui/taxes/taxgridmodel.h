#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>

// A read-only table whose cells are produced when the view asks for them, so that a year
// with tens of thousands of sales shows at once.
class TTaxGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // The value of a cell for a role (display text, alignment, colour, tool tip, ...).
    using TCell = std::function<QVariant(int row, int column, int role)>;

    explicit TTaxGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void reset(const QStringList& headers, int rows, TCell cell);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList headers_;
    int rows_ = 0;
    TCell cell_;
};
