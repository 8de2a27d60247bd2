#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Coins (or money) of one symbol.
struct TAmount {
    QString symbol;
    double units = 0;
};

// A money value that a file gives for a row, in the currency it names.
struct TFileValue {
    QString currency;
    double amount = 0;
};

// One operation of an exchange file, as the exchange saw it: a trade, a deposit, a withdrawal,
// an income in coins (a reward), or a row that has no movement here (with the reason). Read from
// one or more lines.
struct TSourceRow {
    enum Kind { Trade, Deposit, Withdrawal, Income, Skipped };

    QString file;            // the file as the user named it
    int line = 0;            // its first line in the file
    QString exchange;        // "kraken", "binance", "coinbase", "bitpanda", "generic"
    QStringList externalIds; // the exchange's ids of the row, or the hash of its content
    QDateTime when;          // UTC
    Kind kind = Skipped;
    QString label; // the file's own name of the operation ("trade", "Advanced Trade Buy")
    // A trade gives `give` and gets `get`; a withdrawal only gives, a deposit and an income only
    // get. `give` does not count the fees; `get` is what arrived, fees in that coin already off.
    TAmount give;
    TAmount get;
    std::vector<TAmount> fees;
    // The money worth of the trade (what `give` was worth, fees left out), or of an income, as
    // the file states it.
    std::vector<TFileValue> values;
    // An income that counts in the general base (airdrops, learning and referral rewards); the
    // others (staking, earn, lending, interest) count in the savings base.
    bool generalIncome = false;
    QString skipReason;
};

// The row as one without a movement here, for the reason given.
TSourceRow skippedRow(TSourceRow row, const QString& reason);
// The row as an income of `units` coins, worth `value` in `currency` when the file says so.
TSourceRow incomeRow(TSourceRow row, const QString& symbol, double units, bool general,
                     const std::optional<TFileValue>& value = std::nullopt);

// The exchange's name as the user reads it: "Kraken".
QString exchangeTitle(const QString& exchange);
