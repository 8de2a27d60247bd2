#pragma once

#include "movementdialogs.h"

#include <memory>

namespace Ui {
class Tftransfercrytps;
}

// Records a transfer of coins from one of the user's wallets to another wallet (registered,
// or any key typed in "Use another wallet"), or edits a stored one. "Save" stores a
// movement of type 1.
class Tftransfercrytps final : public TMovementDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tftransfercrytps)
public:
    explicit Tftransfercrytps(TBook& book, QWidget* parent = nullptr);
    ~Tftransfercrytps() override;

private:
    // Any change: either wallet list, the picker, the two amounts or "Use another wallet".
    void walletoriginChange();

    void loadMovement(const TMovement& movement) override;
    void recalc() override;
    TMovementEntry entry() const override;

    std::unique_ptr<Ui::Tftransfercrytps> ui;
};
