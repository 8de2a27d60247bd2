// Kraken's ledgers.csv (every change of every balance) and trades.csv (one line per trade).
#include "formats.h"
#include "table.h"
#include "values.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

const QString kraken = QStringLiteral("kraken");

// Where the coins of a ledger line are held. Staked balances (DOT.S, XBT.M, USDC.HOLD, ETH2, the
// "earn" wallets) are the user's coins as much as the spot one; other balances (futures) are not
// read.
enum class THolding { Spot, Staked, Other };

struct TLedgerLine {
    const TCsvRecord* record = nullptr;
    QString txid, refid, type, subtype, wallet;
    QString asset;  // as the file names it: "DOT.S"
    QString symbol; // the coin: "DOT"
    THolding holding = THolding::Spot;
    QDateTime when;
    double amount = 0, fee = 0;
    std::optional<double> amountusd;
};

// Staked ether had a name of its own on Kraken until it became ether again.
QString coinOf(const QString& symbol) {
    return symbol == QLatin1String("ETH2") ? QStringLiteral("ETH") : symbol;
}

QString stakingMoveReason(const TCsvTable& table) {
    return table.translated(QT_TRANSLATE_NOOP(
        "TImport", "a move between Kraken's spot and staked balances: nothing leaves the user"));
}

// A trade of a coin for the same coin in a staked balance (ETH for ETH2.S) changes no holding here.
QString sameCoinReason(const TCsvTable& table, const QString& symbol) {
    return table
        .translated(QT_TRANSLATE_NOOP("TImport",
                                      "a trade between %1 and its staked balance: nothing leaves the user"))
        .arg(symbol);
}

QString otherBalanceReason(const TCsvTable& table, const TLedgerLine& line) {
    return table
        .translated(QT_TRANSLATE_NOOP(
            "TImport", "held in the Kraken balance \"%1\", neither the spot one nor a staked one"))
        .arg(line.wallet);
}

// A deposit, a withdrawal or a reward that does not bring or take coins as its type says.
QString unitsReason(const TCsvTable& table, const TLedgerLine& line) {
    return table.translated(QT_TRANSLATE_NOOP("TImport", "a %1 of %2 units: enter it by hand"))
        .arg(line.type, QString::number(line.amount));
}

// One of these subtypes marks a move between the spot and a staked balance; every other line of
// its refid (the pending withdrawal or deposit written first) is part of the same move.
bool isStakingMove(const TLedgerLine& line) {
    static const QSet<QString> subtypes = {
        QStringLiteral("spottostaking"),   QStringLiteral("stakingfromspot"), QStringLiteral("stakingtospot"),
        QStringLiteral("spotfromstaking"), QStringLiteral("allocation"),      QStringLiteral("deallocation"),
        QStringLiteral("autoallocation"),  QStringLiteral("migration"),
    };
    return (line.type == QLatin1String("transfer") || line.type == QLatin1String("earn")) &&
           subtypes.contains(line.subtype);
}

// Rewards are income in coins: staking, earn and the opt-in rewards on balances count in the
// savings base, airdrops, bonuses and other rewards in the general one.
enum class TIncome { None, Savings, General };
TIncome incomeOf(const TLedgerLine& line) {
    if (line.type == QLatin1String("staking") || line.type == QLatin1String("dividend") ||
        (line.type == QLatin1String("earn") && line.subtype == QLatin1String("reward"))) {
        return TIncome::Savings;
    }
    static const QSet<QString> general = {QStringLiteral("airdrop"), QStringLiteral("reward"),
                                          QStringLiteral("invite bonus"), QStringLiteral("credit")};
    return general.contains(line.type) ? TIncome::General : TIncome::None;
}

