#include "movementdialogs.h"

#include "app/services.h"
#include "buycrypto.h"
#include "shellcryptos.h"
#include "transfercrytos.h"

namespace {

template <typename TDialog> int editIn(QWidget* parent, int moveId) {
    TDialog dialog(parent);
    dialog.editMoveId = moveId;
    return dialog.exec();
}

} // namespace

int editMovementDialog(QWidget* parent, int moveId) {
    if (moveId <= 0) {
        return 0;
    }
    const TMovement movement = movementsController->Load(moveId);
    // A removed movement loads as an empty purchase; it is not offered for editing.
    if (movement.move_id != moveId) {
        return 0;
    }
    switch (movement.TypeCode()) {
    case TMovement::Buy:
        return editIn<Tfbuycrypto>(parent, moveId);
    case TMovement::Transfer:
        return editIn<Tftransfercrytps>(parent, moveId);
    case TMovement::Sell:
        return editIn<Tfshellcryptos>(parent, moveId);
    default:
        return 0;
    }
}
