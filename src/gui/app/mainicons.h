#pragma once

#include <QIcon>

// The pictures of the main window's top buttons: plain white line drawings.
enum class TMainIcon { Wallets, Cryptos, Movements, Settings, Report, Taxes, Import, Changes };

// The picture, drawn at the given size in device-independent pixels.
QIcon mainIcon(TMainIcon icon, int size = 60);
