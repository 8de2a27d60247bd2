#pragma once

#include "storage/cryptos.h"
#include "storage/wallets.h"

#include <QDialog>

#include <memory>

class TBook;

namespace Ui {
class TfnewWallet;
}

// Asks for a wallet's coin, public key and name; a line says why "Save" is disabled until the
// wallet is complete. "Save" stores it through the book and closes with 6; "Cancel" closes
// with 2. Given a key before it is shown, it opens filled with that wallet for editing: saving
// it under that key edits it (a new coin for a wallet with movements is confirmed first),
// under another key adds a wallet. Adding under a key that is registered is refused by the
// book; the dialog shows why and stays open with what was typed.
class TfnewWallet final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfnewWallet)
public:
    explicit TfnewWallet(TBook& book, QWidget* parent = nullptr);
    ~TfnewWallet() override;

    // The key of the wallet to edit; set before showing.
    void setWalletPk(const QString& pk);
    // The texts as typed.
    QString walletPk() const;
    QString walletName() const;
    // The crypto_id of the chosen coin, 0 when none is chosen.
    int walletCrypto() const;
    // The wallet as typed (user 0), blanks included.
    TWallet wallet() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void coinsChange();
    void btnokClick();
    // True when the edited wallet keeps its coin, has no movements, or the user agreed to
    // book its movements in the new coin.
    bool confirmCoinChange(const TWallet& wallet);

    TBook& book_;
    std::unique_ptr<Ui::TfnewWallet> ui;
    // Every cryptocurrency in name order; an entry of `coins` has the same index here.
    TCryptoList cryptos;
    QString editedPk_; // the key of the wallet being edited; empty when adding
    bool shown_ = false;
};
