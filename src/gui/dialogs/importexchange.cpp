#include "importexchange.h"
#include "ui_importexchange.h"

#include "app/book.h"
#include "app/datetime.h"
#include "app/errors.h"
#include "app/format.h"
#include "app/guard.h"
#include "app/messageboxes.h"
#include "app/screenfit.h"
#include "catalogstyle.h"
#include "importers/values.h"
#include "importrowsmodel.h"
#include "settings/config.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSet>
#include <QStandardItemModel>

#include <map>
#include <optional>
#include <utility>

std::function<QStringList(QWidget*)> TfImportExchange::chooseFiles = [](QWidget* parent) {
    return QFileDialog::getOpenFileNames(
        parent, TfImportExchange::tr("Choose the history files of your exchanges"), QString(),
        TfImportExchange::tr("CSV files (*.csv *.txt);;All files (*)"));
};

namespace {

void whiteText(QWidget* w) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(pal);
}

// "Where did it come from?": what a deposit of coins that no withdrawal in the files explains
// becomes. The choice is checked by the preview made with it (a purchase dated after the
// deposit is refused there, naming the row), not here.
class TfDepositOrigin final : public QDialog {
public:
    enum TOrigin { originZeroCost, originBought, originWallet, originSavings, originGeneral, originSkip };

