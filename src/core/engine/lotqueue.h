#pragma once

#include "app/format.h"
#include "lotsplit.h"
#include "storage/wallets.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <QString>

// The replay's lot queues. A lot is held as the statement-at-a-time reference replay
// (tests/support/referencereplay.cpp) stores it and reads it back after every operation:
//  - a lot is stored with its amount, value and buy fee rounded to 12 decimals (their
//    formatAmount text), and money reads back rounded to 4 decimals;
//  - every save of a queue rewrites all its lots, so a lot saved a second time is stored with
//    the 4-decimal value it was read back with;
//  - a lot whose amount is exactly 0 in memory is dropped at the save; one that only rounds
//    to 0 is stored with amount 0 and dropped at the next save of that queue.

struct TStoredLot {
    double amount;       // as stored; amounts read back unrounded
    double storedValue;  // as stored (12 decimals)
    double storedBuyfee; // as stored (12 decimals)
    double value;        // as read back (4 decimals)
    double buyfee;       // as read back (4 decimals)
};

// One wallet key's stored lots, oldest first.
//
// A wallet's sums are the lots' amounts and values added one by one in queue order, and after
// every consumption from the front they have to be added up again from the new first lot (an
// addition in another order could differ in the last bit). That pass reads only the two
// columns it adds, kept side by side apart from the rest of each lot, and goes through whole
// blocks of lots at once where that gives the same bits (fold); its cost still grows with the
// length of the queue, by about one step per block.
class TLotQueue {
public:
    // The UTF-8 of the key the queue's lines and lots are stored under, made once.
    const std::string& utf8Key(const QString& key) {
        if (utf8Key_.empty() && !key.isEmpty()) {
            utf8Key_ = key.toStdString();
        }
        return utf8Key_;
    }

    size_t size() const { return held_.size() - head_; }
    TStoredLot at(size_t i) const {
        const THeld& h = held_[head_ + i];
        const TMoney& m = money_[head_ + i];
        return TStoredLot{h.amount, m.storedValue, m.storedBuyfee, h.value, m.buyfee};
    }

    // The queue its stored lots describe, as fifowallet or a checkpoint holds them (amount,
    // value and buy fee as stored, oldest first): what the queue was when they were stored. The
    // money read back is that of a lot's stored money, and a lot whose stored money is not yet
    // what reads back is one the next save rewrites.
    void restore(const std::vector<double>& stored) {
        *this = TLotQueue();
        const size_t count = stored.size() / 3;
        held_.resize(count);
        money_.resize(count);
        for (size_t i = 0; i < count; ++i) {
            THeld& h = held_[i];
            TMoney& m = money_[i];
            h.amount = stored[3 * i];
            m.storedValue = stored[3 * i + 1];
            m.storedBuyfee = stored[3 * i + 2];
            h.value = roundDecimals(m.storedValue, 4);
            m.buyfee = roundDecimals(m.storedBuyfee, 4);
            if (m.storedValue != h.value || m.storedBuyfee != m.buyfee) {
                fresh_.push_back(i);
            }
            zeroLots_ = zeroLots_ || h.amount == 0;
        }
        sumsValid_ = false;
    }
    // The lots as restore() takes them.
    void appendStored(std::vector<double>& out) const {
        out.reserve(out.size() + 3 * size());
        for (size_t i = head_; i < held_.size(); ++i) {
            out.push_back(held_[i].amount);
            out.push_back(money_[i].storedValue);
            out.push_back(money_[i].storedBuyfee);
        }
    }

    // Remembers the lots as they are now, before a movement changes them: they stay readable
    // (lotsBefore()) until the next call, at the cost of keeping each lot the movement rewrites.
    void beginStep() {
        stepHead_ = head_;
        stepSize_ = held_.size();
        stepOld_.clear();
        stepValid_ = true;
    }
    // The lots as beginStep() found them, as appendStored() gives them; false when the queue
    // was rearranged since (lots dropped from the vectors) and they are no longer at hand.
    bool lotsBefore(std::vector<double>& out) const {
        if (!stepValid_) {
            return false;
        }
        out.reserve(out.size() + 3 * (stepSize_ - stepHead_));
        for (size_t i = stepHead_; i < stepSize_; ++i) {
            const TOld* old = nullptr;
            for (const TOld& o : stepOld_) {
                old = o.index == i ? &o : old;
            }
            const THeld& h = old != nullptr ? old->held : held_[i];
            const TMoney& m = old != nullptr ? old->money : money_[i];
            out.push_back(h.amount);
            out.push_back(m.storedValue);
            out.push_back(m.storedBuyfee);
        }
        return true;
    }

    // How many lots the movement since beginStep() took whole from the front (while
    // lotsBefore() can tell).
    size_t stepConsumed() const { return head_ - stepHead_; }

