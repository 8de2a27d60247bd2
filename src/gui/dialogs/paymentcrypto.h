#pragma once

#include "movementdialogs.h"

#include <memory>

namespace Ui {
class Tfpaymentcrypto;
}

// Records coins given for goods or services, or edits a stored payment. It is booked like a
// sale for the market value of what was received; "Save" stores a movement of type 6.
class Tfpaymentcrypto final : public TMovementDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tfpaymentcrypto)
public:
    explicit Tfpaymentcrypto(TBook& book, QWidget* parent = nullptr);
    ~Tfpaymentcrypto() override;

private:
    void fieldChange();

    void loadMovement(const TMovement& movement) override;
    void recalc() override;
    TMovementEntry entry() const override;

    std::unique_ptr<Ui::Tfpaymentcrypto> ui;
};
