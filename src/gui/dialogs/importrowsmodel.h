#pragma once

#include "importers/importer.h"

#include <QAbstractTableModel>

// Whether a deposit from outside is still a purchase at cost 0 of unknown date: what it becomes
// while the user has not said where its coins came from, or chose "cost not known" again.
bool countedAtZeroCost(const TPreviewRow& row, const QHash<QString, TDepositChoice>& choices);

// The rows of an import preview for a table view: what each row of the files is, the
// movements it becomes and its status. The "Value" cell of a trade that needs a money value
// takes the value the user types. A deposit from outside says so in its status, where the user
// is asked to choose where its coins came from.
class TImportRowsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn {
        colFile,
        colLine,
        colDate,
        colKind,
        colCoins,
        colAmounts,
        colFee,
        colMovements,
        colStatus,
        colValue,
        columnCount_
    };

    explicit TImportRowsModel(QObject* parent = nullptr);

    // Shows the rows of a preview; `typed` holds the values typed so far and `choices` where the
    // deposits from outside came from, by row key.
    void setPreview(const TImportPreview& preview, const QHash<QString, double>& typed,
                    const QHash<QString, TDepositChoice>& choices = {});
    const TPreviewRow* row(int index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

Q_SIGNALS:
    // The user typed the money value of a row (0 or less: took it away).
    void valueTyped(const QString& key, double value);

private:
    std::vector<TPreviewRow> rows_;
    QHash<QString, double> typed_;
    QHash<QString, TDepositChoice> choices_;
    QString money_;
};
