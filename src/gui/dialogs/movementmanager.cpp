#include "movementmanager.h"
#include "ui_movementmanager.h"

#include "app/focusmark.h"
#include "app/guard.h"
#include "buycrypto.h"
#include "incomecrypto.h"
#include "paymentcrypto.h"
#include "pictures.h"
#include "shellcryptos.h"
#include "transfercrytos.h"

#include <QKeyEvent>
#include <QToolButton>

TfMovementsManager::TfMovementsManager(TBook& book, QWidget* parent)
    : QDialog(parent), book_(book), ui(std::make_unique<Ui::TfMovementsManager>()) {
    ui->setupUi(this);
    const qreal dpr = devicePixelRatioF();
    ui->SpeedButton1->setIcon(QIcon(movementIcon(TMovementPicture::Buy, ui->SpeedButton1->iconSize(), dpr)));
    ui->SpeedButton2->setIcon(
        QIcon(movementIcon(TMovementPicture::Transfer, ui->SpeedButton2->iconSize(), dpr)));
    ui->SpeedButton3->setIcon(QIcon(movementIcon(TMovementPicture::Sell, ui->SpeedButton3->iconSize(), dpr)));
    ui->SpeedButton4->setIcon(
        QIcon(movementIcon(TMovementPicture::Income, ui->SpeedButton4->iconSize(), dpr)));
    ui->SpeedButton5->setIcon(
        QIcon(movementIcon(TMovementPicture::Payment, ui->SpeedButton5->iconSize(), dpr)));
    for (QWidget* button :
         {ui->SpeedButton1, ui->SpeedButton2, ui->SpeedButton3, ui->SpeedButton4, ui->SpeedButton5}) {
        markKeyboardFocus(button);
    }
    connect(ui->SpeedButton1, &QToolButton::clicked, this, [this] { buyClick(); });
    connect(ui->SpeedButton2, &QToolButton::clicked, this, [this] { transferClick(); });
    connect(ui->SpeedButton3, &QToolButton::clicked, this, [this] { sellClick(); });
    connect(ui->SpeedButton4, &QToolButton::clicked, this, [this] { incomeClick(); });
    connect(ui->SpeedButton5, &QToolButton::clicked, this, [this] { paymentClick(); });
}

TfMovementsManager::~TfMovementsManager() = default;

void TfMovementsManager::keyPressEvent(QKeyEvent* event) {
    // Enter presses the button that has the focus, as Space does: the five are tool buttons,
    // which a dialog's Enter leaves alone.
    auto* button = qobject_cast<QToolButton*>(focusWidget());
    if (button != nullptr && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Each dialog is made for one showing as a new movement; whatever it returns, the chooser
// stays open for the next one. A saved movement is announced by the book: the chooser shows
// nothing that it changes.

// "Buy cryptos"
void TfMovementsManager::buyClick() {
    guarded(this, [this] {
        Tfbuycrypto dialog(book_, this);
        dialog.exec();
    });
}

// "Transfer Cryptos"
void TfMovementsManager::transferClick() {
    guarded(this, [this] {
        Tftransfercrytps dialog(book_, this);
        dialog.exec();
    });
}

// "Shell cryptos"
void TfMovementsManager::sellClick() {
    guarded(this, [this] {
        Tfshellcryptos dialog(book_, this);
        dialog.exec();
    });
}

// "Income"
void TfMovementsManager::incomeClick() {
    guarded(this, [this] {
        Tfincomecrypto dialog(book_, this);
        dialog.exec();
    });
}

// "Payment"
void TfMovementsManager::paymentClick() {
    guarded(this, [this] {
        Tfpaymentcrypto dialog(book_, this);
        dialog.exec();
    });
}