    // `wallets`: the registered wallets of the coin, as (key, what the user reads).
    TfDepositOrigin(const TPreviewRow& row, const TDepositChoice& current, const QString& money,
                    const QList<std::pair<QString, QString>>& wallets, QWidget* parent)
        : QDialog(parent) {
        setObjectName(QStringLiteral("TfDepositOrigin"));
        setWindowTitle(TfImportExchange::tr("Where did it come from?"));
        setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
        applyWindowColor(this, getConfig().colorBackground());
        arrived_ = dayCountToDateTime(row.datetime);
        arrived_.setTime(QTime(arrived_.time().hour(), arrived_.time().minute(), arrived_.time().second()));

        auto* form = new QFormLayout(this);
        // One call fills every place: a "%1" in a file's name stays as it is.
        auto* what = new QLabel(TfImportExchange::tr("The %1 deposited at %2 on %3 (%4, line %5).")
                                    .arg(row.symbol, exchangeTitle(row.exchange),
                                         arrived_.toString(TfImportExchange::tr("yyyy-MM-dd hh:mm:ss")),
                                         QFileInfo(row.file).fileName(), QString::number(row.line)));
        what->setTextFormat(Qt::PlainText);
        what->setWordWrap(true);
        form->addRow(what);

        cmbOrigin_ = new QComboBox;
        cmbOrigin_->setObjectName(QStringLiteral("cmbOrigin"));
        cmbOrigin_->addItems({TfImportExchange::tr("Bought elsewhere, cost not known"),
                              TfImportExchange::tr("Bought elsewhere…"),
                              TfImportExchange::tr("From my wallet…"),
                              TfImportExchange::tr("Received as income (savings base)"),
                              TfImportExchange::tr("Received as income (general base)"),
                              TfImportExchange::tr("Leave it out")});
        form->addRow(TfImportExchange::tr("The coins were"), cmbOrigin_);

        dtBoughtAt_ = new QDateTimeEdit;
        dtBoughtAt_->setObjectName(QStringLiteral("dtBoughtAt"));
        dtBoughtAt_->setDisplayFormat(TfImportExchange::tr("yyyy-MM-dd hh:mm:ss"));
        dtBoughtAt_->setCalendarPopup(true);
        dtBoughtAt_->setDateTime(current.boughtAt.isValid() ? current.boughtAt : arrived_);
        form->addRow(TfImportExchange::tr("Bought on"), dtBoughtAt_);
        edtCost_ = new QLineEdit;
        edtCost_->setObjectName(QStringLiteral("edtCost"));
        if (current.cost > 0) {
            edtCost_->setText(formatAmount(roundDecimals(current.cost, 2)));
        }
        form->addRow(TfImportExchange::tr("Cost (%1)").arg(money), edtCost_);

        cmbFromWallet_ = new QComboBox;
        cmbFromWallet_->setObjectName(QStringLiteral("cmbFromWallet"));
        for (const auto& [key, title] : wallets) {
            cmbFromWallet_->addItem(title, key);
        }
        form->addRow(TfImportExchange::tr("From the wallet"), cmbFromWallet_);
        if (wallets.isEmpty()) {
            // No wallet of the coin is registered: there is nothing to send it from.
            if (auto* items = qobject_cast<QStandardItemModel*>(cmbOrigin_->model())) {
                items->item(originWallet)->setEnabled(false);
            }
        }

        for (QLabel* label : findChildren<QLabel*>()) {
            whiteText(label);
        }
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        form->addRow(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &TfDepositOrigin::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(cmbOrigin_, &QComboBox::currentIndexChanged, this, [this] { originChange(); });

        cmbOrigin_->setCurrentIndex(originOf(current));
        if (current.kind == TDepositChoice::FromWallet) {
            cmbFromWallet_->setCurrentIndex(std::max(0, cmbFromWallet_->findData(current.wallet)));
        }
        originChange();
        resize(520, sizeHint().height());
    }

    TDepositChoice choice() const {
        TDepositChoice c;
        switch (cmbOrigin_->currentIndex()) {
        case originBought:
            // The moment of the deposit as shown is "at the deposit": its fraction of a second
            // must not put the purchase after it.
            if (dtBoughtAt_->dateTime() != arrived_) {
                c.boughtAt = dtBoughtAt_->dateTime();
            }
            c.cost = cost_;
            break;
        case originWallet:
            c.kind = TDepositChoice::FromWallet;
            c.wallet = cmbFromWallet_->currentData().toString();
            break;
        case originSavings:
        case originGeneral:
            c.kind = TDepositChoice::Income;
            c.incomeType = cmbOrigin_->currentIndex() == originGeneral ? TMovement::GeneralIncome
                                                                       : TMovement::SavingsIncome;
            break;
        case originSkip:
            c.kind = TDepositChoice::Skip;
            break;
        default:
            break;
        }
        return c;
    }

    void accept() override {
        cost_ = 0;
        if (cmbOrigin_->currentIndex() == originBought) {
            const QString text = edtCost_->text().trimmed();
            try {
                cost_ = text.isEmpty() ? 0 : parseNumber(text);
            } catch (const TConversionError&) {
                cost_ = -1;
            }
            if (cost_ < 0) {
                showError(this, TfImportExchange::tr("The cost \"%1\" is not an amount of money.").arg(text));
                return;
            }
        }
        QDialog::accept();
    }

private:
    static int originOf(const TDepositChoice& c) {
        switch (c.kind) {
        case TDepositChoice::BoughtElsewhere:
            return c.boughtAt.isValid() || c.cost > 0 ? originBought : originZeroCost;
        case TDepositChoice::FromWallet:
            return originWallet;
        case TDepositChoice::Income:
            return c.incomeType == TMovement::GeneralIncome ? originGeneral : originSavings;
        case TDepositChoice::Skip:
            return originSkip;
        }
        return originZeroCost;
    }

    void originChange() {
        const int origin = cmbOrigin_->currentIndex();
        dtBoughtAt_->setEnabled(origin == originBought);
        edtCost_->setEnabled(origin == originBought);
        cmbFromWallet_->setEnabled(origin == originWallet);
    }

    QComboBox* cmbOrigin_ = nullptr;
    QDateTimeEdit* dtBoughtAt_ = nullptr;
    QLineEdit* edtCost_ = nullptr;
    QComboBox* cmbFromWallet_ = nullptr;
    QDateTime arrived_;
    double cost_ = 0;
};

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
    // In the colour of the rows it counts.
    QPalette outside = ui->lblOutside->palette();
    outside.setColor(QPalette::WindowText, QColor(255, 160, 90));
    ui->lblOutside->setPalette(outside);
    ui->lblOutside->setTextFormat(Qt::PlainText);
    // The notes and the totals quote what the files hold: never markup.
    ui->lblNotes->setTextFormat(Qt::PlainText);
    ui->lblTotals->setTextFormat(Qt::PlainText);

    ui->cmbFormat->addItem(tr("the format its header shows"), QString());
    for (const QString& key : formatKeys()) {
        ui->cmbFormat->addItem(key, key);
    }

    ui->tblFiles->setColumnCount(3);
    ui->tblFiles->setHorizontalHeaderLabels({tr("File"), tr("Format"), tr("Rows")});
    ui->tblWallets->setColumnCount(3);
    ui->tblWallets->setHorizontalHeaderLabels({tr("Coin"), tr("Exchange"), tr("Kept in")});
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
    connect(ui->btnDepositOrigin, &QPushButton::clicked, this, &TfImportExchange::btnDepositOriginClick);
    connect(ui->tblRows, &QAbstractItemView::doubleClicked, this, &TfImportExchange::gridRowsDblClick);
    connect(ui->tblRows->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfImportExchange::showOutside);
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
    model_->setPreview(preview_, options_.typedValues, options_.depositChoices);
    const int movements = preview_.movementCount();
    ui->btnImport->setText(tr("Import %1 movements").arg(movements));
    ui->btnImport->setEnabled(movements > 0);
    ui->lblNotes->setText(preview_.notes.join(QLatin1Char('\n')));
    ui->lblNotes->setVisible(!preview_.notes.isEmpty());
    showTotals();
    showOutside();
}

