#pragma once

#include "storage/connector.h"
#include "storage/cryptos.h"
#include "storage/fifo.h"
#include "storage/history.h"
#include "storage/movements.h"
#include "storage/wallets.h"

#include <functional>

// The program-wide services: one connector and one controller per table, created in this
// order by openServices and reached through these globals.
extern TCryptoController* cryptoController;
extern TWalletController* walletController;
extern TMovementsController* movementsController;
extern THistoryController* historyController;
extern TFifoController* fifoController;

// Opens the database file (creating it when missing) and creates the controllers.
// Throws TDatabaseError; the previous services stay in place then.
void openServices(const QString& databaseFile, TOpenMode mode = TOpenMode::CreateIfMissing);
// Destroys the controllers and closes the database.
void closeServices();
TDatabaseConnector& connector();

// The open services, as a front end is handed them: the connector and one controller per
// table. The references stay valid until closeServices() or the next openServices().
struct TServices {
    TDatabaseConnector& connector;
    TCryptoController& cryptos;
    TWalletController& wallets;
    TMovementsController& movements;
    THistoryController& history;
    TFifoController& fifo;
};
// The services now open. Throws TError when none are.
TServices services();

// Long work in the core calls processPendingEvents(); the GUI installs the callback that
// repaints its windows. Without one (the CLI, tests) nothing happens.
void setProcessEventsCallback(std::function<void()> callback);
void processPendingEvents();
