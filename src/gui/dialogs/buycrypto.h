#pragma once

#include "movementdialogs.h"

#include <memory>

namespace Ui {
class Tfbuycrypto;
}
class TMarketHint;

// Records a purchase of coins with money at an exchange, or edits a stored one. "CEFI Import" is
// the money for the coins, the commission left out; the commission is paid on top. While the
// user types it shows the price of one coin (money / coins) and the total paid (money +
// commission), as the books and the tax view read them; "Save" stores a movement of type 0.
class Tfbuycrypto final : public TMovementDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tfbuycrypto)
public:
    explicit Tfbuycrypto(TBook& book, QWidget* parent = nullptr);
    ~Tfbuycrypto() override;

private:
    void walletlistChange();
    // Text change of any of the four amount fields.
    void editCefiImportChange();

    void loadMovement(const TMovement& movement) override;
    void recalc() override;
    TMovementEntry entry() const override;

    std::unique_ptr<Ui::Tfbuycrypto> ui;
    TMarketHint* marketHint_ = nullptr;
};
