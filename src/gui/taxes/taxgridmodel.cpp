/*
 * Answers a view's questions about a flat table from a header list, a row count and a callback,
 * which reset swaps together between the model's reset signals.
 */
#include "taxgridmodel.h"

void TTaxGridModel::reset(const QStringList& headers, int rows, TCell cell) {
    beginResetModel();
    headers_ = headers;
    rows_ = rows;
    cell_ = std::move(cell);
    endResetModel();
}

int TTaxGridModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children here.
    return parent.isValid() ? 0 : rows_;
}

int TTaxGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant TTaxGridModel::data(const QModelIndex& index, int role) const {
    // Calling an empty std::function would throw, so a missing callback yields no value.
    if (!index.isValid() || index.row() >= rows_ || index.column() >= headers_.size() || !cell_) {
        return {};
    }
    return cell_(index.row(), index.column(), role);
}

QVariant TTaxGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= headers_.size()) {
        return {};
    }
    return headers_.at(section);
}
