#pragma once

#include <QDialog>

#include <memory>

class QStandardItemModel;
class QSortFilterProxyModel;
class TBook;
struct TBookChange;

namespace Ui {
class TfJournal;
}

// "Changes": the journal of every change to the books (date, kind, description, whether it is
// undone), filtered by what the user types, with "Undo up to here" and "Redo".
class TfJournal final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfJournal)
public:
    explicit TfJournal(TBook& book, QWidget* parent = nullptr);
    ~TfJournal() override;

    // The journal entry of a row of the grid as shown (filtered), or 0.
    int entryIdAt(int row) const;

private:
    void reload();
    void updateButtons();
    void undoUpToSelected(); // "Undo up to here"
    void redoNext();         // "Redo"

    std::unique_ptr<Ui::TfJournal> ui;
    TBook& book_;
    QStandardItemModel* model_;
    QSortFilterProxyModel* filter_;
};