    // The sums a wallet record loads: each column added lot by lot in queue order. Kept
    // between calls while lots are only appended, which continues the same additions.
    void sums(double& balance, double& value) {
        if (!sumsValid_) {
            sumBalance_ = fold(&THeld::amount, 0);
            sumValue_ = fold(&THeld::value, 1);
            sumsValid_ = true;
        }
        balance = sumBalance_;
        value = sumValue_;
    }

    void addLot(double amount, double value, double buyfee) {
        save();
        held_.push_back(THeld{});
        money_.push_back(TMoney{});
        write(held_.size() - 1, amount, value, buyfee);
        if (sumsValid_) {
            sumBalance_ += held_.back().amount;
            sumValue_ += held_.back().value;
        }
    }

    TFifoMovement consume(double amount) {
        TFifoMovement taken;
        if (!(amount > 0) || size() == 0) {
            return taken;
        }
        double r = amount;
        size_t i = head_;
        bool partial = false;
        double pAmount = 0;
        double pValue = 0;
        double pBuyfee = 0;
        for (; i < held_.size() && r > 0; ++i) {
            const double a = held_[i].amount;
            const double lotValue = held_[i].value;
            const double lotBuyfee = money_[i].buyfee;
            if (a > r) {
                const double s = r / a;
                const TLotSplit value = splitLotMoney(lotValue, s);
                const TLotSplit buyfee = splitLotMoney(lotBuyfee, s);
                taken.value += value.taken;
                taken.buyfee += buyfee.taken;
                taken.amount += r;
                pValue = value.left;
                pBuyfee = buyfee.left;
                pAmount = a - r;
                r = 0;
                partial = true;
                break;
            }
            if (a > 0) {
                r -= a;
                taken.value += lotValue;
                taken.buyfee += lotBuyfee;
                taken.amount += a;
            }
        }
        // Lots before i were taken whole (or held 0 already): the save drops them.
        if (i != head_) {
            head_ = i;
            sumsValid_ = false;
        }
        save(); // the partial lot, if any, stays first: its amount is above 0
        if (partial) {
            write(head_, pAmount, pValue, pBuyfee);
            sumsValid_ = false;
        }
        compact();
        return taken;
    }

private:
    struct THeld {
        double amount; // as stored; amounts read back unrounded
        double value;  // as read back (4 decimals)
    };
    struct TMoney {
        double storedValue;  // as stored (12 decimals)
        double storedBuyfee; // as stored (12 decimals)
        double buyfee;       // as read back (4 decimals)
    };

    // Whole blocks of lots, counted from the start of held_, let the sums skip ahead.
    static constexpr size_t blockSize = 32;

    // A block's lots rounded to the spacing of doubles at one binary exponent and added as
    // whole numbers of that spacing; the last two exponents asked for are kept.
    struct TBlockSum {
        int exponent = 0;
        bool valid = false;
        bool usable = false; // no lot below 0, none too large, none exactly half a spacing
        std::int64_t units = 0;
    };
    struct TBlock {
        TBlockSum column[2][2]; // [amount, value][the two kept]
    };

    // The left-to-right sum of one column from the first lot, exactly as adding the lots one
    // by one gives it. While the running sum stays between two powers of two, every addition
    // rounds to the same spacing: adding a lot then adds that lot rounded to the spacing (a
    // lot of exactly half a spacing excepted, which rounds to the even neighbour). A block of
    // lots that leaves the sum below the next power of two is therefore added at once, as
    // the sum of its lots rounded to that spacing; the block where the sum crosses into the
    // next power of two, and every lot the blocks do not cover, are added one by one.
    double fold(double THeld::*column, int which) {
        const size_t n = held_.size();
        size_t i = head_;
        double sum = 0;
        const size_t firstWhole = std::min(n, (head_ + blockSize - 1) / blockSize * blockSize);
        for (; i < firstWhole; ++i) {
            sum += held_[i].*column;
        }
        while (i + blockSize <= n) {
            // sum lies in [2^(e - 1023), 2^(e - 1022)), e its biased exponent, where doubles
            // are 2^(e - 1075) apart; both scale factors below are then normal doubles
            const int e = static_cast<int>(std::bit_cast<std::uint64_t>(sum) >> 52);
            if (sum > 0 && e >= 53 && e <= 2046) {
                const double up = std::bit_cast<double>(std::uint64_t(2098 - e) << 52); // 2^(1075 - e)
                const double down = std::bit_cast<double>(std::uint64_t(e - 52) << 52); // 2^(e - 1075)
                auto units = static_cast<std::int64_t>(sum * up);                       // whole, below 2^53
                size_t j = i;
                for (; j + blockSize <= n; j += blockSize) {
                    const TBlockSum& b = blockSum(j / blockSize, column, which, e, up);
                    if (!b.usable || units + b.units >= (std::int64_t(1) << 53)) {
                        break;
                    }
                    units += b.units;
                }
                if (j != i) {
                    sum = static_cast<double>(units) * down;
                    i = j;
                    continue;
                }
            }
            for (const size_t end = i + blockSize; i < end; ++i) {
                sum += held_[i].*column;
            }
        }
        for (; i < n; ++i) {
            sum += held_[i].*column;
        }
        return sum;
    }

