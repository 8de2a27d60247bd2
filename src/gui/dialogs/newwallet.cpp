#include "newwallet.h"
#include "ui_newwallet.h"

#include "app/colors.h"
#include "app/format.h"
#include "app/guard.h"
#include "app/modal.h"
#include "app/services.h"
#include "catalogstyle.h"
#include "settings/config.h"

#include <QLabel>
#include <QValidator>

namespace {

// Keys and names live in char(100) columns, which give back at most 100 bytes of UTF-8:
// a longer text would come back cut, and a cut key no longer names its wallet. The field
// therefore refuses what would not come back whole (maxLength already stops at 100
// characters; this also counts the bytes of accented letters).
class TUtf8LengthValidator final : public QValidator {
public:
    TUtf8LengthValidator(int maxBytes, QObject* parent) : QValidator(parent), maxBytes_(maxBytes) {}
    State validate(QString& input, int&) const override {
        return input.toUtf8().size() <= maxBytes_ ? Acceptable : Invalid;
    }

private:
    int maxBytes_;
};

} // namespace

TfnewWallet::TfnewWallet(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfnewWallet>()) {
    ui->setupUi(this);
    setFixedSize(size());
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    ui->editPk->setValidator(new TUtf8LengthValidator(catalogTextBytes, ui->editPk));
    ui->editName->setValidator(new TUtf8LengthValidator(catalogTextBytes, ui->editName));
    for (QLabel* label : {ui->labelCoin, ui->labelPk, ui->labelName}) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(pal);
    }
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
        cryptos = cryptoController->List();
        for (const auto& c : cryptos) {
            ui->coins->addItem(c->crypto_name);
        }
        ui->coins->setCurrentIndex(-1);
    });
}

void TfnewWallet::setWalletPk(const QString& pk) {
    ui->editPk->setText(pk);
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
            const TWallet wallet = walletController->Load(ui->editPk->text());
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
    guarded(this, [this] {
        ui->btnok->setEnabled(ui->coins->currentIndex() >= 0 && ui->coins->currentIndex() < cryptos.Count() &&
                              !trimControl(ui->editPk->text()).isEmpty() &&
                              !trimControl(ui->editName->text()).isEmpty());
    });
}
