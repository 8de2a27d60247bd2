#pragma once

#include "storage/cryptos.h"
#include "storage/wallets.h"

#include <QDialog>

#include <memory>

class TBook;

namespace Ui {
class TfnewWallet;
}

// Asks for a wallet's coin, public key and name; "Save" (enabled once the wallet is complete)
// closes it with 6, "Cancel" with 2. Given a key before it is shown, it opens filled with that
// wallet for editing. It stores nothing: the caller saves what it returns.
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

    TBook& book_;
    std::unique_ptr<Ui::TfnewWallet> ui;
    // Every cryptocurrency in name order; an entry of `coins` has the same index here.
    TCryptoList cryptos;
    bool shown_ = false;
};
