#pragma once

#include "app/book.h"
#include "app/datetime.h"
#include "app/format.h"

#include <QDateTime>
#include <QStringList>

// The wallets the movement dialog tests use, in key order (the order of the wallet lists):
// "a-btc" Ledger (BTC), "b-eth" Metamask (ETH), "c-btc" Trezor (BTC).
inline void addMovementTestWallets(TBook& book) {
    const struct {
        const char* pk;
        const char* name;
        int crypto;
    } rows[] = {{"a-btc", "Ledger", 1}, {"b-eth", "Metamask", 3}, {"c-btc", "Trezor", 1}};
    for (const auto& row : rows) {
        TWallet wallet;
        wallet.wallet_pk = QString::fromLatin1(row.pk);
        wallet.wallet_name = QString::fromLatin1(row.name);
        wallet.wallet_crypto = row.crypto;
        book.wallets().Save(wallet);
    }
}

// "Now" for the dialogs under test.
inline QDateTime movementTestNow() {
    return QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30));
}

// Every field of a stored movement, as its export line holds them.
inline QString storedMovementLine(TBook& book, int id) {
    QStringList lines;
    book.movements().Load(id).ExportLine(lines);
    return lines.value(0);
}

// The day count of a date-time, in the text form the export line gives it.
inline QString dayCountText(const QDateTime& dt) {
    return formatSqlNumber(dateTimeToDayCount(dt));
}
