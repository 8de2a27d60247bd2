#include "newwallet.h"
#include "ui_newwallet.h"

#include "app/book.h"
#include "app/colors.h"
#include "app/format.h"
#include "app/guard.h"
#include "app/messageboxes.h"
#include "app/modal.h"
#include "app/textlimit.h"
#include "catalogstyle.h"
#include "settings/config.h"
#include "storage/columns.h"

TfnewWallet::TfnewWallet(TBook& book, QWidget* parent)
    : QDialog(parent), book_(book), ui(std::make_unique<Ui::TfnewWallet>()) {
    ui->setupUi(this);
    setFixedSize(size());
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    limitToColumn(ui->editPk, kWalletKeyBytes);
    limitToColumn(ui->editName, kWalletNameBytes);
    whiteLabels({ui->labelCoin, ui->labelPk, ui->labelName});
    styleSaveHint(ui->lblSaveHint);
    connect(ui->coins, &QComboBox::currentIndexChanged, this, &TfnewWallet::coinsChange);
    connect(ui->editPk, &QLineEdit::textChanged, this, &TfnewWallet::coinsChange);
    connect(ui->editName, &QLineEdit::textChanged, this, &TfnewWallet::coinsChange);
    connect(ui->btnok, &QPushButton::clicked, this, &TfnewWallet::btnokClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, [this] { done(kModalCancel); });
    FormCreate();
}

TfnewWallet::~TfnewWallet() = default;

void TfnewWallet::FormCreate() {
    guarded(this, [this] {
        ui->coins->clear();
        cryptos = book_.cryptos().List();
        for (const auto& c : cryptos) {
            ui->coins->addItem(c->crypto_name);
        }
        ui->coins->setCurrentIndex(-1);
        coinsChange();
    });
}

void TfnewWallet::setWalletPk(const QString& pk) {
    editedPk_ = pk;
    ui->editPk->setText(pk);
    // Opened with a wallet, it edits that wallet.
    setWindowTitle(pk.isEmpty() ? tr("New Wallet") : tr("Edit Wallet"));
}

QString TfnewWallet::walletPk() const {
    return ui->editPk->text();
}

QString TfnewWallet::walletName() const {
    return ui->editName->text();
}

int TfnewWallet::walletCrypto() const {
    const TCrypto* crypto = cryptos.Get(ui->coins->currentIndex());
    return crypto != nullptr ? crypto->crypto_id : 0;
}

TWallet TfnewWallet::wallet() const {
    TWallet wallet;
    wallet.wallet_pk = walletPk();
    wallet.wallet_name = walletName();
    wallet.wallet_crypto = walletCrypto();
    wallet.wallet_user = 0;
    return wallet;
}

void TfnewWallet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centerOnScreen(this);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfnewWallet::FormShow() {
    guarded(this, [this] {
        if (!ui->editPk->text().isEmpty()) {
            const TWallet wallet = book_.wallets().Load(ui->editPk->text());
            ui->editName->setText(wallet.wallet_name);
            int index = -1;
            for (int i = 0; i < cryptos.Count(); ++i) {
                if (cryptos.Get(i)->crypto_id == wallet.wallet_crypto) {
                    index = i;
                    break;
                }
            }
            ui->coins->setCurrentIndex(index);
            coinsChange();
        }
        applyWindowColor(this, getConfig().colorBackground());
        // The coin list first, its focus drawn from the start as after a Tab (the style marks a
        // focused list only once the keyboard has moved the focus).
        setAttribute(Qt::WA_KeyboardFocusChange);
        ui->coins->setFocus(Qt::OtherFocusReason);
    });
}

// Any change: the coin list, the key or the name.
void TfnewWallet::coinsChange() {
    guarded(this, [this] {
        const TWallet typed = wallet();
        ui->btnok->setEnabled(typed.IsComplete());
        // What is missing, from the top down, as the movement dialogs say it.
        QString hint;
        if (typed.wallet_crypto <= 0) {
            hint = tr("Choose the wallet's coin.");
        } else if (trimControl(typed.wallet_pk).isEmpty()) {
            hint = tr("Type the wallet's public key.");
        } else if (trimControl(typed.wallet_name).isEmpty()) {
            hint = tr("Type a name for the wallet.");
        }
        ui->lblSaveHint->setText(hint);
    });
}

bool TfnewWallet::confirmCoinChange(const TWallet& wallet) {
    const TWallet stored = book_.wallets().Load(wallet.wallet_pk);
    if (stored.wallet_crypto == wallet.wallet_crypto) {
        return true;
    }
    const int movements = book_.movements().CountOfWallet(wallet.wallet_pk);
    if (movements == 0) {
        return true;
    }
    const QString before = book_.cryptos().Load(stored.wallet_crypto).crypto_name;
    const QString after = book_.cryptos().Load(wallet.wallet_crypto).crypto_name;
    const QString from = before.isEmpty() ? tr("a coin no longer in the catalog") : before;
    // One sentence for one movement and one for several, so that each reads whole.
    const QString question =
        movements == 1
            ? tr("The wallet \"%1\" has 1 movement. Changing its coin from %2 to %3 books it in %3: its lots "
                 "and history are recomputed in the new coin.\n\nChange the coin?")
                  .arg(stored.wallet_name, from, after)
            : tr("The wallet \"%1\" has %2 movements. Changing its coin from %3 to %4 books them in %4: "
                 "their lots and history are recomputed in the new coin.\n\nChange the coin?")
                  .arg(stored.wallet_name, QString::number(movements), from, after);
    return confirmAction(this, windowTitle(), question);
}

// "Save"
void TfnewWallet::btnokClick() {
    bool saved = false;
    guarded(this, [this, &saved] {
        const TWallet typed = wallet();
        if (!typed.IsComplete()) {
            return;
        }
        // The key it was opened with edits that wallet; any other key is a wallet added, which
        // the book refuses when the key is taken.
        if (!editedPk_.isEmpty() && typed.wallet_pk == editedPk_ && !confirmCoinChange(typed)) {
            return;
        }
        book_.saveWallet(typed, editedPk_);
        saved = true;
    });
    // A refused or failed save keeps the dialog open with what was typed; the reason was shown.
    if (saved) {
        done(kModalSave);
    }
}
