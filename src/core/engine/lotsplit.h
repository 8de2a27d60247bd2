#pragma once

// Taking part of a lot, as the replay's queues and the tax view's do it: the share of each
// amount of money the lot carries that leaves with the units taken is share x money, and what
// stays is the rest, so that the two parts are the whole to the last bit of the subtraction.
struct TLotSplit {
    double taken = 0;
    double left = 0;
};

inline TLotSplit splitLotMoney(double money, double share) {
    const double taken = share * money;
    return {taken, money - taken};
}
