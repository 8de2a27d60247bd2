#pragma once

#include "movementdialogs.h"

#include <memory>

namespace Ui {
class Tfincomecrypto;
}

// Records coins received as income (staking, lending, interest: type 3; airdrop or another
// reward: type 4), or edits a stored one. Until the user types the value himself it is the
// stored close of the wallet's coin that day times the coins; without a stored close it stays
// empty, never 0, and the user is asked to type it.
class Tfincomecrypto final : public TMovementDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tfincomecrypto)
public:
    explicit Tfincomecrypto(TBook& book, QWidget* parent = nullptr);
    ~Tfincomecrypto() override;

private:
    void fieldChange();
    // Writes the value from the day's close while the user has not typed one.
    void prefillValue();

    void loadMovement(const TMovement& movement) override;
    void recalc() override;
    TMovementEntry entry() const override;

    std::unique_ptr<Ui::Tfincomecrypto> ui;
    bool valueTyped_ = false; // the value is the user's (typed, or the edited income's)
};
