#include "fixture.h"
#include "referencereplay.h"

using LotsTest = DbTest;

namespace {

struct Lot {
    double amount, value, buyfee;
    bool operator==(const Lot&) const = default;
};

std::vector<Lot> lots(TStores& stores, const char* pk) {
    std::vector<Lot> out;
    int expectedId = 1;
    for (const auto& l : stores.fifo.ListWallet(QString::fromUtf8(pk))) {
        EXPECT_EQ(l->fifo_id, expectedId++);
        out.push_back({l->fifo_amount, l->fifo_value, l->fifo_buyfee});
    }
    return out;
}

TRefWallet walletWithTwoLots(TStores& stores) {
    TRefWallet w(stores, QStringLiteral("A"));
    AddLot(w, 1, 100, 1);
    AddLot(w, 2, 300, 3);
    return w;
}

} // namespace

TEST_F(LotsTest, WorkedExample) {
    TRefWallet w = walletWithTwoLots(stores());
    EXPECT_EQ(w.Balance(), 3);
    EXPECT_EQ(w.Value(), 400);
    const TFifoMovement taken = ConsumeLots(w, 1.5);
    EXPECT_EQ(taken.amount, 1.5);
    EXPECT_EQ(taken.value, 175);
    EXPECT_EQ(taken.buyfee, 1.75);
    EXPECT_EQ(lots(stores(), "A"), (std::vector<Lot>{{1.5, 225, 2.25}}));
    EXPECT_EQ(w.Balance(), 1.5);
    EXPECT_EQ(w.Value(), 225);
    EXPECT_EQ(w.buyfee, 2.25);
    AddLot(w, 0.5, 40, 0.4);
    EXPECT_EQ(lots(stores(), "A"), (std::vector<Lot>{{1.5, 225, 2.25}, {0.5, 40, 0.4}}));
}

TEST_F(LotsTest, Consumptions) {
    struct Case {
        double amount;
        Lot taken;
        std::vector<Lot> left;
        double balance;
    };
    const Case cases[] = {
        {0, {0, 0, 0}, {{1, 100, 1}, {2, 300, 3}}, 3},
        {-2, {0, 0, 0}, {{1, 100, 1}, {2, 300, 3}}, 3},
        {1, {1, 100, 1}, {{2, 300, 3}}, 2}, // a tie takes the lot whole
        {3, {3, 400, 4}, {}, 0},
        {5, {3, 400, 4}, {}, 0}, // more than held: the balance stops at 0
        {1.5, {1.5, 175, 1.75}, {{1.5, 225, 2.25}}, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        stores().fifo.DeleteAll();
        TRefWallet w = walletWithTwoLots(stores());
        w.Balance();
        const TFifoMovement t = ConsumeLots(w, c.amount);
        EXPECT_EQ((Lot{t.amount, t.value, t.buyfee}), c.taken);
        EXPECT_EQ(lots(stores(), "A"), c.left);
        EXPECT_EQ(w.Balance(), c.balance);
    }
}

TEST_F(LotsTest, PartialLotKeepsItsShareOfValueAndFee) {
    TRefWallet w(stores(), QStringLiteral("A"));
    AddLot(w, 2, 300, 3);
    const TFifoMovement t = ConsumeLots(w, 0.5);
    EXPECT_EQ(t.value, 75);
    EXPECT_EQ(t.buyfee, 0.75);
    EXPECT_EQ(lots(stores(), "A"), (std::vector<Lot>{{1.5, 225, 2.25}}));
}

TEST_F(LotsTest, NothingHappensForAmountsNotAboveZero) {
    TRefWallet w(stores(), QStringLiteral("A"));
    AddLot(w, 0, 50, 1);
    AddLot(w, -1, 50, 1);
    AddFifoMovement(w, nullptr);
    EXPECT_TRUE(lots(stores(), "A").empty());
    EXPECT_EQ(w.balance, 0);
    const TFifoMovement t = ConsumeLots(w, 1);
    EXPECT_EQ(t.amount, 0);
    EXPECT_EQ(t.value, 0);
}
