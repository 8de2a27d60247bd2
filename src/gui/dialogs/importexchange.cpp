#include "importexchange.h"
#include "ui_importexchange.h"

#include "app/book.h"
#include "app/guard.h"
#include "app/messageboxes.h"
#include "app/screenfit.h"
#include "catalogstyle.h"
#include "importers/values.h"
#include "importrowsmodel.h"
#include "settings/config.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QSet>

#include <map>

std::function<QStringList(QWidget*)> TfImportExchange::chooseFiles = [](QWidget* parent) {
    return QFileDialog::getOpenFileNames(parent, QStringLiteral("Choose the history files of your exchanges"),
                                         QString(), QStringLiteral("CSV files (*.csv *.txt);;All files (*)"));
};

namespace {

void whiteText(QWidget* w) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(pal);
}

} // namespace

TfImportExchange::TfImportExchange(TBook& book, QWidget* parent)
    : QDialog(parent), book_(book), ui(std::make_unique<Ui::TfImportExchange>()) {
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    applyWindowColor(this, getConfig().colorBackground());
    for (QLabel* label : findChildren<QLabel*>()) {
        whiteText(label);
    }
    QPalette notes = ui->lblNotes->palette();
    notes.setColor(QPalette::WindowText, QColor(255, 214, 120));
    ui->lblNotes->setPalette(notes);
    ui->lblNotes->hide();
    // The notes and the totals quote what the files hold: never markup.
    ui->lblNotes->setTextFormat(Qt::PlainText);
    ui->lblTotals->setTextFormat(Qt::PlainText);

    ui->cmbFormat->addItem(QStringLiteral("the format its header shows"), QString());
    for (const QString& key : formatKeys()) {
        ui->cmbFormat->addItem(key, key);
    }

    ui->tblFiles->setColumnCount(3);
    ui->tblFiles->setHorizontalHeaderLabels(
        {QStringLiteral("File"), QStringLiteral("Format"), QStringLiteral("Rows")});
    ui->tblWallets->setColumnCount(3);
    ui->tblWallets->setHorizontalHeaderLabels(
        {QStringLiteral("Coin"), QStringLiteral("Exchange"), QStringLiteral("Kept in")});
    for (QTableWidget* grid : {ui->tblFiles, ui->tblWallets}) {
        applyCatalogGridStyle(grid, false);
        grid->verticalHeader()->hide();
        grid->horizontalHeader()->setStretchLastSection(true);
    }
    ui->tblFiles->setColumnWidth(0, 560);
    ui->tblFiles->setColumnWidth(1, 420);
    ui->tblWallets->setColumnWidth(0, 120);
    ui->tblWallets->setColumnWidth(1, 110);
    ui->tblWallets->verticalHeader()->setDefaultSectionSize(28);

    model_ = new TImportRowsModel(this);
    ui->tblRows->setModel(model_);
    applyCatalogGridStyle(ui->tblRows, false);
    ui->tblRows->verticalHeader()->hide();
    ui->tblRows->verticalHeader()->setDefaultSectionSize(22);
    // The movements take what the other columns leave; their whole text is in the tooltip.
    const int widths[] = {150, 40, 150, 80, 100, 170, 120, 0, 300, 100};
    for (int c = 0; c < TImportRowsModel::columnCount_; ++c) {
        ui->tblRows->setColumnWidth(c, widths[c]);
    }
    ui->tblRows->horizontalHeader()->setSectionResizeMode(TImportRowsModel::colMovements,
                                                          QHeaderView::Stretch);

    connect(ui->btnChooseFiles, &QPushButton::clicked, this, &TfImportExchange::btnChooseFilesClick);
    connect(ui->cmbFormat, &QComboBox::currentIndexChanged, this, &TfImportExchange::cmbFormatChange);
    connect(ui->btnImport, &QPushButton::clicked, this, &TfImportExchange::btnImportClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Queued: the model is rebuilt after the view is done writing the typed value.
    connect(model_, &TImportRowsModel::valueTyped, this, &TfImportExchange::valueTyped, Qt::QueuedConnection);
    connect(&book_, &TBook::changed, this, &TfImportExchange::bookChanged);
    options_.closeLookup = defaultCloseLookup(book_.db());
    refreshPreview();
}

TfImportExchange::~TfImportExchange() = default;

void TfImportExchange::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Larger than a small screen: it then opens maximized rather than reaching past the edges.
    fitToScreen(this);
}

