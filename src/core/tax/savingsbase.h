#pragma once

#include "taxsentence.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

// The tax view carries money in cents, so that sums of printed figures never leave a residue:
// rounded to 2 decimals, half away from zero, and never -0.
double cents(double x);

// The savings-base scale of a year: rates in percent for the brackets that start at 0, 6,000,
// 50,000, 200,000 and 300,000 euros (fewer rates: the last one runs to the end). Years before
// 2016 have none here.
std::optional<std::vector<int>> savingsScale(int year);
// The scale applied to a base (0 for a base of 0 or less).
double applyScale(const std::vector<int>& rates, double base);
// "19/21/23/27/30", or "none".
QString scaleText(const std::optional<std::vector<int>>& rates);

// A warning of the savings base: code, text (in English, as the TSV writes it) and the
// sentence it was written from.
struct TSavingsWarning {
    QString code;
    QString text;
    TTaxSentence sentence;
};

// How much of one part of the savings base (gains and losses from transmissions, capital
// income) a negative balance of the other part may take in a year, in percent: 10 in 2015, 15
// in 2016, 20 in 2017, 25 from 2018 (the transitional rule of Law 26/2014). Before 2015 the
// two parts did not offset each other: 0.
int crossLimitPercent(int year);

// A loss (or a negative balance of capital income) of one year still waiting to be offset.
struct TPendingLoss {
    int originYear = 0;
    double amount = 0;
    int lastYear() const { return originYear + 4; }
};

// The amounts that enter the savings base, by calendar year.
struct TSavingsInputs {
    std::map<int, double> cryptoNet;   // net gain or loss of the crypto disposals
    std::map<int, double> otherGains;  // other gains and losses from transmissions
    std::map<int, double> otherIncome; // net capital income
    std::map<int, double> priorLoss;   // losses pending from before the records, usable from the next year
    std::map<int, double> incomeSavings{}; // capital income received in coins (code 3), with the other income
};

// One year of the walk.
struct TSavingsYear {
    int year = 0;
    double cryptoNet = 0;
    double otherGains = 0;
    double otherIncome = 0;
    double incomeSavings = 0;   // capital income received in coins; r = otherIncome + incomeSavings
    double priorLossesUsed = 0; // earlier losses offset against gains and against income
    double offsetVsIncome = 0;  // losses offset against positive income within the year's limit
    double gainsPart = 0;       // the gains part that stays in the base
    double incomePart = 0;      // the income part that stays in the base
    double base = 0;
    std::optional<std::vector<int>> scale;
    double tax = 0;                         // 0 without a scale
    int crossLimit = 0;                     // crossLimitPercent of the year
    std::vector<TPendingLoss> pendingAfter; // oldest first; only losses usable after the year
    double pendingTotal() const;
    // Negative capital income still waiting after the year, oldest first.
    std::vector<TPendingLoss> incomePendingAfter;
    double incomePendingTotal() const;
    std::vector<TSavingsWarning> warnings;
};

// Walks every year from the first one with an amount up to `year` (art. 48 and 49 of the
// income tax law): offsets between the gains part and the income part within the year's limit;
// losses carried four years, first against gains, then against income within the same cap;
// negative income carried four years, first against income, then against gains within the
// limit of the gains.
TSavingsYear savingsBase(const TSavingsInputs& inputs, int year);
