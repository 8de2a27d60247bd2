#pragma once

#include "connector.h"
#include "cryptos.h"
#include "fifo.h"
#include "history.h"
#include "journal.h"
#include "movements.h"
#include "wallets.h"

#include <QString>

// One open database file and one store per table. The book owns one and hands it to the
// code below it; whatever reads or writes a table goes through these, never through a
// global. A program or a test may hold as many, on as many files, as it likes.
class TStores {
public:
    // Opens the file (creating it when missing and the mode allows it) and brings its schema
    // up to date. Throws TDatabaseError.
    explicit TStores(const QString& databaseFile, TOpenMode mode = TOpenMode::CreateIfMissing)
        : connector(databaseFile, mode) {}
    TStores(const TStores&) = delete;
    TStores& operator=(const TStores&) = delete;

    TDatabaseConnector connector;
    TCryptoController cryptos{connector};
    TWalletController wallets{connector};
    TMovementsController movements{connector};
    THistoryController history{connector};
    TFifoController fifo{connector};
    TJournal journal{connector};
};
