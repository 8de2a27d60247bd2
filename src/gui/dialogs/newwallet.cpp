#include "newwallet.h"
#include "ui_newwallet.h"

#include "app/book.h"
#include "app/colors.h"
#include "app/guard.h"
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
    connect(ui->coins, &QComboBox::currentIndexChanged, this, &TfnewWallet::coinsChange);
    connect(ui->editPk, &QLineEdit::textChanged, this, &TfnewWallet::coinsChange);
    connect(ui->editName, &QLineEdit::textChanged, this, &TfnewWallet::coinsChange);
    connect(ui->btnok, &QPushButton::clicked, this, [this] { done(kModalSave); });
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
    });
}

void TfnewWallet::setWalletPk(const QString& pk) {
    ui->editPk->setText(pk);
    // Opened with a wallet, it edits that wallet.
    setWindowTitle(pk.isEmpty() ? QStringLiteral("New Wallet") : QStringLiteral("Edit Wallet"));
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
    });
}

// Any change: the coin list, the key or the name.
void TfnewWallet::coinsChange() {
    guarded(this, [this] { ui->btnok->setEnabled(wallet().IsComplete()); });
}
