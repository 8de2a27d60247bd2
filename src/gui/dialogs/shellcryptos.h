#pragma once

#include "movementdialogs.h"

#include <memory>

namespace Ui {
class Tfshellcryptos;
}
class TMarketHint;

// Records a sale of coins from one wallet for money at an exchange, or edits a stored one.
// Shows the price obtained for one coin while the user types; "Save" stores a movement of
// type 2.
class Tfshellcryptos final : public TMovementDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tfshellcryptos)
public:
    explicit Tfshellcryptos(TBook& book, QWidget* parent = nullptr);
    ~Tfshellcryptos() override;

private:
    // Any change: the wallet list or the three amounts.
    void walletoriginChange();

    void loadMovement(const TMovement& movement) override;
    void recalc() override;
    TMovementEntry entry() const override;

    std::unique_ptr<Ui::Tfshellcryptos> ui;
    TMarketHint* marketHint_ = nullptr;
};
