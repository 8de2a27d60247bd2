#pragma once

#include "storage/cryptos.h"
#include "storage/wallets.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class Tfbuycrypto;
}

class QKeyEvent;
class TMarketHint;

// Records a purchase of coins with money at an exchange, or edits a stored one. Shows the
// price of one coin while the user types; "Save" stores a movement of type 0 and closes
// with result 6, "Cancel" (and the close box) with 2.
class Tfbuycrypto final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tfbuycrypto)
public:
    explicit Tfbuycrypto(QWidget* parent = nullptr);
    ~Tfbuycrypto() override;

    // 0 for a new purchase; the id of a stored purchase, set before showing, to edit it.
    int editMoveId = 0;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void walletlistChange();
    void editCefiImportChange();
    // True when the key is to be discarded.
    bool editCefiImportKeyPress(const QKeyEvent* event);
    void btnOkClick();
    void btnCancelClick();

    void fillWallets();
    void recalc();
    void loadMovement(int id);
    void selectCrypto(const TWallet* wallet);
    bool isAmountField(const QObject* object) const;

    std::unique_ptr<Ui::Tfbuycrypto> ui;
    TMarketHint* marketHint_ = nullptr;
    TWalletList wallets;
    std::optional<TCrypto> crypto;
    double cefiImport = 0;
    double cefiComision = 0;
    double transactionFee = 0;
    double cryptosEarned = 0;
    double netImport = 0;
    double grossCryptos = 0;
    double unitPrice = 0;
};
