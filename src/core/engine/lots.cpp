// First-in first-out lot operations of a wallet, on its stored queue. The replay keeps the
// queues in memory instead (replay.cpp) and leaves exactly the rows these would.
#include "app/services.h"
#include "storage/wallets.h"

void TWallet::AddLot(double amount, double lotValue, double lotBuyfee) {
    if (!(amount > 0)) {
        return;
    }
    TFifoList lots = fifoController->ListWallet(wallet_pk);
    TFifo lot;
    lot.fifo_pk = wallet_pk;
    lot.fifo_amount = amount;
    lot.fifo_value = lotValue;
    lot.fifo_buyfee = lotBuyfee;
    lots.Add(std::move(lot));
    fifoController->SaveLots(lots);
    value += lotValue;
    balance += amount;
    buyfee += lotBuyfee;
}

void TWallet::AddFifoMovement(const TFifoMovement* movement) {
    if (movement != nullptr) {
        AddLot(movement->amount, movement->value, movement->buyfee);
    }
}

TFifoMovement TWallet::ConsumeLots(double amount) {
    TFifoMovement taken;
    if (!(amount > 0)) {
        return taken;
    }
    double r = amount;
    TFifoList lots = fifoController->ListWallet(wallet_pk);
    for (const auto& lot : lots) {
        if (!(r > 0)) {
            break;
        }
        const double a = lot->fifo_amount;
        if (a > r) {
            const double s = r / a;
            taken.value += s * lot->fifo_value;
            taken.buyfee += s * lot->fifo_buyfee;
            taken.amount += r;
            lot->fifo_value -= s * lot->fifo_value;
            lot->fifo_buyfee -= s * lot->fifo_buyfee;
            lot->fifo_amount = a - r;
            r = 0;
        } else if (a > 0) {
            r -= a;
            taken.value += lot->fifo_value;
            taken.buyfee += lot->fifo_buyfee;
            taken.amount += lot->fifo_amount;
            lot->fifo_amount = 0;
            lot->fifo_value = 0;
            lot->fifo_buyfee = 0;
        }
    }
    fifoController->SaveLots(lots);
    balance -= taken.amount;
    value -= taken.value;
    buyfee -= taken.buyfee;
    return taken;
}

void TWallet::DeleteLots() {
    fifoController->DeleteWallet(wallet_pk);
}