// Why the lines of a ledger type have no movement here.
QString typeReason(const TCsvTable& table, const QString& type) {
    static const QHash<QString, const char*> reasons = {
        {QStringLiteral("earn"), QT_TRANSLATE_NOOP("TImport", "earn reward")},
        {QStringLiteral("margin"), QT_TRANSLATE_NOOP("TImport", "margin trading")},
        {QStringLiteral("rollover"), QT_TRANSLATE_NOOP("TImport", "margin trading")},
        {QStringLiteral("settled"), QT_TRANSLATE_NOOP("TImport", "margin trading")},
        {QStringLiteral("position"), QT_TRANSLATE_NOOP("TImport", "margin trading")},
        {QStringLiteral("transfer"),
         QT_TRANSLATE_NOOP("TImport",
                           "moved between Kraken balances (spot, staking, earn, futures) or an airdrop")},
        {QStringLiteral("adjustment"), QT_TRANSLATE_NOOP("TImport", "balance adjustment by Kraken")},
    };
    if (const auto it = reasons.constFind(type); it != reasons.constEnd()) {
        return table.translated(it.value());
    }
    return table.translated(QT_TRANSLATE_NOOP("TImport", "\"%1\" lines are not exchanges of coins"))
        .arg(type);
}

// Why a line other than a trade's has no movement here, or empty for a deposit or withdrawal
// that leaves or enters the exchange. `stakingMoves`: the refids of the moves between balances.
QString lineReason(const TCsvTable& table, const TLedgerLine& line, const QSet<QString>& stakingMoves) {
    if (isStakingMove(line) || stakingMoves.contains(line.refid)) {
        return stakingMoveReason(table);
    }
    if (incomeOf(line) != TIncome::None) {
        return line.amount - line.fee > 0 ? QString() : unitsReason(table, line);
    }
    if (line.holding == THolding::Other) {
        return otherBalanceReason(table, line);
    }
    const bool deposit = line.type == QLatin1String("deposit");
    const bool withdrawal = line.type == QLatin1String("withdrawal");
    // Coins enter and leave a staked balance only from and to the spot one.
    if (line.holding == THolding::Staked &&
        (deposit || withdrawal || line.type == QLatin1String("transfer") ||
         line.type == QLatin1String("earn"))) {
        return stakingMoveReason(table);
    }
    if ((deposit && line.amount > 0) || (withdrawal && line.amount < 0)) {
        return {};
    }
    if (deposit || withdrawal) {
        return unitsReason(table, line);
    }
    return typeReason(table, line.type);
}

TSourceRow rowOf(const TCsvTable& table, const TLedgerLine& line) {
    TSourceRow row;
    row.file = table.file();
    row.line = line.record->line;
    row.exchange = kraken;
    row.externalIds = {line.refid.isEmpty() ? line.txid : line.refid};
    row.when = line.when;
    row.label = line.subtype.isEmpty() ? line.type : line.type + QLatin1Char('/') + line.subtype;
    return row;
}

// The two sides of a trade (trade, spend/receive) of one refid.
TSourceRow tradeOf(const TCsvTable& table, const std::vector<const TLedgerLine*>& lines) {
    TSourceRow row = rowOf(table, *lines.front());
    row.label = lines.front()->type;
    const TLedgerLine* spent = nullptr;
    const TLedgerLine* received = nullptr;
    int sides = 0;
    for (const TLedgerLine* line : lines) {
        if (line->holding == THolding::Other) {
            return skippedRow(row, otherBalanceReason(table, *line));
        }
        if (line->when < row.when) {
            row.when = line->when;
        }
        // Fee credits pay fees in place of money; they are not a side of the trade.
        if (line->symbol == QLatin1String("KFEE") || line->amount == 0) {
            continue;
        }
        ++sides;
        (line->amount < 0 ? spent : received) = line;
    }
    if (sides != 2 || spent == nullptr || received == nullptr) {
        return skippedRow(row, table
                                   .translated(QT_TRANSLATE_NOOP(
                                       "TImport", "a trade of %1 lines that are not one coin given "
                                                  "and one received: enter it by hand"))
                                   .arg(QString::number(lines.size())));
    }
    if (spent->symbol == received->symbol) {
        return skippedRow(row, sameCoinReason(table, spent->symbol));
    }
    row.kind = TSourceRow::Trade;
    row.give = {spent->symbol, -spent->amount};
    row.get = {received->symbol, received->amount - received->fee};
    for (const TLedgerLine* line : {spent, received}) {
        if (line->fee != 0) {
            row.fees.push_back({line->symbol, line->fee});
        }
    }
    if (spent->amountusd) {
        row.values.push_back({QStringLiteral("USD"), std::fabs(*spent->amountusd)});
    }
    return row;
}

