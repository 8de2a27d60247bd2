#include "taxview.h"

QString taxReasonText(TTaxMoveReason kind, const QString& key) {
    switch (kind) {
    case TTaxMoveReason::NetworkFee:
        return QStringLiteral("network_fee");
    case TTaxMoveReason::ToUnregistered:
        return QStringLiteral("to_unregistered:") + key;
    case TTaxMoveReason::ToOtherCoin:
        return QStringLiteral("to_other_coin:") + key;
    case TTaxMoveReason::FromUnregistered:
        return QStringLiteral("from_unregistered:") + key;
    case TTaxMoveReason::FromOtherCoin:
        return QStringLiteral("from_other_coin:") + key;
    }
    return {};
}
