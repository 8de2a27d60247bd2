// Source rows become movements: the wallets they enter and leave, the values of trades, the
// pairing of a withdrawal with its deposit, and what the stored data already holds.
#include "mapping.h"

#include "app/datetime.h"
#include "app/errors.h"
#include "app/format.h"
#include "app/language.h"
#include "engine/movemententry.h"
#include "storage/columns.h"
#include "storage/stores.h"
#include "values.h"

#include <QCoreApplication>
#include <QStringBuilder>

#include <algorithm>
#include <cmath>
#include <map>

namespace importmapping {

namespace {

// move_concept is char(100): a longer text would read back cut.
constexpr size_t conceptBytes = 100;

// A withdrawal and a deposit this far apart can still be one transfer.
constexpr qint64 transferWindowMs = 6LL * 3600 * 1000;

// Money as the database gives it back: to 4 decimals, with the interface's decimal point.
QString moneyText(double x) {
    return formatShownAmount(roundDecimals(x, 4));
}

// A name the catalog keeps whole (crypto_short is char(10)) and that a wallet key and the
// export files can carry: letters and digits only.
bool usableSymbol(const QString& symbol) {
    // Lower case is refused too, so a symbol must arrive in capitals: "USDT" passes, while "usdt"
    // and "BTC.S" do not. An empty symbol fails as well, which is why unusableSymbol tests for
    // emptiness first.
    return !symbol.isEmpty() && symbol.size() <= 10 && std::all_of(symbol.begin(), symbol.end(), [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    });
}

// "Kraken buy TBUY1-XXXXX", cut to what the concept column keeps whole.
QString conceptOf(const TSourceRow& source, const QString& kind) {
    QString text = exchangeTitle(source.exchange) % QLatin1Char(' ') % kind % QLatin1Char(' ') %
                   source.externalIds.value(0);
    // A quick test on UTF-16 units that spares the conversion: up to 33 units take at most 99
    // bytes and return as they are. From 34 on the real byte length decides, so 40 ASCII letters
    // take the longer way and still fit in 100 bytes.
    if (static_cast<size_t>(text.size()) * 3 <= conceptBytes) { // no character takes more than 3 bytes
        return text;
    }
    const QByteArray utf8 = text.toUtf8();
    return QString::fromUtf8(
        utf8.constData(),
        static_cast<qsizetype>(cutUtf8(utf8.constData(), static_cast<size_t>(utf8.size()), conceptBytes)));
}

// A movement of a row, at the row's local date-time.
TMovement movement(int type, const TSourceRow& source, const TPreviewRow& row, const QString& kind) {
    // Sets just the type, the date-time and the concept; wallets, amounts and commissions keep
    // TMovement's defaults until the caller fills in those its type needs. The row's datetime must
    // be set before any mapping starts.
    TMovement m;
    m.move_type = type;
    m.move_datetime = row.datetime;
    m.move_concept = conceptOf(source, kind);
    return m;
}

// The money value of a fee in a coin that is neither side of the trade, when known.
double thirdCoinFeeValue(const TAmount& fee, const TSourceRow& source, const QString& money,
                         const TImportOptions& options) {
    // An unknown price counts as 0 in the commission rather than holding the row back: the coins
    // of the fee still leave their wallet through addFeeTransfers.
    if (!options.closeLookup) {
        return 0;
    }
    const std::optional<double> close = options.closeLookup(fee.symbol, money, source.when.date());
    return close ? fee.units * *close : 0;
}

// Each fee in a coin that is neither side of the row leaves that coin's wallet as a network fee.
void addFeeTransfers(const std::vector<TAmount>& fees, const TSourceRow& source, TPreviewRow& row,
                     TMapper& mapper) {
    for (const TAmount& fee : fees) {
        TMovement out = movement(TMovement::Transfer, source, row, QStringLiteral("fee"));
        out.move_wallet_output = mapper.walletFor(source.exchange, fee.symbol);
        out.move_wallet_input = QStringLiteral("external:") + source.exchange;
        // The whole amount goes in the fee field and no transferred units are set, since nothing
        // arrives anywhere as the user's own coins.
        out.move_output_fee = fee.units;
        row.movements.push_back(out);
    }
}

// What coins received as income were worth: the file's own value, else the value the user typed
// for the row, else the day's close; none (and the row needs a price) without any.
std::optional<double> incomeValue(const TSourceRow& source, TPreviewRow& row, const TAmount& coins,
                                  const QString& money, const TMapper& mapper) {
    const TImportOptions& options = mapper.options();
    // The first positive value in the money of the accounts wins; values in other currencies are
    // passed over, not converted.
    for (const TFileValue& v : source.values) {
        if (v.currency == money && v.amount > 0) {
            return v.amount;
        }
    }
    // A typed value is the worth of the whole row, not a price per unit, so it is returned without
    // multiplying by the units. The close below is per unit and is multiplied.
    if (const auto typed = options.typedValues.constFind(row.key); typed != options.typedValues.constEnd()) {
        return typed.value();
    }
    if (options.closeLookup) {
        if (const auto close = options.closeLookup(coins.symbol, money, source.when.date())) {
            return coins.units * *close;
        }
    }
    // The row is marked here, so a caller that gets nullopt has only to return, without adding a
    // movement or changing the status.
    row.status = TImportStatus::NeedsPrice;
    row.reason = mapper.translated(QT_TRANSLATE_NOOP("TImport", "the money value of %1 on %2"))
                     .arg(unitsText(coins), source.when.date().toString(Qt::ISODate));
    return std::nullopt;
}

} // namespace

// The control character between the parts keeps different pairs apart: "ab" with "c" and "a" with
// "bc" would otherwise give the same key. readStored fills TStored::imported with these keys, so a
// lookup there must build its key here as well.
QString joinKey(const QString& exchange, const QString& id) {
    return exchange % QLatin1Char('\x1f') % id;
}

// Coins as the preview shows them: to 8 decimals, as exchanges write them, with the interface's
// decimal point.
QString unitsShown(double x) {
    // The pattern is parsed once, on the first call, but the language is read on each call, so a
    // change of interface language shows in the next number formatted.
    static const TNumberPattern pattern = TNumberPattern::parse(QStringLiteral("##0.00######"));
    const bool spanish = interfaceLanguage() == TLanguage::Spanish;
    return formatNumber(x, pattern, spanish ? QLatin1Char(',') : QLatin1Char('.'),
                        spanish ? QLatin1Char('.') : QLatin1Char(','));
}

// The first name among a row's coins that usableSymbol refuses, or empty.
QString unusableSymbol(const TSourceRow& source) {
    // Both sides and the fees are tested, in that order. A side may be empty, as in income or a
    // deposit, which have nothing given, so empty symbols are passed over and an empty result
    // means that no name was refused.
    QStringList symbols{source.give.symbol, source.get.symbol};
    for (const TAmount& fee : source.fees) {
        symbols << fee.symbol;
    }
    for (const QString& symbol : symbols) {
        if (!symbol.isEmpty() && !usableSymbol(symbol)) {
            return symbol;
        }
    }
    return {};
}

// Takes the lookups that mapping needs from the database in one go: coin to symbol, symbol to
// coin, wallet to coin, and the keys of the rows already imported. It is a snapshot: wallets or
// movements stored later do not appear in it.
TStored readStored(TStores& stores) {
    TStored s;
    for (const auto& c : stores.cryptos.List()) {
        const QString symbol = normalizeSymbol(c->crypto_short);
        s.symbolOfCoin.insert(c->crypto_id, symbol);
        // When several coins share a symbol the lowest id wins, whatever order the list comes in:
        // with ids 7 and 3 both "BTC", the symbol leads to 3. symbolOfCoin keeps both ids, so a
        // wallet of coin 7 still counts as holding BTC.
        if (!s.coinBySymbol.contains(symbol) || s.coinBySymbol.value(symbol) > c->crypto_id) {
            s.coinBySymbol.insert(symbol, c->crypto_id);
        }
    }
    for (const auto& w : stores.wallets.List()) {
        s.walletCoin.insert(w->wallet_pk, w->wallet_crypto);
    }
    // A row counts as imported while a movement it made is still stored: after the movements
    // were cleared (or replaced by an older export) the files can be imported again. Each id
    // recorded is looked up: the rows recorded are few beside a long history's movements.
    const auto exists = [&stores](int id) {
        bool found = false;
        stores.connector.forEachRow("select 1 from moves where move_id = ?", {id},
                                    [&found](const SQLite::Statement&) { found = true; });
        return found;
    };
    TResultSet rs = stores.connector.openQuery(
        QStringLiteral("select import_source, import_external_id, import_move_ids from importedrows"));
    for (; !rs.eof(); rs.next()) {
        const QStringList ids = rs.field(2).asString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        // One surviving movement is enough: with "12,13" recorded and 12 deleted, 13 still marks
        // the row as imported. An empty list of ids gives false, so such a row can be imported
        // again.
        if (std::any_of(ids.begin(), ids.end(),
                        [&exists](const QString& id) { return exists(id.toInt()); })) {
            s.imported.insert(joinKey(rs.field(0).asString(), rs.field(1).asString()));
        }
    }
    return s;
}

QString unitsText(const TAmount& a) {
    return unitsShown(a.units) + QLatin1Char(' ') + a.symbol;
}

// The texts have numbered places so that a translation can reorder them. All the values go to a
// single arg call, which fills the places in one pass: a "%" and digit inside a wallet key is not
// taken for a place, as it could be with chained calls.
QString describe(const TMovement& m, const QString& money, const TImportTexts& texts) {
    switch (m.move_type) {
    case TMovement::Buy:
        return texts(QT_TRANSLATE_NOOP("TImport", "buy %1 into %2 for %3 %4, commission %5"))
            .arg(unitsShown(m.move_input_cryptos), m.move_wallet_input, moneyText(m.move_cefi_output), money,
                 moneyText(m.move_comision_buy));
    case TMovement::Sell:
        return texts(QT_TRANSLATE_NOOP("TImport", "sale of %1 from %2 for %3 %4, commission %5"))
            .arg(unitsShown(m.move_output_cryptos), m.move_wallet_output, moneyText(m.move_cefi_input), money,
                 moneyText(m.move_comision_shell));
    case TMovement::Swap:
        return texts(QT_TRANSLATE_NOOP("TImport", "swap of %1 from %2 worth %3 %4, commission %5"))
            .arg(unitsShown(m.move_output_cryptos), m.move_wallet_output, moneyText(m.move_cefi_input), money,
                 moneyText(m.move_comision_shell));
    case TMovement::SavingsIncome:
        return texts(QT_TRANSLATE_NOOP("TImport", "income of %1 into %2 worth %3 %4 (savings base)"))
            .arg(unitsShown(m.move_input_cryptos), m.move_wallet_input, moneyText(m.move_cefi_output), money);
    case TMovement::GeneralIncome:
        return texts(QT_TRANSLATE_NOOP("TImport", "income of %1 into %2 worth %3 %4 (general base)"))
            .arg(unitsShown(m.move_input_cryptos), m.move_wallet_input, moneyText(m.move_cefi_output), money);
    default:
        // Any type without a case of its own is worded as a transfer, so a new movement type needs
        // its case above.
        return texts(QT_TRANSLATE_NOOP("TImport", "transfer of %1 from %2 to %3, fee %4"))
            .arg(unitsShown(m.move_output_cryptos), m.move_wallet_output, m.move_wallet_input,
                 unitsShown(m.move_output_fee));
    }
}

// A trade: a purchase (money for a coin), a sale (a coin for money) or a swap (a coin for a
// coin: the sale of one and the purchase of the other at the same instant, both worth `value`).
void mapTrade(const TSourceRow& source, TPreviewRow& row, TMapper& mapper, const QString& money) {
    const TImportOptions& options = mapper.options();
    const bool giveMoney = source.give.symbol == money;
    const bool getMoney = source.get.symbol == money;
    if (source.give.symbol == source.get.symbol || (giveMoney && getMoney)) {
        row.status = TImportStatus::Skipped;
        row.reason =
            mapper.translated(QT_TRANSLATE_NOOP("TImport", "both sides are %1")).arg(source.give.symbol);
        return;
    }
    // Both amounts must be above zero for the divisions further down, which spread the trade's
    // value over the units given and over the units received.
    if (source.give.units <= 0 || source.get.units <= 0) {
        row.status = TImportStatus::Skipped;
        row.reason = mapper.translated(
            QT_TRANSLATE_NOOP("TImport", "a side of the trade has no amount: enter it by hand"));
        return;
    }
    // The kind is also the word used in the concept of the movements below, so it must be set
    // before they are built.
    row.kind = giveMoney ? QStringLiteral("buy") : getMoney ? QStringLiteral("sale") : QStringLiteral("swap");

    // Fees by where they are paid.
    double feeGiveUnits = 0, feeGetUnits = 0, feeMoney = 0;
    std::vector<TAmount> thirdCoinFees;
    for (const TAmount& fee : source.fees) {
        if (!isStoredAboveZero(fee.units)) {
            continue; // a fee stored as 0 is none, and makes no transfer of nothing
        }
        // Money is tested first, so in a sale a fee in the currency received counts as feeMoney
        // and feeGetUnits stays 0; in a purchase a fee in the currency paid leaves feeGiveUnits at
        // 0 in the same way.
        if (fee.symbol == money) {
            feeMoney += fee.units;
        } else if (fee.symbol == source.give.symbol) {
            feeGiveUnits += fee.units;
        } else if (fee.symbol == source.get.symbol) {
            feeGetUnits += fee.units;
        } else {
            thirdCoinFees.push_back(fee);
        }
    }

    // The money worth of what was given, fees left out.
    std::optional<double> value;
    // Money given is taken as the price before fees, while money received is taken as what was
    // left after them, so a sale adds its fee back: 997 received with a fee of 3 was a sale for
    // 1000.
    if (giveMoney) {
        value = source.give.units;
    } else if (getMoney) {
        value = source.get.units + feeMoney;
    } else {
        // For a swap no side is money, so the value comes from the file, then from what the user
        // typed for this row, then from the day's closes. Each step runs only if the ones before
        // gave nothing.
        for (const TFileValue& v : source.values) {
            if (v.currency == money && !value) {
                value = v.amount;
            }
        }
        if (!value && options.typedValues.contains(row.key)) {
            value = options.typedValues.value(row.key);
        }
        if (!value && options.closeLookup) {
            // a swap is worth the greater of what was given and what was received
            const auto getClose = options.closeLookup(source.get.symbol, money, source.when.date());
            const auto giveClose = options.closeLookup(source.give.symbol, money, source.when.date());
            // The units received are counted with the fee that was taken from them. Example: 9.9
            // received plus 0.1 of fee at 95 is 950, and 2 given at 480 is 960, so the value is
            // 960. If just one of the closes is known, that one decides alone.
            if (getClose) {
                value = (source.get.units + feeGetUnits) * *getClose;
            }
            if (giveClose) {
                value = std::max(value.value_or(0), source.give.units * *giveClose);
            }
        }
        // Neither movement of the swap can be valued, so the row waits with no movements at all
        // rather than with half a swap.
        if (!value) {
            row.status = TImportStatus::NeedsPrice;
            row.reason = mapper.translated(QT_TRANSLATE_NOOP("TImport", "the money value of %1 on %2"))
                             .arg(unitsText(source.get), source.when.date().toString(Qt::ISODate));
            return;
        }
    }
    const double v = *value;
    double thirdValue = 0;
    for (const TAmount& fee : thirdCoinFees) {
        thirdValue += thirdCoinFeeValue(fee, source, money, options);
    }

    // A sale passes only through this block, a purchase only through the next, and a swap through
    // both, with its sale added before its purchase.
    if (!giveMoney) {
        // The coins given, and a fee paid in them, leave at the trade's price.
        const double feeValue = feeGiveUnits * v / source.give.units;
        TMovement sale = movement(getMoney ? TMovement::Sell : TMovement::Swap, source, row, row.kind);
        sale.move_wallet_output = mapper.walletFor(source.exchange, source.give.symbol);
        // Example: 2 coins given for a value of 1000 with a fee of 0.02 in the same coin. The
        // price is 500 a coin, so the fee is worth 10: 2.02 coins leave, the amount is 1010 and
        // the commission 10.
        sale.move_output_cryptos = source.give.units + feeGiveUnits;
        sale.move_cefi_input = v + feeValue;
        sale.move_comision_shell = feeValue + feeMoney + thirdValue;
        sale.move_contable_value_input = sale.move_cefi_input + sale.move_comision_shell;
        row.movements.push_back(sale);
    }
    if (!getMoney) {
        // A fee taken from the coins received is part of what was paid: the units bought are
        // those that arrived, and the fee's share of the price is the commission.
        const double feeValue = feeGetUnits * v / (source.get.units + feeGetUnits);
        // Example: 1000 of money for 1.98 coins received after a fee of 0.02. The fee is worth
        // 0.02 * 1000 / 2 = 10, so the coins cost 990 with a commission of 10, and the two still
        // add up to the 1000 paid.
        TMovement buy = movement(TMovement::Buy, source, row, row.kind);
        buy.move_wallet_input = mapper.walletFor(source.exchange, source.get.symbol);
        buy.move_input_cryptos = source.get.units;
        buy.move_cefi_output = v - feeValue;
        // In a swap the sale already carries the fees paid in money and in third coins; adding
        // them here too would count them twice. Only the fee taken from the coins received belongs
        // to both kinds of purchase.
        buy.move_comision_buy = feeValue + (giveMoney ? feeMoney + thirdValue : 0);
        buy.move_input_fee = feeGetUnits;
        row.movements.push_back(buy);
    }
    // These come after the trade's own movements. Their units leave the wallet here, while their
    // money value, when known, is already in the commission above.
    addFeeTransfers(thirdCoinFees, source, row, mapper);
    row.status = TImportStatus::New;
}

void mapIncome(const TSourceRow& source, TPreviewRow& row, TMapper& mapper, const QString& money) {
    row.kind = source.generalIncome ? QStringLiteral("income (general)") : QStringLiteral("income");
    if (source.get.symbol == money) {
        row.status = TImportStatus::Skipped;
        row.reason = mapper.translated(QT_TRANSLATE_NOOP("TImport", "income paid in money, not in coins"));
        return;
    }
    // Tested before the value is looked for, so a row without coins is skipped instead of asking
    // the user for a price.
    if (source.get.units <= 0) {
        row.status = TImportStatus::Skipped;
        row.reason = mapper.translated(QT_TRANSLATE_NOOP("TImport", "no amount"));
        return;
    }
    // On nullopt the row already has its status and reason, so leaving at once keeps them; going
    // on would overwrite NeedsPrice with New.
    const std::optional<double> value = incomeValue(source, row, source.get, money, mapper);
    if (!value) {
        return;
    }
    TMovement in = movement(source.generalIncome ? TMovement::GeneralIncome : TMovement::SavingsIncome,
                            source, row, QStringLiteral("income"));
    in.move_wallet_input = mapper.walletFor(source.exchange, source.get.symbol);
    in.move_input_cryptos = source.get.units;
    in.move_cefi_output = *value;
    row.movements.push_back(in);
    std::vector<TAmount> otherFees;
    for (const TAmount& fee : source.fees) {
        // A fee in the coin received makes no movement, and the units of the income are stored as
        // the row gives them, with nothing subtracted for it.
        if (fee.symbol != source.get.symbol && isStoredAboveZero(fee.units)) {
            otherFees.push_back(fee);
        }
    }
    addFeeTransfers(otherFees, source, row, mapper);
    row.status = TImportStatus::New;
}

void mapTransfers(std::vector<TTransferEnd>& withdrawals, std::vector<TTransferEnd>& deposits,
                  TImportPreview& preview, TMapper& mapper, const QString& money) {
    // Deposits per coin in time order, so each withdrawal looks only at its window.
    std::map<QString, std::vector<TTransferEnd*>> bySymbol;
    // The lists hold pointers into the caller's vector, so deposits must not grow or be reordered
    // while they are in use. Marking a match as paired through a pointer is what the last loop of
    // this method relies on.
    for (TTransferEnd& d : deposits) {
        bySymbol[d.source->get.symbol].push_back(&d);
    }
    for (auto& [symbol, list] : bySymbol) {
        // A stable sort keeps deposits of the same instant in the order they were read, so the
        // same files give the same pairs each time.
        std::stable_sort(list.begin(), list.end(),
                         [](const TTransferEnd* a, const TTransferEnd* b) { return a->ms < b->ms; });
    }
    // Withdrawals choose in the order given and a deposit once taken is not offered again, so when
    // two withdrawals fit the same deposit the earlier one in the vector gets it.
    for (TTransferEnd& w : withdrawals) {
        const TSourceRow& ws = *w.source;
        TPreviewRow& wrow = preview.rows[w.row];
        TMovement m = movement(TMovement::Transfer, ws, wrow, QStringLiteral("withdrawal"));
        m.move_wallet_output = mapper.walletFor(ws.exchange, ws.give.symbol);
        TTransferEnd* match = nullptr;
        auto& list = bySymbol[ws.give.symbol];
        // Starts at the first deposit not earlier than the withdrawal: one at the same millisecond
        // can match, one a millisecond before cannot.
        const auto from = std::lower_bound(list.begin(), list.end(), w.ms,
                                           [](const TTransferEnd* d, qint64 ms) { return d->ms < ms; });
        // Allows for rounding in the doubles, with a fixed part for small amounts and a relative
        // one for large: for 1000 units it is about 0.000001.
        const double tolerance = 1e-9 + 1e-9 * w.units;
        for (auto it = from; it != list.end() && (*it)->ms - w.ms <= transferWindowMs; ++it) {
            TTransferEnd* d = *it;
            // Whether a file's amount includes the fee varies, so the deposit may differ by up to
            // the fee either way: a withdrawal of 1 with a fee of 0.001 accepts from 0.999 to
            // 1.001. Deposits on the same exchange are ruled out.
            if (!d->paired && d->source->exchange != ws.exchange &&
                std::fabs(d->units - w.units) <= w.fee + tolerance) {
                // The search stops at the first deposit that fits, which is the earliest, even if
                // a later one in the window is closer in amount.
                match = d;
                break;
            }
        }
        if (match != nullptr) {
            match->paired = true;
            w.paired = true;
            const TSourceRow& ds = *match->source;
            TPreviewRow& drow = preview.rows[match->row];
            m.move_wallet_input = mapper.walletFor(ds.exchange, ds.get.symbol);
            m.move_output_cryptos = match->units;
            m.move_input_cryptos = match->units;
            // Units moved plus fee equal what left the first wallet. With 1 withdrawn, a fee of
            // 0.001 and 1 arriving, the fee is 0.001; with 0.999 arriving it is 0.002. The
            // tolerance lets the deposit exceed the total by a hair, so the result is held at 0 or
            // above.
            m.move_output_fee = std::max(0.0, w.units + w.fee - match->units);
            m.move_concept = conceptOf(ws, QStringLiteral("transfer"));
            wrow.kind = QStringLiteral("transfer");
            wrow.reason = mapper.translated(QT_TRANSLATE_NOOP("TImport", "with the deposit on %1 line %2"))
                              .arg(drow.file, QString::number(drow.line));
            drow.kind = QStringLiteral("transfer");
            // The deposit's row is New but gets no movement: the one transfer is kept on the
            // withdrawal's row, and partner holds that row's index. Adding a movement here too
            // would bring the coins in twice.
            drow.status = TImportStatus::New;
            drow.partner = static_cast<int>(w.row);
            drow.reason = mapper.translated(QT_TRANSLATE_NOOP("TImport", "with the withdrawal on %1 line %2"))
                              .arg(wrow.file, QString::number(wrow.line));
            drow.movementsText =
                mapper
                    .translated(QT_TRANSLATE_NOOP("TImport", "the transfer of the withdrawal on %1 line %2"))
                    .arg(wrow.file, QString::number(wrow.line));
        } else {
            // With no deposit to pair, the coins go to the coin's outside wallet in full, and the
            // fee stays a separate amount on top of them.
            m.move_wallet_input = mapper.outsideWallet(ws.give.symbol);
            m.move_output_cryptos = w.units;
            m.move_input_cryptos = w.units;
            m.move_output_fee = w.fee;
            wrow.kind = QStringLiteral("withdrawal");
        }
        wrow.movements.push_back(m);
        wrow.status = TImportStatus::New;
    }
    // Runs only after every withdrawal has chosen, since until then a deposit with no pair might
    // still be claimed by a later withdrawal.
    for (TTransferEnd& d : deposits) {
        if (!d.paired) {
            mapDepositFromOutside(*d.source, preview.rows[d.row], d.units, mapper, money);
        }
    }
}

void mapDepositFromOutside(const TSourceRow& source, TPreviewRow& row, double units, TMapper& mapper,
                           const QString& money) {
    const TImportOptions& options = mapper.options();
    const QString& symbol = source.get.symbol;
    row.kind = QStringLiteral("deposit");
    row.fromOutside = true;
    row.symbol = symbol;
    TDepositChoice choice;
    // The most specific answer wins: the choice for this very row, then the wallet set for the
    // coin, then the general default. If none applies, the choice stays as TDepositChoice starts
    // out.
    if (const auto chosen = options.depositChoices.constFind(row.key);
        chosen != options.depositChoices.constEnd()) {
        choice = chosen.value();
    } else if (const auto from = options.depositsFrom.constFind(symbol);
               from != options.depositsFrom.constEnd()) {
        choice.kind = TDepositChoice::FromWallet;
        choice.wallet = from.value();
    } else if (options.deposits == TDepositDefault::Income) {
        choice.kind = TDepositChoice::Income;
    } else if (options.deposits == TDepositDefault::Skip) {
        choice.kind = TDepositChoice::Skip;
    }
    const QString wallet = mapper.walletFor(source.exchange, symbol);
    // Built as a plain transfer into the exchange's wallet; the cases below complete it or turn it
    // into income. Skip and an income without a value return before it is added, so those rows end
    // without movements.
    TMovement in = movement(TMovement::Transfer, source, row, QStringLiteral("deposit"));
    in.move_wallet_input = wallet;
    in.move_output_cryptos = units;
    in.move_input_cryptos = units;
    switch (choice.kind) {
    case TDepositChoice::Skip:
        row.status = TImportStatus::Skipped;
        row.reason = mapper.translated(QT_TRANSLATE_NOOP("TImport", "a deposit from outside, left out"));
        return;
    case TDepositChoice::Income: {
        TAmount coins{symbol, units};
        const std::optional<double> value = incomeValue(source, row, coins, money, mapper);
        if (!value) {
            return;
        }
        // Any income type other than general counts as savings income, including one left unset.
        in.move_type = choice.incomeType == TMovement::GeneralIncome ? TMovement::GeneralIncome
                                                                     : TMovement::SavingsIncome;
        // Income comes from no wallet of the user, so the units leaving that were set for a
        // transfer are cleared; only the units arriving and their value remain.
        in.move_output_cryptos = 0;
        in.move_cefi_output = *value;
        row.reason = mapper.translated(QT_TRANSLATE_NOOP("TImport", "received as income"));
        break;
    }
    case TDepositChoice::FromWallet:
        mapper.checkWalletOf(choice.wallet, symbol);
        in.move_wallet_output = choice.wallet;
        row.reason = mapper.translated(QT_TRANSLATE_NOOP("TImport", "sent from %1")).arg(choice.wallet);
        break;
    case TDepositChoice::BoughtElsewhere: {
        // Two movements tell the story: a purchase into the outside wallet, then the transfer from
        // there to the exchange. Both have the same units, so together they leave that wallet's
        // balance as it was.
        const QString outside = mapper.outsideWallet(symbol);
        TMovement bought = movement(TMovement::Buy, source, row, QStringLiteral("bought elsewhere"));
        if (choice.boughtAt.isValid()) {
            // The same instant is allowed. A later purchase would have the transfer take coins out
            // before they were bought, so the mapping stops with an error that names the file and
            // line.
            if (choice.boughtAt > source.when) {
                throw TError(
                    QCoreApplication::translate("TImport",
                                                "%1, line %2: the coins deposited cannot be bought after "
                                                "they arrived (%3).")
                        .arg(row.file, QString::number(row.line), choice.boughtAt.toString(Qt::ISODate)));
            }
            // Without a date of its own the purchase keeps the deposit's date-time, set by
            // movement().
            bought.move_datetime = dateTimeToDayCount(choice.boughtAt);
        }
        bought.move_wallet_input = outside;
        bought.move_input_cryptos = units;
        bought.move_cefi_output = choice.cost;
        // Added before the transfer, which is pushed after the switch, so that at equal date-times
        // the purchase still comes first in the row.
        row.movements.push_back(bought);
        in.move_wallet_output = outside;
        // Either a date or a cost above 0 is taken as an answer from the user; with neither, the
        // reason says that the cost counts as 0.
        row.reason =
            mapper.translated(choice.boughtAt.isValid() || choice.cost > 0
                                  ? QT_TRANSLATE_NOOP("TImport", "bought elsewhere")
                                  : QT_TRANSLATE_NOOP("TImport", "bought elsewhere, cost not known "
                                                                 "(counted as 0 until you give it)"));
        break;
    }
    }
    row.movements.push_back(in);
    row.status = TImportStatus::New;
}

// Returns quietly when the wallet exists and holds the coin, and throws TError otherwise. givenFor
// only serves the message, to tell the user which setting named the missing wallet.
void checkWalletHolds(const TStored& stored, const QString& key, const QString& symbol,
                      const QString& givenFor) {
    const auto wallet = stored.walletCoin.constFind(key);
    if (wallet == stored.walletCoin.constEnd()) {
        throw TError(
            QCoreApplication::translate("TImport", "There is no wallet with the key \"%1\" (given for %2).")
                .arg(key, givenFor));
    }
    // A wallet whose coin is not in the list of coins gives an empty symbol here, so it fails for
    // any named coin, and the message then says "another coin" since there is no symbol to show.
    if (stored.symbolOfCoin.value(wallet.value()) != symbol) {
        const auto held = stored.symbolOfCoin.constFind(wallet.value());
        throw TError(QCoreApplication::translate("TImport", "The wallet \"%1\" holds %2, not %3.")
                         .arg(key,
                              held != stored.symbolOfCoin.constEnd()
                                  ? held.value()
                                  : QCoreApplication::translate("TImport", "another coin"),
                              symbol));
    }
}

void checkMappings(const TImportOptions& options, const TStored& stored) {
    for (auto it = options.wallets.constBegin(); it != options.wallets.constEnd(); ++it) {
        // The coin is what follows the last colon of the mapping's key, as BTC in "kraken:BTC"; a
        // key without a colon is taken whole as the symbol. The first mapping that fails throws,
        // so later ones are not reported.
        checkWalletHolds(stored, it.value(), it.key().section(QLatin1Char(':'), -1), it.key());
    }
}

} // namespace importmapping
