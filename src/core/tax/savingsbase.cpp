#include "savingsbase.h"

#include "app/format.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

double cents(double x) {
    const double r = roundDecimals(x, 2);
    return r == 0 ? 0 : r;
}

namespace {

TSavingsWarning savingsWarning(const char* code, TTaxSentence sentence) {
    QString text = sentence.english();
    return {QLatin1String(code), std::move(text), std::move(sentence)};
}

int firstYear(const TSavingsInputs& in, int year) {
    int first = year;
    for (const auto* amounts :
         {&in.cryptoNet, &in.otherGains, &in.otherIncome, &in.priorLoss, &in.incomeSavings}) {
        if (!amounts->empty()) {
            first = std::min(first, amounts->begin()->first);
        }
    }
    return first;
}

double amountOf(const std::map<int, double>& amounts, int year) {
    const auto found = amounts.find(year);
    return found == amounts.end() ? 0 : cents(found->second);
}

} // namespace

std::optional<std::vector<int>> savingsScale(int year) {
    if (year < 2016) {
        return std::nullopt;
    }
    if (year <= 2020) {
        return std::vector<int>{19, 21, 23};
    }
    if (year <= 2022) {
        return std::vector<int>{19, 21, 23, 26};
    }
    if (year <= 2024) {
        return std::vector<int>{19, 21, 23, 27, 28};
    }
    return std::vector<int>{19, 21, 23, 27, 30};
}

double applyScale(const std::vector<int>& rates, double base) {
    static const double starts[] = {0, 6000, 50000, 200000, 300000};
    double tax = 0;
    for (size_t i = 0; i < rates.size() && i < std::size(starts); ++i) {
        const double from = starts[i];
        const double to = i + 1 < rates.size() ? starts[i + 1] : base;
        if (base <= from) {
            break;
        }
        tax += (std::min(base, to) - from) * rates[i] / 100.0;
    }
    return cents(tax);
}

QString scaleText(const std::optional<std::vector<int>>& rates) {
    if (!rates) {
        return QStringLiteral("none");
    }
    QStringList parts;
    for (int r : *rates) {
        parts << QString::number(r);
    }
    return parts.join(QLatin1Char('/'));
}

int crossLimitPercent(int year) {
    if (year < 2015) {
        return 0;
    }
    switch (year) {
    case 2015:
        return 10;
    case 2016:
        return 15;
    case 2017:
        return 20;
    default:
        return 25;
    }
}

namespace {

double totalOf(const std::vector<TPendingLoss>& pending) {
    double total = 0;
    for (const TPendingLoss& p : pending) {
        total += p.amount;
    }
    return cents(total);
}

// Offsets `part` with pending amounts, oldest first, while it is above 0 and `room` lasts;
// returns what was used.
double offsetWithPending(std::vector<TPendingLoss>& pending, double& part, double room) {
    double used = 0;
    for (TPendingLoss& p : pending) {
        if (part <= 0 || room <= 0) {
            break;
        }
        const double use = cents(std::min({p.amount, part, room}));
        p.amount = cents(p.amount - use);
        part = cents(part - use);
        room = cents(room - use);
        used += use;
    }
    pending.erase(
        std::remove_if(pending.begin(), pending.end(), [](const TPendingLoss& p) { return p.amount <= 0; }),
        pending.end());
    return cents(used);
}

std::vector<TPendingLoss> usableAfter(const std::vector<TPendingLoss>& pending, int year) {
    std::vector<TPendingLoss> out;
    for (const TPendingLoss& p : pending) {
        if (p.lastYear() > year) {
            out.push_back(p);
        }
    }
    return out;
}

} // namespace

double TSavingsYear::pendingTotal() const {
    return totalOf(pendingAfter);
}

double TSavingsYear::incomePendingTotal() const {
    return totalOf(incomePendingAfter);
}

