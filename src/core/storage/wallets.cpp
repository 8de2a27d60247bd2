#include "wallets.h"

#include "app/errors.h"
#include "app/format.h"
#include "columns.h"
#include "connector.h"

#include <QCoreApplication>

namespace {

TWallet fromRow(const TResultSet& rs) {
    TWallet w;
    w.wallet_pk = rs.fieldByName(QStringLiteral("Wallet_pk")).asString();
    w.wallet_name = rs.fieldByName(QStringLiteral("wallet_name")).asString();
    w.wallet_crypto = static_cast<int>(rs.fieldByName(QStringLiteral("wallet_crypto")).asInteger());
    w.wallet_user = static_cast<int>(rs.fieldByName(QStringLiteral("wallet_user")).asInteger());
    return w;
}

} // namespace

bool TWallet::IsComplete() const {
    return wallet_crypto > 0 && !trimControl(wallet_pk).isEmpty() && !trimControl(wallet_name).isEmpty();
}

void TWallet::ExportLine(QStringList& lines) const {
    lines.append(wallet_pk + QLatin1Char('^') + wallet_name + QLatin1Char('^') +
                 QString::number(wallet_user) + QLatin1Char('^') + QString::number(wallet_crypto));
}

void TWallet::ImportLine(const QString& line) {
    const QStringList fields = splitFields(line, QLatin1Char('^'));
    if (fields.size() != 4) {
        return;
    }
    checkColumnBytes(fields[0], kWalletKeyBytes, QT_TRANSLATE_NOOP("TColumns", "the wallet key"));
    checkColumnBytes(fields[1], kWalletNameBytes, QT_TRANSLATE_NOOP("TColumns", "the wallet name"));
    wallet_pk = fields[0];
    wallet_name = fields[1];
    wallet_user = parseInteger(fields[2]);
    wallet_crypto = parseInteger(fields[3]);
}

void TWalletController::DeleteAll() {
    connector_.execSQL(QStringLiteral(R"(delete from "Wallets")"));
}

void TWalletController::Save(const TWallet& w) {
    const TWallet* wallet = &w;
    if (!wallet->IsValid()) {
        throw TError(wallet->wallet_pk.isEmpty()
                         ? QCoreApplication::translate("TWallet", "A wallet needs a public key.")
                         : QCoreApplication::translate("TWallet", "The wallet \"%1\" needs a coin.")
                               .arg(valueForMessage(wallet->wallet_pk)));
    }
    if (Exists(wallet->wallet_pk)) {
        const int before = Load(wallet->wallet_pk).wallet_crypto;
        connector_.execSQL(
            QStringLiteral(
                "update Wallets set wallet_crypto = ?, wallet_name = ?, wallet_user = ? where wallet_pk = ?"),
            {wallet->wallet_crypto, wallet->wallet_name, wallet->wallet_user, wallet->wallet_pk});
        if (before != wallet->wallet_crypto) {
            stopPricesOfUnheld(before);
        }
    } else {
        connector_.execSQL(
            QStringLiteral("insert into Wallets (wallet_pk, wallet_name, wallet_crypto, wallet_user) "
                           "values (?, ?, ?, ?)"),
            {wallet->wallet_pk, wallet->wallet_name, wallet->wallet_crypto, wallet->wallet_user});
    }
    // A coin somebody holds takes market prices.
    connector_.execSQL(QStringLiteral("update cryptocurrency set crypto_usesync = 1 where crypto_id = ?"),
                       {wallet->wallet_crypto});
}

bool TWalletController::Exists(const QString& pk) {
    return !connector_.openQuery(QStringLiteral("select wallet_pk from Wallets where Wallet_pk = ?"), {pk})
                .isEmpty();
}

void TWalletController::Delete(const QString& pk) {
    if (pk.isEmpty()) {
        return;
    }
    const int coin = Load(pk).wallet_crypto;
    connector_.execSQL(QStringLiteral("delete from Wallets where wallet_pk = ?"), {pk});
    stopPricesOfUnheld(coin);
}

void TWalletController::stopPricesOfUnheld(int coin) {
    // A coin nobody holds any more is no longer asked for market prices.
    connector_.execSQL(QStringLiteral("update cryptocurrency set crypto_usesync = 0 where crypto_id = ? and "
                                      "not exists (select 1 from Wallets where wallet_crypto = ?)"),
                       {coin, coin});
}

TWallet TWalletController::Load(const QString& pk) {
    const TResultSet rs =
        connector_.openQuery(QStringLiteral("select * from Wallets where Wallet_pk = ?"), {pk});
    return rs.eof() ? TWallet{} : fromRow(rs);
}

TWalletList TWalletController::List() {
    TResultSet rs = connector_.openQuery(QStringLiteral(R"(select * from "Wallets" order by Wallet_pk)"));
    TWalletList list;
    for (; !rs.eof(); rs.next()) {
        list.Add(fromRow(rs));
    }
    return list;
}
