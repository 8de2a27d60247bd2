#pragma once

#include "movementdialogs.h"

#include <memory>

namespace Ui {
class Tfshellcryptos;
}
class TMarketHint;

// Records a sale of coins from one wallet for money at an exchange, or edits a stored one.
// "Total import get" is the money the coins fetched, before the commission; the commission is
// taken off it. While the user types it shows the price of one coin (money / coins) and what is
// received after the commission (money - commission), as the books and the tax view read them;
// "Save" stores a movement of type 2. "For another coin" makes it a swap: the coins given leave as type 5 and
// the coins received enter the receiving wallet by a purchase at the same instant and the same value, both
// stored together.
class Tfshellcryptos final : public TMovementDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tfshellcryptos)
public:
    explicit Tfshellcryptos(TBook& book, QWidget* parent = nullptr);
    ~Tfshellcryptos() override;

private:
    // Any change: the wallet list or the three amounts.
    void walletoriginChange();

    // Shows or hides the swap's fields; the dialog grows to make room for them.
    void showSwapMode(bool swap);
    // Lists the registered wallets other than the origin, keeping the chosen one.
    void fillCounterpartWallets();
    // The stored purchase of a swap's coins received: same moment, same money; the one right
    // after the given leg first.
    std::optional<TMovement> findCounterpart(const TMovement& given);

    void loadMovement(const TMovement& movement) override;
    void recalc() override;
    TMovementEntry entry() const override;

    std::unique_ptr<Ui::Tfshellcryptos> ui;
    TMarketHint* marketHint_ = nullptr;
    int counterpartId_ = 0;           // the edited swap's purchase leg
    bool counterpartMissing_ = false; // an edited swap whose purchase leg was not found
};