void TfImportExchange::setFiles(const QStringList& files) {
    guarded(this, [this, &files] {
        const QString key = ui->cmbFormat->currentData().toString();
        TImportBatch batch = readImportFiles(files, key.isEmpty() ? std::nullopt : formatFromKey(key));
        batch_ = std::move(batch);
        files_ = files;
        options_.wallets.clear();
        options_.typedValues.clear();
        refreshPreview();
        fillFiles();
        fillWallets();
    });
}

void TfImportExchange::btnChooseFilesClick() {
    const QStringList files = chooseFiles(this);
    if (!files.isEmpty()) {
        setFiles(files);
    }
}

void TfImportExchange::cmbFormatChange() {
    if (!files_.isEmpty()) {
        setFiles(files_);
    }
}

// What is new, already imported, or to be registered depends on what is stored: an import, a
// wallet or a coin changed, or anything else, is shown at once. Prices alone change none of it.
void TfImportExchange::bookChanged(const TBookChange& change) {
    if (change.everything || change.walletRows || !change.wallets.isEmpty() || !change.coins.isEmpty() ||
        !change.movements.isEmpty()) {
        guarded(this, [this] {
            refreshPreview();
            fillWallets();
        });
    }
}

void TfImportExchange::refreshPreview() {
    preview_ = previewImport(book_.stores(), batch_, options_);
    model_->setPreview(preview_, options_.typedValues);
    const int movements = preview_.movementCount();
    ui->btnImport->setText(QStringLiteral("Import %1 movements").arg(movements));
    ui->btnImport->setEnabled(movements > 0);
    ui->lblNotes->setText(preview_.notes.join(QLatin1Char('\n')));
    ui->lblNotes->setVisible(!preview_.notes.isEmpty());
    showTotals();
}

void TfImportExchange::showTotals() {
    const int movements = preview_.movementCount();
    QStringList lines;
    lines << QStringLiteral(
                 "%1 rows: %2 new, %3 already imported, %4 skipped, %5 need a price; %6 movements.")
                 .arg(preview_.rows.size())
                 .arg(preview_.count(TImportStatus::New))
                 .arg(preview_.count(TImportStatus::AlreadyImported))
                 .arg(preview_.count(TImportStatus::Skipped))
                 .arg(preview_.count(TImportStatus::NeedsPrice))
                 .arg(movements);
    if (!preview_.newWallets.empty()) {
        QStringList keys;
        for (const TNewWallet& w : preview_.newWallets) {
            keys << w.key;
        }
        lines << QStringLiteral("Wallets to register: %1.").arg(keys.join(QStringLiteral(", ")));
    }
    if (!preview_.newCoins.empty()) {
        QStringList coins;
        for (const TNewCoin& c : preview_.newCoins) {
            coins << c.symbol;
        }
        lines << QStringLiteral("Coins to add to the catalog: %1.").arg(coins.join(QStringLiteral(", ")));
    }
    if (preview_.count(TImportStatus::NeedsPrice) > 0) {
        lines << QStringLiteral(
            "A trade that needs a price waits until you type its money value in the last column.");
    }
    if (imported_ > 0) {
        lines << QStringLiteral("Imported so far: %1 movements.").arg(imported_);
    }
    ui->lblTotals->setText(lines.join(QLatin1Char('\n')));
}

void TfImportExchange::fillFiles() {
    ui->tblFiles->setRowCount(static_cast<int>(batch_.files.size()));
    for (int i = 0; i < static_cast<int>(batch_.files.size()); ++i) {
        const TImportFile& f = batch_.files[static_cast<size_t>(i)];
        auto* name = new QTableWidgetItem(QFileInfo(f.name).fileName());
        name->setToolTip(f.name);
        ui->tblFiles->setItem(i, 0, name);
        ui->tblFiles->setItem(i, 1, new QTableWidgetItem(f.formatName));
        ui->tblFiles->setItem(i, 2, new QTableWidgetItem(QString::number(f.rows)));
    }
}

