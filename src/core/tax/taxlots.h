#pragma once

// The tax view's lots: one queue per coin (or per wallet), ordered by acquisition date, taken
// first in, first out.

#include "engine/lotsplit.h"

#include <QtGlobal>

#include <algorithm>
#include <deque>
#include <vector>

// Units within this of each other are the same amount.
inline constexpr double unitEpsilon = 1e-9;

struct TLot {
    double units = 0;
    double price = 0;      // money paid for these units
    double commission = 0; // purchase commission carried with them
    double acquired = 0;   // day count of the acquisition
    qint64 seq = 0;        // creation number
    int moveId = 0;        // the movement that created the lot
    bool zeroCost = false; // entered from nowhere at cost 0
};

inline bool lotBefore(const TLot& a, const TLot& b) {
    return a.acquired < b.acquired || (a.acquired == b.acquired && a.seq < b.seq);
}

// What one consumption took: whole lots and parts of lots, in queue order.
struct TTaken {
    std::vector<TLot> parts;
    double shortfall = 0; // units that could not be taken

    double units() const {
        double u = 0;
        for (const TLot& p : parts) {
            u += p.units;
        }
        return u;
    }
    double price() const {
        double v = 0;
        for (const TLot& p : parts) {
            v += p.price;
        }
        return v;
    }
    double commission() const {
        double v = 0;
        for (const TLot& p : parts) {
            v += p.commission;
        }
        return v;
    }
    bool zeroCost() const {
        return std::any_of(parts.begin(), parts.end(), [](const TLot& p) { return p.zeroCost; });
    }
};

// Lots ordered by (acquisition date-time, creation number), oldest first.
class TQueue {
public:
    void insert(const TLot& lot) {
        if (lots_.empty() || !lotBefore(lot, lots_.back())) {
            lots_.push_back(lot);
        } else {
            lots_.insert(std::upper_bound(lots_.begin(), lots_.end(), lot, lotBefore), lot);
        }
    }

    TTaken consume(double amount) {
        TTaken taken;
        double rest = amount > 0 ? amount : 0;
        while (rest > unitEpsilon && !lots_.empty()) {
            TLot& lot = lots_.front();
            if (lot.units - rest > unitEpsilon) {
                const double s = rest / lot.units;
                const TLotSplit price = splitLotMoney(lot.price, s);
                const TLotSplit commission = splitLotMoney(lot.commission, s);
                TLot part = lot;
                part.units = rest;
                part.price = price.taken;
                part.commission = commission.taken;
                lot.units -= rest;
                lot.price = price.left;
                lot.commission = commission.left;
                taken.parts.push_back(part);
                rest = 0;
            } else {
                rest -= lot.units;
                taken.parts.push_back(lot);
                lots_.pop_front();
            }
        }
        taken.shortfall = rest > unitEpsilon ? rest : 0;
        return taken;
    }

    void addTo(double& unitSum, double& costSum) const {
        for (const TLot& lot : lots_) {
            unitSum += lot.units;
            costSum += lot.price + lot.commission;
        }
    }

private:
    std::deque<TLot> lots_;
};
