#include "savingsbase.h"

#include "app/format.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

double cents(double x) {
    const double r = roundDecimals(x, 2);
    return r == 0 ? 0 : r;
}

namespace {

QString euros(double x) {
    return formatNumber(x, TNumberPattern::parse(QStringLiteral("###,##0.00")), QLatin1Char('.'),
                        QLatin1Char(','));
}

int firstYear(const TSavingsInputs& in, int year) {
    int first = year;
    for (const auto* amounts : {&in.cryptoNet, &in.otherGains, &in.otherIncome, &in.priorLoss}) {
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

double TSavingsYear::pendingTotal() const {
    double total = 0;
    for (const TPendingLoss& loss : pendingAfter) {
        total += loss.amount;
    }
    return cents(total);
}

TSavingsYear savingsBase(const TSavingsInputs& in, int year) {
    TSavingsYear result;
    std::vector<TPendingLoss> pending; // oldest first
    for (int y = firstYear(in, year); y <= year; ++y) {
        const bool shown = y == year;
        TSavingsYear current;
        current.year = y;
        current.cryptoNet = amountOf(in.cryptoNet, y);
        current.otherGains = amountOf(in.otherGains, y);
        current.otherIncome = amountOf(in.otherIncome, y);

        // Losses whose four years have passed are gone.
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->lastYear() < y) {
                if (shown) {
                    current.warnings.push_back(
                        {QStringLiteral("LOSS_EXPIRES"),
                         QStringLiteral(
                             "%1 € of losses from %2 could be offset only until %3 and have expired "
                             "unused; they no longer reduce any base.")
                             .arg(euros(it->amount))
                             .arg(it->originYear)
                             .arg(it->lastYear())});
                }
                it = pending.erase(it);
            } else {
                ++it;
            }
        }

        double gl = cents(current.cryptoNet + current.otherGains);
        double r = current.otherIncome;
        const double positiveIncome = std::max(r, 0.0);
        double offsetAgainstIncome = 0; // from step 1, when losses reduced income

        // 1. The gains part and the income part offset each other within 25 %.
        if (gl < 0 && r > 0) {
            const double x = cents(std::min(-gl, 0.25 * r));
            gl = cents(gl + x);
            r = cents(r - x);
            offsetAgainstIncome = x;
            current.offsetVsIncome += x;
        } else if (r < 0 && gl > 0) {
            const double x = cents(std::min(-r, 0.25 * gl));
            r = cents(r + x);
            gl = cents(gl - x);
            current.offsetVsIncome += x;
        }
        if (r < 0) {
            if (shown) {
                current.warnings.push_back(
                    {QStringLiteral("NEG_INCOME"),
                     QStringLiteral(
                         "%1 € of negative capital income of %2 were not offset; the estimate does "
                         "not carry them to later years (the tax return carries them on its own).")
                         .arg(euros(-r))
                         .arg(y)});
            }
            r = 0;
        }

        // 2. Earlier losses, oldest first, against the gains part.
        for (TPendingLoss& loss : pending) {
            if (gl <= 0) {
                break;
            }
            const double use = std::min(loss.amount, gl);
            loss.amount = cents(loss.amount - use);
            gl = cents(gl - use);
            current.priorLossesUsed += use;
        }
        // 3. Then against the income part, within what is left of the 25 % cap.
        double cap = cents(0.25 * positiveIncome - offsetAgainstIncome);
        for (TPendingLoss& loss : pending) {
            if (r <= 0 || cap <= 0) {
                break;
            }
            const double use = cents(std::min({loss.amount, r, cap}));
            loss.amount = cents(loss.amount - use);
            r = cents(r - use);
            cap = cents(cap - use);
            current.priorLossesUsed += use;
            current.offsetVsIncome += use;
        }
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                                     [](const TPendingLoss& loss) { return loss.amount <= 0; }),
                      pending.end());

        // 4. A loss that is left waits for the next four years; so do losses from before the
        // records given for this year.
        double ownLoss = 0;
        if (gl < 0) {
            ownLoss = -gl;
            gl = 0;
        }
        ownLoss = cents(ownLoss + std::abs(amountOf(in.priorLoss, y)));
        if (ownLoss > 0) {
            pending.push_back({y, ownLoss});
        }

        current.priorLossesUsed = cents(current.priorLossesUsed);
        current.offsetVsIncome = cents(current.offsetVsIncome);
        current.gainsPart = gl;
        current.incomePart = r;
        current.base = cents(gl + r);
        current.scale = savingsScale(y);
        if (current.scale) {
            current.tax = applyScale(*current.scale, current.base);
        } else if (shown) {
            current.warnings.push_back(
                {QStringLiteral("NO_SCALE"),
                 QStringLiteral(
                     "No savings-base scale is known for %1 (only 2016 and later): no tax is estimated.")
                     .arg(y)});
        }
        for (const TPendingLoss& loss : pending) {
            if (loss.lastYear() > y) {
                current.pendingAfter.push_back(loss);
            }
        }
        result = std::move(current);
    }
    return result;
}
