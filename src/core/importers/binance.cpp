// Binance's trade history (one line per fill) and transaction history (one balance change a line).
#include "formats.h"
#include "table.h"
#include "values.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <map>

namespace {

const QString binance = QStringLiteral("binance");

// "43.7000000000VET" with the symbol it must end in: its number, or nothing when it does not.
std::optional<double> amountIn(const QString& cell, const QString& symbol) {
    if (symbol.isEmpty() || !cell.endsWith(symbol, Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    bool ok = false;
    const std::optional<double> v = parseFileNumber(QStringView(cell).left(cell.size() - symbol.size()), &ok);
    return ok ? v : std::nullopt;
}

// "0.0000114300BNB": the number and the letters after it.
bool splitSuffixed(const QString& cell, double& units, QString& symbol) {
    qsizetype end = cell.size();
    while (end > 0 && cell[end - 1].isLetter()) {
        --end;
    }
    bool ok = false;
    const std::optional<double> v = parseFileNumber(QStringView(cell).left(end), &ok);
    if (!ok || !v || end == cell.size()) {
        return false;
    }
    units = *v;
    symbol = cell.mid(end).toUpper();
    return true;
}

} // namespace

void readBinanceTrades(const TCsvTable& table, std::vector<TSourceRow>& rows) {
    const bool older = table.has("market");
    TContentIds ids;
    for (const TCsvRecord& record : table.rows()) {
        TSourceRow row;
        row.file = table.file();
        row.line = record.line;
        row.exchange = binance;
        row.externalIds = {ids.next(record.fields)};
        row.when = table.dateTime(record, "date(utc)");
        const QString side = table.text(record, older ? "type" : "side").toUpper();
        row.label = side.toLower();
        QString base, quote, feeSymbol;
        double executed = 0, amount = 0, fee = 0;
        if (older) {
            const QString market = table.text(record, "market");
            if (!splitMarket(market, base, quote)) {
                rows.push_back(skippedRow(
                    row, table
                             .translated(QT_TRANSLATE_NOOP(
                                 "TImport",
                                 "the market \"%1\" is not one this program can split: enter it by hand"))
                             .arg(market)));
                continue;
            }
            executed = table.number(record, "amount");
            amount = table.number(record, "total");
            fee = table.optionalNumber(record, "fee").value_or(0);
            feeSymbol = normalizeSymbol(table.text(record, "fee coin"));
        } else {
            // The values carry their symbol ("43.7000000000VET"); the pair says where base and
            // quote part, even for symbols that begin with a digit.
            const QString pair = table.text(record, "pair").toUpper();
            const QString executedCell = table.text(record, "executed");
            const QString amountCell = table.text(record, "amount");
            bool found = false;
            for (qsizetype cut = 1; cut < pair.size() && !found; ++cut) {
                const auto e = amountIn(executedCell, pair.left(cut));
                const auto a = amountIn(amountCell, pair.mid(cut));
                if (e && a) {
                    base = pair.left(cut);
                    quote = pair.mid(cut);
                    executed = *e;
                    amount = *a;
                    found = true;
                }
            }
            if (!found) {
                table.fail(record, QCoreApplication::translate(
                                       "TImport", "\"%1\" and \"%2\" are not amounts of the pair \"%3\".")
                                       .arg(executedCell, amountCell, pair));
            }
            const QString feeCell = table.text(record, "fee");
            if (const auto f = amountIn(feeCell, base)) {
                fee = *f;
                feeSymbol = base;
            } else if (const auto q = amountIn(feeCell, quote)) {
                fee = *q;
                feeSymbol = quote;
            } else if (!feeCell.isEmpty() && !splitSuffixed(feeCell, fee, feeSymbol)) {
                table.fail(record, QCoreApplication::translate(
                                       "TImport", "\"%1\" in the column \"Fee\" is not an amount of a coin.")
                                       .arg(feeCell));
            }
            base = normalizeSymbol(base);
            quote = normalizeSymbol(quote);
            feeSymbol = normalizeSymbol(feeSymbol);
        }
        row.kind = TSourceRow::Trade;
        if (side == QLatin1String("BUY")) {
            row.give = {quote, amount};
            row.get = {base, executed - (feeSymbol == base ? fee : 0)};
        } else if (side == QLatin1String("SELL")) {
            row.give = {base, executed};
            row.get = {quote, amount - (feeSymbol == quote ? fee : 0)};
        } else {
            rows.push_back(skippedRow(
                row, table.translated(QT_TRANSLATE_NOOP("TImport", "\"%1\" trades are not read")).arg(side)));
            continue;
        }
        if (fee != 0) {
            row.fees.push_back({feeSymbol, fee});
        }
        rows.push_back(row);
    }
}

namespace {

enum class TOperation { Trade, Fee, Deposit, Withdraw, SavingsIncome, GeneralIncome, Skip };

// Income in coins, wherever it is credited: interest and staking rewards count in the savings
// base; airdrops ("Distribution"), referral and learning rewards in the general one. Moves into
// and out of the earn and staking products are none.
TOperation incomeOperation(const QString& op) {
    static const char* const moves[] = {"subscription", "redemption", "purchase", "redeem", "transfer"};
    for (const char* word : moves) {
        if (op.contains(QLatin1String(word))) {
            return TOperation::Skip;
        }
    }
    static const char* const general[] = {"distribution", "airdrop", "kickback",  "rebate",
                                          "referral",     "learn",   "crypto box"};
    for (const char* word : general) {
        if (op.contains(QLatin1String(word))) {
            return TOperation::GeneralIncome;
        }
    }
    static const char* const savings[] = {"interest", "reward", "staking", "launchpool", "dividend"};
    for (const char* word : savings) {
        if (op.contains(QLatin1String(word))) {
            return TOperation::SavingsIncome;
        }
    }
    return TOperation::Skip;
}

// What an operation of the transaction history is; `reason` for those without a movement.
TOperation operationOf(const TCsvTable& table, const QString& operation, const QString& account,
                       QString& reason) {
    const QString op = operation.toLower();
    const QString acc = account.toLower();
    if (acc.contains(QLatin1String("margin")) || acc.contains(QLatin1String("futures"))) {
        reason =
            table.translated(QT_TRANSLATE_NOOP("TImport", "margin or futures account (%1)")).arg(account);
        return TOperation::Skip;
    }
    if (const TOperation income = incomeOperation(op); income != TOperation::Skip) {
        return income;
    }
    if (acc.contains(QLatin1String("earn")) || acc.contains(QLatin1String("savings")) ||
        acc.contains(QLatin1String("pool")) || acc.contains(QLatin1String("staking"))) {
        reason = table.translated(QT_TRANSLATE_NOOP("TImport", "earn or staking account (%1)")).arg(account);
        return TOperation::Skip;
    }
    if (op == QLatin1String("deposit") || op == QLatin1String("fiat deposit")) {
        return TOperation::Deposit;
    }
    if (op == QLatin1String("withdraw") || op == QLatin1String("withdrawal") ||
        op == QLatin1String("fiat withdraw")) {
        return TOperation::Withdraw;
    }
    if (op == QLatin1String("fee") || op == QLatin1String("transaction fee")) {
        return TOperation::Fee;
    }
    // Until 2022 the side given in a trade was written "Transaction Related", beside "Buy" or
    // "Sell" for the side received.
    static const char* const trades[] = {"buy",
                                         "sell",
                                         "transaction related",
                                         "transaction buy",
                                         "transaction spend",
                                         "transaction revenue",
                                         "transaction sold",
                                         "binance convert",
                                         "large otc trading",
                                         "small assets exchange bnb",
                                         "auto-invest transaction"};
    for (const char* t : trades) {
        if (op == QLatin1String(t)) {
            return TOperation::Trade;
        }
    }
    // each word of an operation with what the line is, as the user reads it
    static const std::pair<const char*, const char*> skips[] = {
        {"margin", QT_TRANSLATE_NOOP("TImport", "margin trading")},
        {"futures", QT_TRANSLATE_NOOP("TImport", "futures")},
        {"loan", QT_TRANSLATE_NOOP("TImport", "loan")},
        {"liquidation", QT_TRANSLATE_NOOP("TImport", "margin trading")},
        {"funding fee", QT_TRANSLATE_NOOP("TImport", "futures")},
        {"realize profit", QT_TRANSLATE_NOOP("TImport", "futures")},
        {"staking", QT_TRANSLATE_NOOP("TImport", "staking")},
        {"earn", QT_TRANSLATE_NOOP("TImport", "earn")},
        {"savings", QT_TRANSLATE_NOOP("TImport", "earn")},
        {"interest", QT_TRANSLATE_NOOP("TImport", "interest")},
        {"launchpool", QT_TRANSLATE_NOOP("TImport", "launchpool reward")},
        {"airdrop", QT_TRANSLATE_NOOP("TImport", "airdrop")},
        {"distribution", QT_TRANSLATE_NOOP("TImport", "distribution or airdrop")},
        {"reward", QT_TRANSLATE_NOOP("TImport", "reward")},
        {"rebate", QT_TRANSLATE_NOOP("TImport", "commission rebate")},
        {"kickback", QT_TRANSLATE_NOOP("TImport", "referral reward")},
        {"commission", QT_TRANSLATE_NOOP("TImport", "referral reward")},
        {"voucher", QT_TRANSLATE_NOOP("TImport", "voucher")},
        {"transfer between", QT_TRANSLATE_NOOP("TImport", "moved between Binance accounts")},
        {"transfer", QT_TRANSLATE_NOOP("TImport", "moved between Binance accounts")},
    };
    for (const auto& [word, why] : skips) {
        if (op.contains(QLatin1String(word))) {
            reason = QStringLiteral("%1 (%2)").arg(table.translated(why), operation);
            return TOperation::Skip;
        }
    }
    reason = table.translated(QT_TRANSLATE_NOOP("TImport", "\"%1\" lines are not read")).arg(operation);
    return TOperation::Skip;
}

struct TChange {
    const TCsvRecord* record;
    QDateTime when;
    QString account, operation, coin;
    double change;
};

// Small amounts of several coins converted at once into one ("Small assets exchange BNB"): each
// coin given has a line of its own of the coin received, in the same order. Each pair is a trade
// of its own; false when the lines do not pair up.
bool splitConversion(const std::vector<TChange>& group, const QString& received, const TSourceRow& base,
                     TContentIds& ids, std::vector<TSourceRow>& rows) {
    std::vector<const TChange*> given, got;
    for (const TChange& c : group) {
        if (c.coin == received && c.change > 0) {
            got.push_back(&c);
        } else if (c.coin != received && c.change < 0) {
            given.push_back(&c);
        } else {
            return false;
        }
    }
    if (given.size() != got.size()) {
        return false;
    }
    for (size_t i = 0; i < given.size(); ++i) {
        TSourceRow row = base;
        row.line = given[i]->record->line;
        row.externalIds = {ids.next(given[i]->record->fields + got[i]->record->fields)};
        row.kind = TSourceRow::Trade;
        row.give = {given[i]->coin, -given[i]->change};
        row.get = {received, got[i]->change};
        rows.push_back(row);
    }
    return true;
}

} // namespace

void readBinanceTransactions(const TCsvTable& table, std::vector<TSourceRow>& rows) {
    TContentIds ids;
    const auto first = static_cast<std::ptrdiff_t>(rows.size());
    // The lines of one trade share their second and their account.
    std::map<std::pair<qint64, QString>, std::vector<TChange>> groups;
    std::vector<std::pair<qint64, QString>> order;
    for (const TCsvRecord& record : table.rows()) {
        TChange c{&record,
                  table.dateTime(record, "utc_time"),
                  table.text(record, "account"),
                  table.text(record, "operation"),
                  normalizeSymbol(table.text(record, "coin")),
                  table.number(record, "change")};
        QString reason;
        const TOperation op = operationOf(table, c.operation, c.account, reason);
        if (op == TOperation::Trade || op == TOperation::Fee) {
            const auto key = std::make_pair(c.when.toMSecsSinceEpoch(), c.account);
            auto& group = groups[key];
            if (group.empty()) {
                order.push_back(key);
            }
            group.push_back(c);
            continue;
        }
        TSourceRow row;
        row.file = table.file();
        row.line = record.line;
        row.exchange = binance;
        row.externalIds = {ids.next(record.fields)};
        row.when = c.when;
        row.label = c.operation;
        if (op == TOperation::Deposit && c.change > 0) {
            row.kind = TSourceRow::Deposit;
            row.get = {c.coin, c.change};
        } else if (op == TOperation::Withdraw && c.change < 0) {
            row.kind = TSourceRow::Withdrawal;
            row.give = {c.coin, -c.change};
        } else if ((op == TOperation::SavingsIncome || op == TOperation::GeneralIncome) && c.change > 0) {
            row = incomeRow(row, c.coin, c.change, op == TOperation::GeneralIncome);
        } else {
            row = skippedRow(
                row, reason.isEmpty()
                         ? table.translated(QT_TRANSLATE_NOOP("TImport", "a %1 of %2 %3: enter it by hand"))
                               .arg(c.operation, QString::number(c.change), c.coin)
                         : reason);
        }
        rows.push_back(row);
    }
    for (const auto& key : order) {
        std::vector<TChange>& group = groups[key];
        TSourceRow row;
        row.file = table.file();
        row.line = group.front().record->line;
        row.exchange = binance;
        row.when = group.front().when;
        row.label = group.front().operation;
        QStringList content;
        for (const TChange& c : group) {
            content << c.record->fields.join(QLatin1Char('\x1e'));
        }
        content.sort();
        row.externalIds = {ids.next(content)};
        // Net change per coin, fees apart.
        QHash<QString, double> net;
        QStringList coins;
        for (const TChange& c : group) {
            QString reason;
            if (operationOf(table, c.operation, c.account, reason) == TOperation::Fee) {
                // A trade of several fills has a fee line for each: one fee per coin.
                const auto same = std::find_if(row.fees.begin(), row.fees.end(),
                                               [&c](const TAmount& f) { return f.symbol == c.coin; });
                if (same != row.fees.end()) {
                    same->units -= c.change;
                } else {
                    row.fees.push_back({c.coin, -c.change});
                }
                continue;
            }
            if (!net.contains(c.coin)) {
                coins << c.coin;
            }
            net[c.coin] += c.change;
        }
        QStringList given, got;
        for (const QString& coin : coins) {
            if (net[coin] < 0) {
                given << coin;
            } else if (net[coin] > 0) {
                got << coin;
            }
        }
        if (given.size() > 1 && got.size() == 1 && row.fees.empty() &&
            splitConversion(group, got.front(), row, ids, rows)) {
            continue;
        }
        if (given.size() != 1 || got.size() != 1) {
            rows.push_back(skippedRow(row, table
                                               .translated(QT_TRANSLATE_NOOP(
                                                   "TImport", "%1 lines at one second that are not one coin "
                                                              "given and one received: enter them by hand"))
                                               .arg(QString::number(group.size()))));
            continue;
        }
        row.kind = TSourceRow::Trade;
        row.give = {given.front(), -net[given.front()]};
        double getUnits = net[got.front()];
        for (const TAmount& fee : row.fees) {
            if (fee.symbol == got.front()) {
                getUnits -= fee.units;
            }
        }
        row.get = {got.front(), getUnits};
        rows.push_back(row);
    }
    std::stable_sort(rows.begin() + first, rows.end(),
                     [](const TSourceRow& a, const TSourceRow& b) { return a.line < b.line; });
}