// One line per coin and exchange the rows hold, with the wallets the coin can be kept in.
void TfImportExchange::fillWallets() {
    std::map<std::pair<QString, QString>, bool> places; // (exchange, symbol)
    for (const TSourceRow& row : batch_.rows) {
        if (row.kind == TSourceRow::Skipped) {
            continue;
        }
        for (const QString& symbol : {row.give.symbol, row.get.symbol}) {
            if (!symbol.isEmpty() && symbol != preview_.money) {
                places[{row.exchange, symbol}] = true;
            }
        }
        for (const TAmount& fee : row.fees) {
            if (fee.symbol != preview_.money) {
                places[{row.exchange, fee.symbol}] = true;
            }
        }
    }
    QHash<int, QString> symbols;
    for (const auto& c : book_.cryptos().List()) {
        symbols.insert(c->crypto_id, normalizeSymbol(c->crypto_short));
    }
    const TWalletList wallets = book_.wallets().List();

    ui->tblWallets->setRowCount(0);
    ui->tblWallets->setRowCount(static_cast<int>(places.size()));
    int r = 0;
    for (const auto& [place, used] : places) {
        const auto& [exchange, symbol] = place;
        const QString own = exchange + QLatin1Char(':') + symbol;
        auto* coin = new QTableWidgetItem(symbol);
        coin->setData(Qt::UserRole, own);
        ui->tblWallets->setItem(r, 0, coin);
        ui->tblWallets->setItem(r, 1, new QTableWidgetItem(exchangeTitle(exchange)));
        auto* choice = new QComboBox;
        choice->setObjectName(QStringLiteral("cmbWallet_") + own);
        bool registered = false;
        for (const auto& w : wallets) {
            registered = registered || w->wallet_pk == own;
        }
        choice->addItem(registered ? own : QStringLiteral("%1 (a new wallet)").arg(own), QString());
        for (const auto& w : wallets) {
            if (w->wallet_pk != own && symbols.value(w->wallet_crypto) == symbol) {
                choice->addItem(QStringLiteral("%1 (%2)").arg(w->wallet_name, w->wallet_pk), w->wallet_pk);
            }
        }
        connect(choice, &QComboBox::currentIndexChanged, this, [this, r] { walletChange(r); });
        ui->tblWallets->setCellWidget(r, 2, choice);
        ++r;
    }
}

void TfImportExchange::walletChange(int row) {
    auto* choice = qobject_cast<QComboBox*>(ui->tblWallets->cellWidget(row, 2));
    const QString own = ui->tblWallets->item(row, 0)->data(Qt::UserRole).toString();
    const QString key = choice != nullptr ? choice->currentData().toString() : QString();
    if (key.isEmpty()) {
        options_.wallets.remove(own);
    } else {
        options_.wallets.insert(own, key);
    }
    if (!guarded(this, [this] { refreshPreview(); })) {
        options_.wallets.remove(own);
        const QSignalBlocker blocker(choice);
        choice->setCurrentIndex(0);
        guarded(this, [this] { refreshPreview(); });
    }
}

void TfImportExchange::valueTyped(const QString& key, double value) {
    if (value > 0) {
        options_.typedValues.insert(key, value);
    } else {
        options_.typedValues.remove(key);
    }
    guarded(this, [this] { refreshPreview(); });
}

void TfImportExchange::btnImportClick() {
    guarded(this, [this] {
        if (preview_.movementCount() == 0) {
            return;
        }
        if (!preview_.newCoins.empty()) {
            QStringList coins;
            for (const TNewCoin& c : preview_.newCoins) {
                coins << QStringLiteral("%1 (%2)").arg(c.name, c.symbol);
            }
            const auto answer = askUser(
                this, {QMessageBox::Question, windowTitle(),
                       QStringLiteral("These coins are not in the catalog: %1.\n\nAdd them to the catalog "
                                      "and import?")
                           .arg(coins.join(QStringLiteral(", "))),
                       QMessageBox::Yes | QMessageBox::No});
            if (answer != QMessageBox::Yes) {
                return;
            }
        }
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            // The book announces the import, and the preview is built again then: the book is
            // given a copy of it.
            const TImportPreview toStore = preview_;
            imported_ += book_.importExchangeRows(toStore).movements;
        } catch (...) {
            QGuiApplication::restoreOverrideCursor();
            refreshPreview();
            throw;
        }
        QGuiApplication::restoreOverrideCursor();
        // The movements imported so far count this import too.
        showTotals();
    });
}

int showImportExchangeWindow(TBook& book, QWidget* parent) {
    TfImportExchange window(book, parent);
    window.exec();
    return window.importedMovements();
}
