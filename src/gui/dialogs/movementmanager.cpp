#include "movementmanager.h"
#include "ui_movementmanager.h"

#include "app/focusmark.h"
#include "app/guard.h"
#include "buycrypto.h"
#include "pictures.h"
#include "shellcryptos.h"
#include "transfercrytos.h"

#include <QKeyEvent>
#include <QToolButton>

TfMovementsManager::TfMovementsManager(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfMovementsManager>()) {
    ui->setupUi(this);
    const qreal dpr = devicePixelRatioF();
    ui->SpeedButton1->setIcon(QIcon(movementIcon(TMovementPicture::Buy, ui->SpeedButton1->iconSize(), dpr)));
    ui->SpeedButton2->setIcon(
        QIcon(movementIcon(TMovementPicture::Transfer, ui->SpeedButton2->iconSize(), dpr)));
    ui->SpeedButton3->setIcon(QIcon(movementIcon(TMovementPicture::Sell, ui->SpeedButton3->iconSize(), dpr)));
    for (QWidget* button : {ui->SpeedButton1, ui->SpeedButton2, ui->SpeedButton3}) {
        markKeyboardFocus(button);
    }
    connect(ui->SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(ui->SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(ui->SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
}

TfMovementsManager::~TfMovementsManager() = default;

void TfMovementsManager::keyPressEvent(QKeyEvent* event) {
    // Enter presses the button that has the focus, as Space does: the three are tool buttons,
    // which a dialog's Enter leaves alone.
    auto* button = qobject_cast<QToolButton*>(focusWidget());
    if (button != nullptr && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Each dialog is made for one showing as a new movement; whatever it returns, the chooser
// stays open for the next one.

// "Buy cryptos"
void TfMovementsManager::SpeedButton1Click() {
    guarded(this, [this] {
        Tfbuycrypto dialog(this);
        dialog.exec();
    });
}

// "Transfer Cryptos"
void TfMovementsManager::SpeedButton2Click() {
    guarded(this, [this] {
        Tftransfercrytps dialog(this);
        dialog.exec();
    });
}

// "Shell cryptos"
void TfMovementsManager::SpeedButton3Click() {
    guarded(this, [this] {
        Tfshellcryptos dialog(this);
        dialog.exec();
    });
}
