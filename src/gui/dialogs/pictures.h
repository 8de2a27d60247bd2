#pragma once

#include <QPixmap>
#include <QSize>

// The pictures of the movement dialogs, drawn in code so that they stay sharp at any scale.
// Every picture has a transparent background.

enum class TMovementPicture { Buy, Transfer, Sell, Income, Payment };

// The picture of a movement chooser button: money into coins, coins from wallet to wallet,
// coins into money, coins arriving in a wallet, coins given for a parcel of goods.
QPixmap movementIcon(TMovementPicture kind, const QSize& size, qreal devicePixelRatio);

// The flow drawn behind the amount fields of a movement dialog, laid out for the field
// places of that dialog: money through the exchange into coins (commission and fee
// branching off), coins from wallet to wallet (fee branching off), coins through the
// exchange into money (commission branching off). The income and payment dialogs have none:
// an empty picture.
QPixmap movementIllustration(TMovementPicture kind, const QSize& size, qreal devicePixelRatio);
