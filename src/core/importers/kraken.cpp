// Kraken's ledgers.csv (every change of every balance) and trades.csv (one line per trade).
#include "formats.h"
#include "table.h"
#include "values.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

const QString kraken = QStringLiteral("kraken");

struct TLedgerLine {
    const TCsvRecord* record = nullptr;
    QString txid, refid, type, subtype, wallet;
    QString symbol, balance; // balance: the suffix of a staking or earn balance
    QDateTime when;
    double amount = 0, fee = 0;
    std::optional<double> amountusd;
};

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

// Why a line of a balance other than the spot one has no movement here, or empty.
QString balanceReason(const TLedgerLine& line) {
    if (!line.balance.isEmpty()) {
        return QStringLiteral("staking or earn balance (%1%2)")
            .arg(line.symbol, line.balance == QLatin1String("ETH2") ? QString() : line.balance);
    }
    if (!line.wallet.isEmpty() && !line.wallet.startsWith(QLatin1String("spot"), Qt::CaseInsensitive)) {
        return QStringLiteral("held in the Kraken balance \"%1\" (staking, earn or futures)")
            .arg(line.wallet);
    }
    return {};
}

// Why the lines of a ledger type have no movement here.
QString typeReason(const QString& type) {
    static const QHash<QString, QString> reasons = {
        {QStringLiteral("staking"), QStringLiteral("staking reward")},
        {QStringLiteral("earn"), QStringLiteral("earn reward")},
        {QStringLiteral("reward"), QStringLiteral("reward")},
        {QStringLiteral("dividend"), QStringLiteral("reward")},
        {QStringLiteral("invite bonus"), QStringLiteral("reward")},
        {QStringLiteral("credit"), QStringLiteral("reward")},
        {QStringLiteral("airdrop"), QStringLiteral("airdrop")},
        {QStringLiteral("margin"), QStringLiteral("margin trading")},
        {QStringLiteral("rollover"), QStringLiteral("margin trading")},
        {QStringLiteral("settled"), QStringLiteral("margin trading")},
        {QStringLiteral("position"), QStringLiteral("margin trading")},
        {QStringLiteral("transfer"),
         QStringLiteral("moved between Kraken balances (spot, staking, earn, futures) or an airdrop")},
        {QStringLiteral("adjustment"), QStringLiteral("balance adjustment by Kraken")},
    };
    if (const auto it = reasons.constFind(type); it != reasons.constEnd()) {
        return it.value();
    }
    return QStringLiteral("\"%1\" lines are not exchanges of coins").arg(type);
}

