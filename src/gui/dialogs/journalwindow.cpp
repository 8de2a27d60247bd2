#include "journalwindow.h"

#include "ui_journalwindow.h"

#include "app/book.h"
#include "app/datetime.h"
#include "app/guard.h"
#include "app/journaltext.h"
#include "catalogstyle.h"
#include "settings/config.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

namespace {

enum TColumn { DateColumn, KindColumn, DescriptionColumn, StateColumn };

// The kinds of change the journal stores, as the grid shows them; what is stored stays as it is.
[[maybe_unused]] constexpr const char* kKindNames[] = {
    QT_TRANSLATE_NOOP("TfJournal", "movement"),        QT_TRANSLATE_NOOP("TfJournal", "coin"),
    QT_TRANSLATE_NOOP("TfJournal", "wallet"),          QT_TRANSLATE_NOOP("TfJournal", "import"),
    QT_TRANSLATE_NOOP("TfJournal", "exchange import"), QT_TRANSLATE_NOOP("TfJournal", "clear"),
    QT_TRANSLATE_NOOP("TfJournal", "tax settings"),    QT_TRANSLATE_NOOP("TfJournal", "restore")};

} // namespace

TfJournal::TfJournal(TBook& book, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfJournal>()), book_(book),
      model_(new QStandardItemModel(this)), filter_(new QSortFilterProxyModel(this)) {
    ui->setupUi(this);
    applyWindowColor(this, getConfig().colorBackground());
    whiteLabels({ui->labelFilter, ui->labelStatus});
    model_->setHorizontalHeaderLabels({tr("Date"), tr("Kind"), tr("Change"), tr("State")});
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
    const QString undoneText = tr("undone");
    for (const TJournalEntry& e : book_.journal()) {
        // The kind and the description in the interface's words; a kind the list above does not
        // know is shown as stored.
        QList<QStandardItem*> row = {
            new QStandardItem(dayCountToDateTime(e.datetime).toString(tr("yyyy-MM-dd HH:mm:ss"))),
            new QStandardItem(tr(e.kind.toUtf8().constData())),
            new QStandardItem(journalDescriptionText(e.description)),
            new QStandardItem(e.undone ? undoneText : QString())};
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
    ui->btnUndoUpTo->setToolTip(canUndo ? tr("Undo this change and every one after it")
                                        : tr("Choose a change that is in effect"));
    const std::optional<TJournalEntry> next = book_.nextRedo();
    ui->btnRedo->setEnabled(next.has_value());
    ui->btnRedo->setToolTip(next ? tr("Redo: %1").arg(journalDescriptionText(next->description))
                                 : tr("Nothing to redo"));
    int undone = 0;
    for (int r = 0; r < model_->rowCount(); ++r) {
        undone += model_->item(r, StateColumn)->text().isEmpty() ? 0 : 1;
    }
    ui->labelStatus->setText(
        tr("%1 changes, %2 undone").arg(QString::number(model_->rowCount()), QString::number(undone)));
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
