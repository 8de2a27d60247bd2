#pragma once

#include "engine/replay.h"
#include "importers/importer.h"
#include "prices/pricestore.h"
#include "storage/stores.h"
#include "tax/taxsettings.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

#include <vector>

class TPriceService;
struct TReportOptions;

// What one operation of the book changed, as the windows learn it.
struct TBookChange {
    bool everything = false; // anything may differ (a full replay, an import, a clearing): read it all again
    bool walletRows = false; // wallets were registered, renamed or removed
    QStringList wallets;     // registered keys (and keys just removed) whose lots or lines may differ
    QList<int> coins;        // coins added or edited
    QList<int> movements;    // movements added, edited or removed
    bool taxSettings = false;
    bool prices = false;  // market prices were stored
    bool journal = false; // an entry was written, undone or redone: what Undo and Redo offer may differ

    bool reachesWallet(const QString& pk) const { return everything || walletRows || wallets.contains(pk); }
    // Whatever the wallets grid shows may differ: its rows, their figures or their prices.
    bool reachesWallets() const { return everything || walletRows || !wallets.isEmpty() || prices; }
};

// The user's books: one open database file, its stores, its replay and the
// operations every front end calls. An operation checks what it is given with the core's
// rules, writes, replays what it reaches in the same transaction and then announces what
// changed (changed()); windows listen instead of patching what they show after their own
// calls. Reads go straight to the stores. Nothing else writes to the file.
class TBook final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TBook)
public:
    // Opens the file, creating it when missing and the mode allows it. Throws TDatabaseError.
    explicit TBook(const QString& databaseFile, TOpenMode mode = TOpenMode::CreateIfMissing,
                   QObject* parent = nullptr);
    ~TBook() override;

    TStores& stores() { return stores_; }
    TDatabaseConnector& db() { return stores_.connector; }
    TCryptoController& cryptos() { return stores_.cryptos; }
    TWalletController& wallets() { return stores_.wallets; }
    TMovementsController& movements() { return stores_.movements; }
    THistoryController& history() { return stores_.history; }
    TFifoController& fifo() { return stores_.fifo; }
    TReplay& replay() { return replay_; }

    // --- Movements ---
    // Stores a new movement (an id of 0 or below takes the next free one) or replaces the one
    // of its id, and returns the id. The wallet it takes coins from or brings them to must be
    // registered: a transfer's destination may be any key.
    int saveMovement(TMovement movement);
    // Several movements stored at once (the two legs of a swap), with the same checks; all or
    // none. Returns their ids in the same order.
    std::vector<int> saveMovements(std::vector<TMovement> movements);
    // Throws TError unless a wallet is registered under the key.
    void requireWallet(const QString& key);
    // Throws TError when there is no movement of that id.
    void removeMovement(int id);

    // --- Coins and wallets ---
    // Adds a coin (id 0 or below) or stores the one of its id; returns its id. Name and symbol
    // must not be blank.
    int saveCrypto(TCrypto crypto);
    void setCryptoUseSync(int id, bool useSync);
    // Registers a wallet under a key that no wallet has; its coin then takes market prices.
    // Given `editing`, the key of the wallet being edited, stores that wallet again with its new
    // name and coin (under a new key it registers another wallet and leaves the edited one as it
    // was). A key registered to any other wallet is refused with TError ("... is already
    // registered as <name> <symbol> ...") and nothing changes: adding never replaces a wallet.
    void saveWallet(const TWallet& wallet, const QString& editing = QString());
    // Removes the wallet's registration; its movements stay, and replay as any other key's.
    void removeWallet(const QString& pk);

    // --- The whole book ---
    // Replaces coins, wallets and movements (and the tax settings when their file exists) by
    // the export files of `prefix` (settings/exchange.h).
    void importFiles(const QString& prefix);
    void exportFiles(const QString& prefix);
    // Stores the new rows of an exchange import (importers/importer.h) and replays.
    TImportResult importExchangeRows(const TImportPreview& preview);
    // Empties movements, wallets and coins.
    void clear();
    TTaxSettings taxSettings();
    void setTaxSettings(const TTaxSettings& settings);
    void storePrices(const std::vector<TReceivedPrice>& prices);
    // The stored close, in the configured currency, of the coin a wallet holds on a day; none
    // when the wallet is not registered or the price history lacks that day.
    std::optional<double> dailyClose(const QString& walletKey, QDate day);
    // A price service whose prices the book stores; the book offers the last one made to
    // whoever asks for market data (priceService()) while it lives.
    TPriceService* makePriceService(QObject* parent);
    TPriceService* priceService() const;

    // Replays every movement (the derived tables are rebuilt) and announces everything.
    void recompute();
    // Replays everything, and announces it, only when a write to movements or wallets came
    // after the last replay (from an older program, or by hand) or the currency changed: what
    // a reader of the derived tables calls first. True when it replayed.
    bool bringUpToDate();
    // The report of the current books, brought up to date first in the same transaction, saved
    // at path.
    void produceReport(const TReportOptions& options, const QString& path);
    // When another program wrote to the file since this book last looked, announces everything,
    // replaying first when the derived rows are not current; true then.
    bool catchUpWithOtherPrograms();

    // --- The journal of changes (storage/journal.h) ---
    // What Undo and Redo would take back or bring back now, if anything.
    std::optional<TJournalEntry> nextUndo();
    std::optional<TJournalEntry> nextRedo();
    std::vector<TJournalEntry> journal(double since = 0);
    // Undoes the latest `count` changes still in effect (redoes the earliest undone ones), in one
    // transaction with the replay of what they reach, and returns their descriptions. A change
    // whose rows another program altered since is refused with TError, and nothing changes.
    QStringList undo(int count = 1);
    QStringList redo(int count = 1);
    // Undoes every change still in effect from the entry `id` on.
    QStringList undoUpTo(int id);

    // --- Backups (settings/backups.h) ---
    // A copy of the file as it is now in the backups folder beside it; returns its path.
    QString backup(const QString& reason);
    // The copy made once a day on start; false when today's exists already.
    bool backupOncePerDay();
    // Replaces coins, wallets, movements, tax settings and the record of imported rows by those
    // of a backup, after checking it and making a backup of the current state; the change is in
    // the journal like any other. A damaged file is refused before anything is replaced.
    void restoreBackup(const QString& file);

Q_SIGNALS:
    void changed(const TBookChange& change);

private:
    // How an operation brings the lots and history lines up to date.
    enum class TReplayKind { None, Changed, Full };
    // Runs `write` (which returns the journal's one-line description of what it did), the
    // journal entry and the replay of what it reached in one transaction, then announces.
    template <typename Write>
    void apply(TBookChange change, TReplayKind replay, const QString& kind, const Write& write);
    // Runs an undo or redo and the replay of what it reached in one transaction, then announces.
    template <typename Step> void replayJournal(const Step& step);
    qint64 dataVersion();

    TStores stores_;
    TReplay replay_;
    QPointer<TPriceService> priceService_;
    qint64 seenVersion_ = 0;
};