// The two sides of a trade (trade, spend/receive) of one refid.
TSourceRow tradeOf(const TCsvTable& table, const std::vector<const TLedgerLine*>& lines) {
    TSourceRow row = rowOf(table, *lines.front());
    row.label = lines.front()->type;
    const TLedgerLine* spent = nullptr;
    const TLedgerLine* received = nullptr;
    int sides = 0;
    for (const TLedgerLine* line : lines) {
        if (const QString reason = balanceReason(*line); !reason.isEmpty()) {
            return skippedRow(row, reason);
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
        return skippedRow(
            row, QStringLiteral(
                     "a trade of %1 lines that are not one coin given and one received: enter it by hand")
                     .arg(lines.size()));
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

} // namespace

void readKrakenLedgers(const TCsvTable& table, std::vector<TSourceRow>& rows) {
    std::vector<TLedgerLine> lines;
    lines.reserve(table.rows().size());
    QHash<QString, std::pair<QString, QString>> assets; // name in the file -> symbol, balance
    for (const TCsvRecord& record : table.rows()) {
        TLedgerLine line;
        line.record = &record;
        line.txid = table.text(record, "txid");
        line.refid = table.text(record, "refid");
        line.type = table.text(record, "type").toLower();
        line.subtype = table.text(record, "subtype").toLower();
        line.wallet = table.text(record, "wallet");
        // A ledger names few assets: each is read once.
        const QString asset = table.text(record, "asset");
        auto known = assets.constFind(asset);
        if (known == assets.constEnd()) {
            QString balance;
            const QString symbol = krakenSymbol(asset, &balance);
            known = assets.insert(asset, {symbol, balance});
        }
        line.symbol = known->first;
        line.balance = known->second;
        line.when = table.dateTime(record, "time");
        line.amount = table.number(record, "amount");
        line.fee = table.optionalNumber(record, "fee").value_or(0);
        line.amountusd = table.optionalNumber(record, "amountusd");
        if (line.refid.isEmpty() && line.txid.isEmpty()) {
            table.fail(record, QStringLiteral("the line has neither txid nor refid."));
        }
        lines.push_back(std::move(line));
    }
    // A deposit or withdrawal is listed when it starts, without txid, and again with its txid
    // when it completes: only the completed line counts.
    auto key = [](const TLedgerLine& l) {
        return l.refid + QLatin1Char('\x1f') + l.type + QLatin1Char('\x1f') + l.symbol;
    };
    const bool pending =
        std::any_of(lines.begin(), lines.end(), [](const TLedgerLine& l) { return l.txid.isEmpty(); });
    QSet<QString> completed;
    for (const TLedgerLine& line : lines) {
        if (pending && !line.txid.isEmpty()) {
            completed.insert(key(line));
        }
    }
    QHash<QString, std::vector<const TLedgerLine*>> trades;
    trades.reserve(static_cast<qsizetype>(lines.size() / 2));
    std::vector<const TLedgerLine*>* last = nullptr;
    std::vector<const TLedgerLine*> order; // each trade at its first line, other lines as they come
    for (const TLedgerLine& line : lines) {
        if (line.txid.isEmpty() && completed.contains(key(line))) {
            continue;
        }
        if (line.type == QLatin1String("trade") || line.type == QLatin1String("spend") ||
            line.type == QLatin1String("receive")) {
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
        if (line->type == QLatin1String("trade") || line->type == QLatin1String("spend") ||
            line->type == QLatin1String("receive")) {
            rows.push_back(tradeOf(table, trades[line->refid]));
            continue;
        }
        TSourceRow row = rowOf(table, *line);
        if (const QString reason = balanceReason(*line); !reason.isEmpty()) {
            rows.push_back(skippedRow(row, reason));
        } else if (line->type == QLatin1String("deposit") && line->amount > 0) {
            row.kind = TSourceRow::Deposit;
            row.get = {line->symbol, line->amount - line->fee};
            rows.push_back(std::move(row));
        } else if (line->type == QLatin1String("withdrawal") && line->amount < 0) {
            row.kind = TSourceRow::Withdrawal;
            row.give = {line->symbol, -line->amount};
            if (line->fee != 0) {
                row.fees.push_back({line->symbol, line->fee});
            }
            rows.push_back(std::move(row));
        } else if (line->type == QLatin1String("deposit") || line->type == QLatin1String("withdrawal")) {
            rows.push_back(skippedRow(
                row, QStringLiteral("a %1 of %2 units: enter it by hand").arg(line->type).arg(line->amount)));
        } else {
            rows.push_back(skippedRow(row, typeReason(line->type)));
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
            table.fail(record, QStringLiteral("the trade has no txid."));
        }
        QString base, quote;
        bool staking = false;
        const QString pair = table.text(record, "pair");
        if (margin != 0) {
            rows.push_back(skippedRow(row, QStringLiteral("margin trading")));
            continue;
        }
        if (!splitKrakenPair(pair, base, quote, &staking)) {
            rows.push_back(skippedRow(
                row, QStringLiteral("the pair \"%1\" is not one this program can split: enter it by hand")
                         .arg(pair)));
            continue;
        }
        if (staking) {
            rows.push_back(skippedRow(row, QStringLiteral("staking or earn balance (%1)").arg(pair)));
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
            rows.push_back(skippedRow(row, QStringLiteral("\"%1\" trades are not read").arg(type)));
            continue;
        }
        if (fee != 0) {
            row.fees.push_back({quote, fee});
        }
        rows.push_back(row);
    }
}