bool isTrade(const TLedgerLine& line) {
    return line.type == QLatin1String("trade") || line.type == QLatin1String("spend") ||
           line.type == QLatin1String("receive");
}

} // namespace

void readKrakenLedgers(const TCsvTable& table, std::vector<TSourceRow>& rows) {
    std::vector<TLedgerLine> lines;
    lines.reserve(table.rows().size());
    QHash<QString, std::pair<QString, bool>> assets; // name in the file -> coin, in a staked balance
    QSet<QString> stakingMoves;
    for (const TCsvRecord& record : table.rows()) {
        TLedgerLine line;
        line.record = &record;
        line.txid = table.text(record, "txid");
        line.refid = table.text(record, "refid");
        line.type = table.text(record, "type").toLower();
        line.subtype = table.text(record, "subtype").toLower();
        line.wallet = table.text(record, "wallet");
        // A ledger names few assets: each is read once.
        line.asset = table.text(record, "asset");
        auto known = assets.constFind(line.asset);
        if (known == assets.constEnd()) {
            QString balance;
            const QString symbol = coinOf(krakenSymbol(line.asset, &balance));
            known = assets.insert(line.asset, {symbol, !balance.isEmpty()});
        }
        line.symbol = known->first;
        if (known->second) {
            line.holding = THolding::Staked;
        } else if (!line.wallet.isEmpty() &&
                   !line.wallet.startsWith(QLatin1String("spot"), Qt::CaseInsensitive)) {
            const bool earn = line.wallet.startsWith(QLatin1String("earn"), Qt::CaseInsensitive) ||
                              line.wallet.startsWith(QLatin1String("staking"), Qt::CaseInsensitive);
            line.holding = earn ? THolding::Staked : THolding::Other;
        }
        line.when = table.dateTime(record, "time");
        line.amount = table.number(record, "amount");
        line.fee = table.optionalNumber(record, "fee").value_or(0);
        line.amountusd = table.optionalNumber(record, "amountusd");
        if (line.refid.isEmpty() && line.txid.isEmpty()) {
            table.fail(record,
                       QCoreApplication::translate("TImport", "the line has neither txid nor refid."));
        }
        if (isStakingMove(line)) {
            stakingMoves.insert(line.refid);
        }
        lines.push_back(std::move(line));
    }
    // A deposit or withdrawal is listed when it starts, without txid, and again with its txid
    // when it completes: only the completed line counts. The completed line of a pending one
    // may be of another type (a staking reward or a move between balances): it then says why.
    auto key = [](const TLedgerLine& l) { return l.refid + QLatin1Char('\x1f') + l.asset; };
    const bool pending =
        std::any_of(lines.begin(), lines.end(), [](const TLedgerLine& l) { return l.txid.isEmpty(); });
    QSet<QString> completed;                        // refid, asset and type
    QHash<QString, const TLedgerLine*> completions; // refid and asset -> the first completed line
    for (const TLedgerLine& line : lines) {
        if (pending && !line.txid.isEmpty()) {
            completed.insert(key(line) + QLatin1Char('\x1f') + line.type);
            if (!completions.contains(key(line))) {
                completions.insert(key(line), &line);
            }
        }
    }
    QHash<const TLedgerLine*, const TLedgerLine*> finals; // pending line -> its completed one of another type
    QHash<QString, std::vector<const TLedgerLine*>> trades;
    trades.reserve(static_cast<qsizetype>(lines.size() / 2));
    std::vector<const TLedgerLine*>* last = nullptr;
    std::vector<const TLedgerLine*> order; // each trade at its first line, other lines as they come
    for (const TLedgerLine& line : lines) {
        if (line.txid.isEmpty()) {
            if (completed.contains(key(line) + QLatin1Char('\x1f') + line.type)) {
                continue;
            }
            if (const auto it = completions.constFind(key(line)); it != completions.constEnd()) {
                finals.insert(&line, it.value());
            }
        }
        if (isTrade(line)) {
            // The lines of a trade mostly follow each other: only a new refid is looked up.
            if (last == nullptr || last->front()->refid != line.refid) {
                last = &trades[line.refid];
            }
            if (last->empty()) {
                order.push_back(&line);
            }
            last->push_back(&line);
        } else {
            order.push_back(&line);
        }
    }
    for (const TLedgerLine* line : order) {
        if (isTrade(*line)) {
            rows.push_back(tradeOf(table, trades[line->refid]));
            continue;
        }
        TSourceRow row = rowOf(table, *line);
        QString reason = lineReason(table, *line, stakingMoves);
        if (const auto final = finals.constFind(line); final != finals.constEnd()) {
            reason = isTrade(**final) ? QString() : lineReason(table, **final, stakingMoves);
            if (reason.isEmpty()) {
                reason = table.translated(QT_TRANSLATE_NOOP("TImport", "the pending half of line %1"))
                             .arg(QString::number((*final)->record->line));
            }
        }
        if (!reason.isEmpty()) {
            rows.push_back(skippedRow(row, reason));
        } else if (const TIncome income = incomeOf(*line); income != TIncome::None) {
            // the fee is taken from the reward; the file values the whole amount
            const double units = line->amount - line->fee;
            std::optional<TFileValue> value;
            if (line->amountusd) {
                value = TFileValue{QStringLiteral("USD"), std::fabs(*line->amountusd) * units / line->amount};
            }
            rows.push_back(incomeRow(std::move(row), line->symbol, units, income == TIncome::General, value));
        } else if (line->type == QLatin1String("deposit")) {
            row.kind = TSourceRow::Deposit;
            row.get = {line->symbol, line->amount - line->fee};
            rows.push_back(std::move(row));
        } else {
            row.kind = TSourceRow::Withdrawal;
            row.give = {line->symbol, -line->amount};
            if (line->fee != 0) {
                row.fees.push_back({line->symbol, line->fee});
            }
            rows.push_back(std::move(row));
        }
    }
}