TSavingsYear savingsBase(const TSavingsInputs& in, int year) {
    constexpr double unlimited = std::numeric_limits<double>::infinity();
    TSavingsYear result;
    std::vector<TPendingLoss> losses;    // transmission losses, oldest first
    std::vector<TPendingLoss> negIncome; // negative capital income, oldest first
    for (int y = firstYear(in, year); y <= year; ++y) {
        const bool shown = y == year;
        TSavingsYear current;
        current.year = y;
        current.cryptoNet = amountOf(in.cryptoNet, y);
        current.otherGains = amountOf(in.otherGains, y);
        current.otherIncome = amountOf(in.otherIncome, y);
        current.incomeSavings = amountOf(in.incomeSavings, y);
        current.crossLimit = crossLimitPercent(y);
        const double limit = current.crossLimit / 100.0;

        double gl = cents(current.cryptoNet + current.otherGains);
        double r = cents(current.otherIncome + current.incomeSavings);
        const double positiveGains = std::max(gl, 0.0);
        const double positiveIncome = std::max(r, 0.0);
        double lossesAgainstIncome = 0; // step 1: this year's loss taken from income
        double incomeAgainstGains = 0;  // step 1: this year's negative income taken from gains

        // 1. The gains part and the income part offset each other within the year's limit. Only
        // a loss taken from income counts as "offset vs income".
        if (gl < 0 && r > 0) {
            const double x = cents(std::min(-gl, limit * r));
            gl = cents(gl + x);
            r = cents(r - x);
            lossesAgainstIncome = x;
            current.offsetVsIncome += x;
        } else if (r < 0 && gl > 0) {
            const double x = cents(std::min(-r, limit * gl));
            r = cents(r + x);
            gl = cents(gl - x);
            incomeAgainstGains = x;
        }

        // 2. Earlier losses, oldest first, against the gains part; then against the income part,
        // within what step 1 left of the limit on income.
        current.priorLossesUsed += offsetWithPending(losses, gl, unlimited);
        const double lossesOnIncome =
            offsetWithPending(losses, r, cents(limit * positiveIncome - lossesAgainstIncome));
        current.priorLossesUsed += lossesOnIncome;
        current.offsetVsIncome += lossesOnIncome;

        // 3. Earlier negative income, oldest first, against the income part; then against the
        // gains part, within what step 1 left of the limit on gains.
        current.priorLossesUsed += offsetWithPending(negIncome, r, unlimited);
        current.priorLossesUsed +=
            offsetWithPending(negIncome, gl, cents(limit * positiveGains - incomeAgainstGains));

        // 4. What is left negative waits for the next four years; so do losses from before the
        // records given for this year.
        double ownLoss = 0;
        if (gl < 0) {
            ownLoss = -gl;
            gl = 0;
        }
        ownLoss = cents(ownLoss + std::abs(amountOf(in.priorLoss, y)));
        if (ownLoss > 0) {
            losses.push_back({y, ownLoss});
        }
        if (r < 0) {
            negIncome.push_back({y, -r});
            r = 0;
        }

        // 5. Whatever is left from four years before could be used only until this year.
        for (auto [pending, source] :
             {std::pair{&losses, QT_TRANSLATE_NOOP(
                                     "TaxView", "%1 € of losses from transmissions of %2 are still pending "
                                                "after %3, the last year they could be offset: they expire "
                                                "unused and no longer reduce any base.")},
              std::pair{&negIncome, QT_TRANSLATE_NOOP(
                                        "TaxView", "%1 € of negative capital income of %2 are still pending "
                                                   "after %3, the last year they could be offset: they "
                                                   "expire unused and no longer reduce any base.")}}) {
            for (auto it = pending->begin(); it != pending->end();) {
                if (it->lastYear() > y) {
                    ++it;
                    continue;
                }
                if (shown && it->amount > 0) {
                    current.warnings.push_back(savingsWarning(
                        "LOSS_EXPIRES", {source,
                                         {TTaxFigure::groupedMoney(it->amount),
                                          TTaxFigure::of(it->originYear), TTaxFigure::of(it->lastYear())}}));
                }
                it = pending->erase(it);
            }
        }

        // 6. The base and its estimate.
        current.priorLossesUsed = cents(current.priorLossesUsed);
        current.offsetVsIncome = cents(current.offsetVsIncome);
        current.gainsPart = gl;
        current.incomePart = r;
        current.base = cents(gl + r);
        current.scale = savingsScale(y);
        if (current.scale) {
            current.tax = applyScale(*current.scale, current.base);
        } else if (shown) {
            current.warnings.push_back(savingsWarning(
                "NO_SCALE",
                {QT_TRANSLATE_NOOP(
                     "TaxView",
                     "No savings-base scale is known for %1 (only 2016 and later): no tax is estimated."),
                 {TTaxFigure::of(y)}}));
        }
        current.pendingAfter = usableAfter(losses, y);
        current.incomePendingAfter = usableAfter(negIncome, y);
        result = std::move(current);
    }
    return result;
}
