#pragma once

#include "storage/wallets.h"

#include <QDialog>

#include <memory>

namespace Ui {
class Tfshellcryptos;
}

class QKeyEvent;
class TMarketHint;

// Records a sale of coins from one wallet for money at an exchange, or edits a stored one.
// Shows the price obtained for one coin while the user types; "Save" stores a movement of
// type 2 and closes with result 6, "Cancel" (and the close box) with 2.
class Tfshellcryptos final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tfshellcryptos)
public:
    explicit Tfshellcryptos(QWidget* parent = nullptr);
    ~Tfshellcryptos() override;

    // 0 for a new sale; the id of a stored sale, set before showing, to edit it.
    int editMoveId = 0;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void walletoriginChange();
    // True when the key is to be discarded.
    bool editCryptoKeyPress(const QKeyEvent* event);
    void btnOkClick();
    void btnCancelClick();

    void fillWallets();
    void recalc();
    void loadMovement(int id);

    std::unique_ptr<Ui::Tfshellcryptos> ui;
    TMarketHint* marketHint_ = nullptr;
    TWalletList wallets;
    double soldCryptos = 0;
    double comision = 0;
    double totalCefi = 0;
    double unitPrice = 0;
};
