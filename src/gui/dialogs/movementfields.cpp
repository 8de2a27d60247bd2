#include "movementfields.h"

#include "app/errors.h"
#include "app/format.h"
#include "app/services.h"

#include <QKeyEvent>

double readAmount(const QString& text) {
    if (trimControl(text).isEmpty()) {
        return 0;
    }
    try {
        return parseNumber(text);
    } catch (const TConversionError&) {
        return 0;
    }
}

bool isRefusedAmountKey(const QKeyEvent* event) {
    for (const QChar c : event->text()) {
        const char16_t u = c.unicode();
        if (u < 32 || u == 127) {
            continue;
        }
        if (!isNumericKey(c)) {
            return true;
        }
    }
    return false;
}

QString walletItemText(const TWallet& wallet) {
    return wallet.wallet_name + QLatin1Char(' ') + cryptoController->Load(wallet.wallet_crypto).crypto_short;
}