void TfImportExchange::showOutside() {
    int zeroCost = 0;
    bool anyFromOutside = false;
    for (const TPreviewRow& row : preview_.rows) {
        anyFromOutside = anyFromOutside || row.fromOutside;
        zeroCost += countedAtZeroCost(row, options_.depositChoices) ? 1 : 0;
    }
    ui->lblOutside->setText(
        zeroCost == 1
            ? tr("1 deposit from outside is counted as bought at cost 0: choose where it came from")
            : tr("%1 deposits from outside are counted as bought at cost 0: choose where they came from")
                  .arg(zeroCost));
    ui->lblOutside->setVisible(zeroCost > 0);
    ui->btnDepositOrigin->setVisible(anyFromOutside);
    const TPreviewRow* current = model_->row(ui->tblRows->currentIndex().row());
    ui->btnDepositOrigin->setEnabled(current != nullptr && current->fromOutside);
}

void TfImportExchange::showTotals() {
    const int movements = preview_.movementCount();
    QStringList lines;
    lines << tr("%1 rows: %2 new, %3 already imported, %4 skipped, %5 need a price; %6 movements.")
                 .arg(QString::number(preview_.rows.size()),
                      QString::number(preview_.count(TImportStatus::New)),
                      QString::number(preview_.count(TImportStatus::AlreadyImported)),
                      QString::number(preview_.count(TImportStatus::Skipped)),
                      QString::number(preview_.count(TImportStatus::NeedsPrice)), QString::number(movements));
    if (!preview_.newWallets.empty()) {
        QStringList keys;
        for (const TNewWallet& w : preview_.newWallets) {
            keys << w.key;
        }
        lines << tr("Wallets to register: %1.").arg(keys.join(QStringLiteral(", ")));
    }
    if (!preview_.newCoins.empty()) {
        QStringList coins;
        for (const TNewCoin& c : preview_.newCoins) {
            coins << c.symbol;
        }
        lines << tr("Coins to add to the catalog: %1.").arg(coins.join(QStringLiteral(", ")));
    }
    if (preview_.count(TImportStatus::NeedsPrice) > 0) {
        lines << tr("A trade that needs a price waits until you type its money value in the last column.");
    }
    if (imported_ > 0) {
        lines << tr("Imported so far: %1 movements.").arg(imported_);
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
        choice->addItem(registered ? own : tr("%1 (a new wallet)").arg(own), QString());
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

void TfImportExchange::btnDepositOriginClick() {
    chooseDepositOrigin(ui->tblRows->currentIndex().row());
}

// A double click on a deposit from outside asks where it came from, unless it edits a value.
void TfImportExchange::gridRowsDblClick(const QModelIndex& index) {
    if (!(model_->flags(index) & Qt::ItemIsEditable)) {
        chooseDepositOrigin(index.row());
    }
}

void TfImportExchange::chooseDepositOrigin(int index) {
    const TPreviewRow* shown = model_->row(index);
    if (shown == nullptr || !shown->fromOutside) {
        return;
    }
    // The preview made with the answer replaces the rows.
    const TPreviewRow row = *shown;
    const QString into = row.movements.empty() ? row.exchange + QLatin1Char(':') + row.symbol
                                               : row.movements.back().move_wallet_input;
    QHash<int, QString> symbols;
    for (const auto& c : book_.cryptos().List()) {
        symbols.insert(c->crypto_id, normalizeSymbol(c->crypto_short));
    }
    QList<std::pair<QString, QString>> wallets;
    for (const auto& w : book_.wallets().List()) {
        if (w->wallet_pk != into && symbols.value(w->wallet_crypto) == row.symbol) {
            wallets.append({w->wallet_pk, QStringLiteral("%1 (%2)").arg(w->wallet_name, w->wallet_pk)});
        }
    }
    const auto previous = options_.depositChoices.constFind(row.key);
    const std::optional<TDepositChoice> before =
        previous == options_.depositChoices.constEnd() ? std::nullopt : std::optional(previous.value());
    TfDepositOrigin dialog(row, before.value_or(TDepositChoice{}), preview_.money, wallets, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    options_.depositChoices.insert(row.key, dialog.choice());
    if (!guarded(this, [this] { refreshPreview(); })) {
        // Refused (bought after it arrived): the row stays as it was.
        if (before) {
            options_.depositChoices.insert(row.key, *before);
        } else {
            options_.depositChoices.remove(row.key);
        }
        guarded(this, [this] { refreshPreview(); });
    }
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
            const auto answer =
                askUser(this, {QMessageBox::Question, windowTitle(),
                               tr("These coins are not in the catalog: %1.\n\nAdd them to the catalog "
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
