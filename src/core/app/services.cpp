/*
 * Opens one database with its controllers, publishes them as global pointers and closes them
 * again. A static state owns the objects; the globals and the references in TServices only borrow
 * them, so neither may be kept across a close or a reopening. The callback for pending events is
 * held apart and survives both.
 */
#include "services.h"

#include "errors.h"

#include <memory>

TCryptoController* cryptoController = nullptr;
TWalletController* walletController = nullptr;
TMovementsController* movementsController = nullptr;
THistoryController* historyController = nullptr;
TFifoController* fifoController = nullptr;

namespace {

struct TOpenServices {
    std::unique_ptr<TDatabaseConnector> connector;
    std::unique_ptr<TCryptoController> crypto;
    std::unique_ptr<TWalletController> wallet;
    std::unique_ptr<TMovementsController> movements;
    std::unique_ptr<THistoryController> history;
    std::unique_ptr<TFifoController> fifo;
};

TOpenServices& state() {
    static TOpenServices s;
    return s;
}

std::function<void()>& eventsCallback() {
    static std::function<void()> callback;
    return callback;
}

} // namespace

void openServices(const QString& databaseFile, TOpenMode mode) {
    // Built before anything is closed: if the constructor throws, the earlier services and the
    // globals are untouched.
    auto newConnector = std::make_unique<TDatabaseConnector>(databaseFile, mode);
    closeServices();
    TOpenServices& s = state();
    s.connector = std::move(newConnector);
    s.crypto = std::make_unique<TCryptoController>(*s.connector);
    s.wallet = std::make_unique<TWalletController>(*s.connector);
    s.movements = std::make_unique<TMovementsController>(*s.connector);
    s.history = std::make_unique<THistoryController>(*s.connector);
    s.fifo = std::make_unique<TFifoController>(*s.connector);
    // The globals are set only once every controller exists; until then they are null from
    // closeServices().
    cryptoController = s.crypto.get();
    walletController = s.wallet.get();
    movementsController = s.movements.get();
    historyController = s.history.get();
    fifoController = s.fifo.get();
}

void closeServices() {
    // Cleared first, so that no global points at a controller already destroyed.
    cryptoController = nullptr;
    walletController = nullptr;
    movementsController = nullptr;
    historyController = nullptr;
    fifoController = nullptr;
    state() = TOpenServices{};
}

// Needs an open database: it does not check, while services() throws.
TDatabaseConnector& connector() {
    return *state().connector;
}

TServices services() {
    TOpenServices& s = state();
    if (!s.connector) {
        throw TError(QStringLiteral("No database is open."));
    }
    return TServices{*s.connector, *s.crypto, *s.wallet, *s.movements, *s.history, *s.fifo};
}

void setProcessEventsCallback(std::function<void()> callback) {
    // Replaces the earlier callback; an empty one turns the calls off.
    eventsCallback() = std::move(callback);
}

void processPendingEvents() {
    if (eventsCallback()) {
        eventsCallback()();
    }
}