void readKrakenTrades(const TCsvTable& table, std::vector<TSourceRow>& rows) {
    for (const TCsvRecord& record : table.rows()) {
        TSourceRow row;
        row.file = table.file();
        row.line = record.line;
        row.exchange = kraken;
        row.externalIds = {table.text(record, "txid")};
        row.when = table.dateTime(record, "time");
        const QString type = table.text(record, "type").toLower();
        row.label = type;
        const double cost = table.number(record, "cost");
        const double fee = table.optionalNumber(record, "fee").value_or(0);
        const double vol = table.number(record, "vol");
        const double margin = table.optionalNumber(record, "margin").value_or(0);
        if (row.externalIds.front().isEmpty()) {
            table.fail(record, QCoreApplication::translate("TImport", "the trade has no txid."));
        }
        QString base, quote;
        const QString pair = table.text(record, "pair");
        if (margin != 0) {
            rows.push_back(skippedRow(row, table.translated(QT_TRANSLATE_NOOP("TImport", "margin trading"))));
            continue;
        }
        if (!splitKrakenPair(pair, base, quote)) {
            rows.push_back(skippedRow(
                row,
                table
                    .translated(QT_TRANSLATE_NOOP(
                        "TImport", "the pair \"%1\" is not one this program can split: enter it by hand"))
                    .arg(pair)));
            continue;
        }
        // A pair of a staked balance (ETH2.SETH) trades the coin it holds.
        base = coinOf(base);
        quote = coinOf(quote);
        if (base == quote) {
            rows.push_back(skippedRow(row, sameCoinReason(table, base)));
            continue;
        }
        if (type == QLatin1String("buy")) {
            row.kind = TSourceRow::Trade;
            row.give = {quote, cost};
            row.get = {base, vol};
        } else if (type == QLatin1String("sell")) {
            row.kind = TSourceRow::Trade;
            row.give = {base, vol};
            row.get = {quote, cost - fee};
        } else {
            rows.push_back(skippedRow(
                row, table.translated(QT_TRANSLATE_NOOP("TImport", "\"%1\" trades are not read")).arg(type)));
            continue;
        }
        if (fee != 0) {
            row.fees.push_back({quote, fee});
        }
        rows.push_back(row);
    }
}
