#pragma once

#include "storage/wallets.h"

#include <QDialog>

#include <memory>

namespace Ui {
class Tftransfercrytps;
}

class QKeyEvent;

// Records a transfer of coins from one of the user's wallets to another wallet (registered,
// or any key typed in "Use another wallet"), or edits a stored one. "Save" stores a
// movement of type 1 and closes with result 6, "Cancel" (and the close box) with 2.
class Tftransfercrytps final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tftransfercrytps)
public:
    explicit Tftransfercrytps(QWidget* parent = nullptr);
    ~Tftransfercrytps() override;

    // 0 for a new transfer; the id of a stored transfer, set before showing, to edit it.
    int editMoveId = 0;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void walletoriginChange();
    // True when the key is to be discarded.
    bool dt_dateTimeKeyPress(const QKeyEvent* event);
    void btnOkClick();
    void btnCancelClick();

    void fillWallets();
    void recalc();
    void loadMovement(int id);
    // The key typed in "Use another wallet", without surrounding blanks; empty when none.
    QString typedDestiny() const;

    std::unique_ptr<Ui::Tftransfercrytps> ui;
    TWalletList wallets;
    double transactionFee = 0;
    double transferredCryptos = 0;
};