    const TBlockSum& blockSum(size_t block, double THeld::*column, int which, int exponent, double up) {
        if (blocks_.size() <= block) {
            blocks_.resize(block + 1);
        }
        TBlockSum* kept = blocks_[block].column[which];
        for (int k = 1; k >= 0; --k) {
            if (kept[k].valid && kept[k].exponent == exponent) {
                return kept[k];
            }
        }
        kept[0] = kept[1]; // the older one goes
        TBlockSum fresh;
        fresh.exponent = exponent;
        fresh.valid = true;
        fresh.usable = true;
        for (size_t k = block * blockSize; k < (block + 1) * blockSize; ++k) {
            const double lot = held_[k].*column;
            const double scaled = lot * up; // exact, or too large, or far below one spacing
            if (!(lot >= 0) || !(scaled < 9007199254740992.0)) {
                fresh.usable = false;
                break;
            }
            const double rounded = std::nearbyint(scaled);
            if (std::fabs(scaled - rounded) == 0.5) {
                fresh.usable = false;
                break;
            }
            fresh.units += static_cast<std::int64_t>(rounded);
        }
        kept[1] = fresh;
        return kept[1];
    }

    // A lot changed: what its block kept no longer holds.
    void forget(size_t index) {
        if (index / blockSize < blocks_.size()) {
            blocks_[index / blockSize] = TBlock{};
        }
    }

    // Stores a lot: 12 decimals in the file, 4 decimals of money read back.
    void write(size_t index, double amount, double value, double buyfee) {
        keepOld(index);
        forget(index);
        THeld& h = held_[index];
        TMoney& m = money_[index];
        h.amount = amountPrecision(amount);
        m.storedValue = amountPrecision(value);
        m.storedBuyfee = amountPrecision(buyfee);
        h.value = roundDecimals(m.storedValue, 4);
        m.buyfee = roundDecimals(m.storedBuyfee, 4);
        if (m.storedValue != h.value || m.storedBuyfee != m.buyfee) {
            fresh_.push_back(index);
        }
        zeroLots_ = zeroLots_ || h.amount == 0;
    }

    // A save rewrites every lot of the queue with what was read back, dropping those whose
    // amount is 0.
    void save() {
        for (size_t index : fresh_) {
            if (index >= head_ && index < held_.size()) {
                keepOld(index);
                money_[index].storedValue = held_[index].value;
                money_[index].storedBuyfee = money_[index].buyfee;
            }
        }
        fresh_.clear();
        if (zeroLots_) {
            size_t kept = 0;
            for (size_t i = head_; i < held_.size(); ++i) {
                if (held_[i].amount != 0) {
                    held_[kept] = held_[i];
                    money_[kept] = money_[i];
                    ++kept;
                }
            }
            held_.resize(kept);
            money_.resize(kept);
            blocks_.clear();
            head_ = 0;
            zeroLots_ = false;
            stepValid_ = false;
            sumsValid_ = false;
        }
    }

    void compact() {
        if (head_ > 4096 && head_ * 2 > held_.size()) {
            const auto dropped = static_cast<std::ptrdiff_t>(head_);
            held_.erase(held_.begin(), held_.begin() + dropped);
            money_.erase(money_.begin(), money_.begin() + dropped);
            blocks_.clear();
            for (size_t& index : fresh_) {
                index -= head_;
            }
            head_ = 0;
            stepValid_ = false;
        }
    }

    // A lot as it was before the movement since beginStep() rewrote it.
    struct TOld {
        size_t index;
        THeld held;
        TMoney money;
    };
    void keepOld(size_t index) {
        if (!stepValid_ || index < stepHead_ || index >= stepSize_) {
            return;
        }
        for (const TOld& o : stepOld_) {
            if (o.index == index) {
                return;
            }
        }
        stepOld_.push_back(TOld{index, held_[index], money_[index]});
    }

    std::string utf8Key_;
    std::vector<THeld> held_;    // the lots' amounts and values, which the sums add
    std::vector<TMoney> money_;  // the rest of each lot, at the same index
    std::vector<TBlock> blocks_; // what the sums know of each whole block of held_
    size_t head_ = 0;
    std::vector<size_t> fresh_; // lots whose stored money differs from what reads back
    bool zeroLots_ = false;     // a lot is stored with amount 0
    size_t stepHead_ = 0;       // what beginStep() found
    size_t stepSize_ = 0;
    std::vector<TOld> stepOld_;
    bool stepValid_ = false;
    bool sumsValid_ = true;
    double sumBalance_ = 0;
    double sumValue_ = 0;
};
