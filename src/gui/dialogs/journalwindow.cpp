#include "journalwindow.h"

#include "ui_journalwindow.h"

#include "app/book.h"
#include "app/datetime.h"
#include "app/guard.h"
#include "catalogstyle.h"
#include "settings/config.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

namespace {

enum TColumn { DateColumn, KindColumn, DescriptionColumn, StateColumn };

} // namespace

TfJournal::TfJournal(TBook& book, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfJournal>()), book_(book),
      model_(new QStandardItemModel(this)), filter_(new QSortFilterProxyModel(this)) {
    ui->setupUi(this);
    applyWindowColor(this, getConfig().colorBackground());
    whiteLabels({ui->labelFilter, ui->labelStatus});
    model_->setHorizontalHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("Kind"), QStringLiteral("Change"), QStringLiteral("State")});
    filter_->setSourceModel(model_);
    filter_->setFilterKeyColumn(-1);
    filter_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    ui->gridJournal->setModel(filter_);
    applyCatalogGridStyle(ui->gridJournal, true);
    ui->gridJournal->verticalHeader()->hide();
    ui->gridJournal->horizontalHeader()->setSectionResizeMode(DescriptionColumn, QHeaderView::Stretch);

    connect(ui->editFilter, &QLineEdit::textChanged, this, [this](const QString& text) {
        filter_->setFilterFixedString(text);
        updateButtons();
    });
    connect(ui->gridJournal->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateButtons(); });
    connect(ui->btnUndoUpTo, &QPushButton::clicked, this, [this] { undoUpToSelected(); });
    connect(ui->btnRedo, &QPushButton::clicked, this, [this] { redoNext(); });
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(&book_, &TBook::changed, this, [this](const TBookChange& change) {
        if (change.journal) {
            reload();
        }
    });
    reload();
}

TfJournal::~TfJournal() = default;

void TfJournal::reload() {
    const int selected = entryIdAt(ui->gridJournal->currentIndex().row());
    model_->removeRows(0, model_->rowCount());
    for (const TJournalEntry& e : book_.journal()) {
        QList<QStandardItem*> row = {
            new QStandardItem(dayCountToDateTime(e.datetime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
            new QStandardItem(e.kind), new QStandardItem(e.description),
            new QStandardItem(e.undone ? QStringLiteral("undone") : QString())};
        row.front()->setData(e.id, Qt::UserRole);
        if (e.undone) {
            for (QStandardItem* item : row) {
                item->setForeground(QColor(0xa0, 0xa0, 0xa0));
            }
        }
        model_->appendRow(row);
    }
    ui->gridJournal->resizeColumnToContents(DateColumn);
    ui->gridJournal->resizeColumnToContents(KindColumn);
    // the newest change is the one to look at first
    for (int r = filter_->rowCount() - 1; r >= 0; --r) {
        if (selected == 0 || entryIdAt(r) == selected) {
            ui->gridJournal->selectRow(r);
            break;
        }
    }
    ui->gridJournal->scrollToBottom();
    updateButtons();
}

int TfJournal::entryIdAt(int row) const {
    if (row < 0 || row >= filter_->rowCount()) {
        return 0;
    }
    return filter_->data(filter_->index(row, DateColumn), Qt::UserRole).toInt();
}

void TfJournal::updateButtons() {
    const int row = ui->gridJournal->currentIndex().row();
    const int id = entryIdAt(row);
    const bool inEffect = id > 0 && filter_->data(filter_->index(row, StateColumn)).toString().isEmpty();
    const bool canUndo = inEffect && book_.nextUndo().has_value();
    ui->btnUndoUpTo->setEnabled(canUndo);
    ui->btnUndoUpTo->setToolTip(canUndo ? QStringLiteral("Undo this change and every one after it")
                                        : QStringLiteral("Choose a change that is in effect"));
    const std::optional<TJournalEntry> next = book_.nextRedo();
    ui->btnRedo->setEnabled(next.has_value());
    ui->btnRedo->setToolTip(next ? QStringLiteral("Redo: ") + next->description
                                 : QStringLiteral("Nothing to redo"));
    int undone = 0;
    for (int r = 0; r < model_->rowCount(); ++r) {
        undone += model_->item(r, StateColumn)->text().isEmpty() ? 0 : 1;
    }
    ui->labelStatus->setText(QStringLiteral("%1 changes, %2 undone").arg(model_->rowCount()).arg(undone));
}

// "Undo up to here"
void TfJournal::undoUpToSelected() {
    guarded(this, [this] {
        const int id = entryIdAt(ui->gridJournal->currentIndex().row());
        if (id > 0) {
            book_.undoUpTo(id);
        }
    });
}

// "Redo"
void TfJournal::redoNext() {
    guarded(this, [this] { book_.redo(); });
}
