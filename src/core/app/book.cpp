/*
 * Runs the operations that change or read one open book database. Most edits go through apply(),
 * which puts the write, its journal entry and the replay of the derived rows in one transaction
 * and emits changed() once that is committed. Undo and redo follow the same course in
 * replayJournal(), but step through existing journal entries instead of recording a new one.
 * Storing prices and a plain recompute bypass both and leave no entry to undo. A TBookChange
 * gathers what was touched on the way, so that listeners know what to read again.
 */
#include "book.h"

#include "errors.h"
#include "format.h"
#include "prices/priceservice.h"
#include "reports/report.h"
#include "settings/backups.h"
#include "settings/cleardata.h"
#include "settings/config.h"
#include "settings/exchange.h"

#include <QFileInfo>

TBook::TBook(const QString& databaseFile, TOpenMode mode, QObject* parent)
    : QObject(parent), stores_(databaseFile, mode), replay_(stores_) {
    // SQLite's data_version moves only when another connection commits, not on this one's own
    // writes. The value taken here is the baseline that catchUpWithOtherPrograms() compares with.
    seenVersion_ = dataVersion();
}

TBook::~TBook() = default;

qint64 TBook::dataVersion() {
    return db().openQuery(QStringLiteral("pragma data_version")).field(0).asInteger();
}

template <typename Write>
void TBook::apply(TBookChange change, TReplayKind replay, const QString& kind, const Write& write) {
    {
        TTransaction tx(db());
        // beginChange() has to run before the write and UpdateBalances() after it: the pair
        // encloses the rows whose effects are replayed.
        if (replay == TReplayKind::Changed) {
            replay_.beginChange();
        }
        {
            // the journal keeps what the user's tables looked like before and after; the derived
            // tables are the replay's and stay out of it
            const TChangeRecorder recorder(db());
            // The write fills in `change` by reference while it runs, so it must finish before the
            // recorder is asked for its changes.
            const QString description = write(change);
            const QByteArray changes = recorder.changes();
            // A write that altered no recorded row leaves no entry, so Undo does not offer a step
            // that would do nothing.
            if (!changes.isEmpty()) {
                stores_.journal.add(kind, description, changes);
                change.journal = true;
            }
        }
        if (replay == TReplayKind::Full) {
            replay_.RecomputeBalances();
            change.everything = true;
        } else if (replay == TReplayKind::Changed) {
            const TBalanceUpdate update = replay_.UpdateBalances();
            // Combined rather than assigned: importExchangeRows() has already set the flag inside
            // its write, and a partial replay must not clear it.
            change.everything = change.everything || update.full;
            // Appended to the keys the write named itself, such as a wallet just removed, which
            // the replay need not report.
            change.wallets += update.wallets;
        }
        tx.commit();
    }
    // Emitted after the transaction's scope has closed, so a listener that reads the stores at
    // once sees committed rows.
    Q_EMIT changed(change);
}

void TBook::requireWallet(const QString& key) {
    if (!stores_.wallets.Exists(key)) {
        throw TError(tr("no wallet is registered under the key \"%1\"").arg(valueForMessage(key)));
    }
}

int TBook::saveMovement(TMovement movement) {
    return saveMovements({std::move(movement)}).front();
}

std::vector<int> TBook::saveMovements(std::vector<TMovement> movements) {
    // The whole batch is checked before the transaction opens, so one unregistered wallet refuses
    // all of it with nothing written.
    for (const TMovement& movement : movements) {
        // the wallet the coins come from or go to is one of the user's
        const QString& key = TMovement::bringsCoins(movement.TypeCode()) ? movement.move_wallet_input
                                                                         : movement.move_wallet_output;
        // Type codes above Payment skip the check, so their wallet key may be unregistered.
        if (movement.TypeCode() <= TMovement::Payment) {
            requireWallet(key);
        }
    }
    std::vector<int> ids;
    // Decided before Save(), after which a new movement has its id and would look like an existing
    // one. The first movement speaks for the batch, and this only chooses the word in the journal
    // text.
    const bool added = !movements.empty() &&
                       (movements.front().move_id <= 0 || !stores_.movements.Find(movements.front().move_id));
    apply({}, TReplayKind::Changed, QStringLiteral("movement"), [&](TBookChange& change) {
        QStringList numbers;
        // Taken by non-const reference because the id is read back from the movement after Save();
        // for a new one it is not known earlier.
        for (TMovement& movement : movements) {
            stores_.movements.Save(movement);
            change.movements << movement.move_id;
            ids.push_back(movement.move_id);
            numbers << QString::number(movement.move_id);
        }
        // Two new movements stored as 12 and 13 give "add movements 12, 13"; one existing movement
        // gives "edit movement 12".
        return QStringLiteral("%1 %2 %3")
            .arg(added ? QStringLiteral("add") : QStringLiteral("edit"),
                 numbers.size() > 1 ? QStringLiteral("movements") : QStringLiteral("movement"),
                 numbers.join(QStringLiteral(", ")));
    });
    return ids;
}

void TBook::removeMovement(int id) {
    apply({}, TReplayKind::Changed, QStringLiteral("movement"), [&](TBookChange& change) {
        if (!stores_.movements.Find(id)) {
            throw TError(tr("there is no movement %1").arg(QString::number(id)));
        }
        stores_.movements.Delete(id);
        change.movements << id;
        return QStringLiteral("remove movement %1").arg(id);
    });
}

int TBook::saveCrypto(TCrypto crypto) {
    // Read before Save(), since the id returned at the end is taken from the same object
    // afterwards.
    const bool added = crypto.crypto_id <= 0;
    apply({}, TReplayKind::Changed, QStringLiteral("coin"), [&](TBookChange& change) {
        // one coin per symbol: "btc" beside "BTC" would be a second queue of the same coin
        const QString symbol = crypto.crypto_short.trimmed();
        // The coin's own row is skipped by id, so coin 3 can be saved again with its symbol
        // unchanged. For another coin, " btc " and "BTC" count as the same symbol.
        for (const auto& other : stores_.cryptos.List()) {
            if (other->crypto_id != crypto.crypto_id &&
                other->crypto_short.trimmed().compare(symbol, Qt::CaseInsensitive) == 0) {
                throw TError(tr("The symbol \"%1\" is already that of the coin \"%2\" (%3): "
                                "choose that coin, or give this one another symbol.")
                                 .arg(valueForMessage(crypto.crypto_short),
                                      valueForMessage(other->crypto_name),
                                      valueForMessage(other->crypto_short)));
            }
        }
        stores_.cryptos.Save(crypto);
        change.coins << crypto.crypto_id;
        return QStringLiteral("%1 coin %2")
            .arg(added ? QStringLiteral("add") : QStringLiteral("edit"), crypto.crypto_short);
    });
    return crypto.crypto_id;
}

void TBook::setCryptoUseSync(int id, bool useSync) {
    apply({}, TReplayKind::Changed, QStringLiteral("coin"), [&](TBookChange& change) {
        stores_.cryptos.SetUseSync(id, useSync);
        change.coins << id;
        return QStringLiteral("%1 market prices of coin %2")
            .arg(useSync ? QStringLiteral("take") : QStringLiteral("stop"),
                 stores_.cryptos.Load(id).crypto_short);
    });
}

void TBook::saveWallet(const TWallet& wallet, const QString& editing) {
    // Used only for the wording of the journal entry; the check that decides whether the key may
    // be used is the one inside the transaction.
    const bool added = !stores_.wallets.Exists(wallet.wallet_pk);
    apply({}, TReplayKind::Changed, QStringLiteral("wallet"), [&](TBookChange& change) {
        // looked up again inside the transaction: the key may have been registered meanwhile
        if (wallet.wallet_pk != editing && stores_.wallets.Exists(wallet.wallet_pk)) {
            const TWallet other = stores_.wallets.Load(wallet.wallet_pk);
            const QString symbol = stores_.cryptos.Load(other.wallet_crypto).crypto_short;
            // named as the wallet lists name it: "Ledger BTC"
            const QString shown =
                symbol.isEmpty() ? other.wallet_name : other.wallet_name + QLatin1Char(' ') + symbol;
            throw TError(tr("The key \"%1\" is already registered as %2. Edit that wallet to change its "
                            "name or coin, or give this one another key.")
                             .arg(valueForMessage(wallet.wallet_pk), valueForMessage(shown)));
        }
        stores_.wallets.Save(wallet);
        // This flag makes reachesWallet() true for any key, so views of other wallets refresh as
        // well.
        change.walletRows = true;
        change.wallets << wallet.wallet_pk;
        change.coins << wallet.wallet_crypto;
        return QStringLiteral("%1 wallet %2")
            .arg(added ? QStringLiteral("add") : QStringLiteral("edit"), wallet.wallet_pk);
    });
}

void TBook::removeWallet(const QString& pk) {
    apply({}, TReplayKind::Changed, QStringLiteral("wallet"), [&](TBookChange& change) {
        stores_.wallets.Delete(pk);
        change.walletRows = true;
        change.wallets << pk;
        return QStringLiteral("remove wallet %1").arg(pk);
    });
}

void TBook::importFiles(const QString& prefix) {
    // Made before the transaction begins: a backup that throws stops the import with the book
    // untouched. clear() and restoreBackup() keep the same order.
    backup(QStringLiteral("before import"));
    apply({}, TReplayKind::Full, QStringLiteral("import"), [&](TBookChange& change) {
        ImportData(stores_, prefix);
        change.taxSettings = true;
        return QStringLiteral("import data from %1").arg(QFileInfo(prefix).fileName());
    });
}

void TBook::exportFiles(const QString& prefix) {
    ExportData(stores_, prefix);
}

TImportResult TBook::importExchangeRows(const TImportPreview& preview) {
    // Declared outside because the lambda's return value is the journal description; the import's
    // result leaves through the captured reference.
    TImportResult result;
    // The rows and the replay of what they reach in one transaction: a replay that fails leaves
    // nothing imported. Coins and wallets may have come with them: the windows read all again.
    apply({}, TReplayKind::Changed, QStringLiteral("exchange import"), [&](TBookChange& change) {
        result = storeImport(stores_, preview);
        change.everything = true;
        return QStringLiteral("import %1 exchange rows").arg(result.rows);
    });
    return result;
}

void TBook::clear() {
    backup(QStringLiteral("before clear"));
    apply({}, TReplayKind::Full, QStringLiteral("clear"), [&](TBookChange&) {
        ClearData(stores_);
        return QStringLiteral("clear database");
    });
}

TTaxSettings TBook::taxSettings() {
    return loadTaxSettings(db());
}

void TBook::setTaxSettings(const TTaxSettings& settings) {
    TBookChange change;
    change.taxSettings = true;
    // No replay: the entry is journalled and announced, but lots and history lines are not
    // recomputed for a change of tax settings.
    apply(change, TReplayKind::None, QStringLiteral("tax settings"), [&](TBookChange&) {
        saveTaxSettings(db(), settings);
        return QStringLiteral("change tax settings");
    });
}

void TBook::storePrices(const std::vector<TReceivedPrice>& prices) {
    // Written without apply(), so received prices make no journal entry and start no replay; Undo
    // steps over them.
    StorePrices(db(), prices);
    TBookChange change;
    change.prices = true;
    Q_EMIT changed(change);
}

std::optional<double> TBook::dailyClose(const QString& walletKey, QDate day) {
    if (!stores_.wallets.Exists(walletKey)) {
        return std::nullopt;
    }
    const TCrypto coin = stores_.cryptos.Load(stores_.wallets.Load(walletKey).wallet_crypto);
    return DailyClose(db(), marketSymbol(coin.crypto_short), configuredCurrency(), day);
}

TPriceService* TBook::makePriceService(QObject* parent) {
    auto* service = new TPriceService(
        stores_, [this](const std::vector<TReceivedPrice>& prices) { storePrices(prices); }, parent);
    // Held in a QPointer, which turns null when the service is destroyed; callers of
    // priceService() must therefore expect null.
    priceService_ = service;
    return service;
}

TPriceService* TBook::priceService() const {
    return priceService_;
}

void TBook::recompute() {
    replay_.RecomputeBalances();
    TBookChange change;
    change.everything = true;
    Q_EMIT changed(change);
}

bool TBook::bringUpToDate() {
    if (!replay_.bringUpToDate()) {
        return false;
    }
    TBookChange change;
    change.everything = true;
    Q_EMIT changed(change);
    return true;
}

void TBook::produceReport(const TReportOptions& options, const QString& path) {
    TReportPeriod::of(options.from, options.to);
    QStringList lines;
    {
        // The document shows the derived rows of the stored movements (replayed first when a
        // write came after the last replay); another program changes nothing in between.
        TTransaction snapshot(db());
        replay_.bringUpToDate();
        lines = buildReport(stores_, options);
        snapshot.commit();
    }
    // Saved after the commit, so a slow or failing file write neither holds the transaction open
    // nor takes back the replay.
    saveReport(lines, path);
}

bool TBook::catchUpWithOtherPrograms() {
    const qint64 version = dataVersion();
    if (version == seenVersion_) {
        return false;
    }
    seenVersion_ = version;
    // a program of this version left the derived rows current; an older one did not
    replay_.bringUpToDate();
    TBookChange change;
    change.everything = true;
    Q_EMIT changed(change);
    return true;
}

// --- The journal ---

namespace {

// The kinds of change that replaced the whole book, and replayed it whole.
bool replacesTheBook(const QString& kind) {
    return kind == QLatin1String("clear") || kind == QLatin1String("import") ||
           kind == QLatin1String("restore");
}

} // namespace

std::optional<TJournalEntry> TBook::nextUndo() {
    return stores_.journal.lastDone();
}

std::optional<TJournalEntry> TBook::nextRedo() {
    return stores_.journal.firstUndone();
}

std::vector<TJournalEntry> TBook::journal(double since) {
    return stores_.journal.list(since);
}

// `step` receives a callback and must call it once for each entry it undoes or redoes, passing the
// tables that entry changed. The replay then runs once for the whole batch.
template <typename Step> void TBook::replayJournal(const Step& step) {
    TBookChange change;
    change.journal = true;
    {
        TTransaction tx(db());
        replay_.beginChange();
        // what the entries taken back or brought back changed, and whether one of them replaced
        // the whole book
        bool whole = false;
        QStringList tables;
        step([&](const TJournalEntry& entry, const QStringList& changed) {
            // One such entry is enough: undoing three changes of which the second was a "clear"
            // ends in a single full replay.
            whole = whole || replacesTheBook(entry.kind);
            tables += changed;
        });
        if (whole) {
            replay_.RecomputeBalances();
            change.everything = true;
        } else {
            const TBalanceUpdate update = replay_.UpdateBalances();
            change.everything = update.full;
            change.wallets = update.wallets;
        }
        // Coins count too, because wallets are shown with their coin's symbol.
        change.walletRows =
            tables.contains(QLatin1String("wallets")) || tables.contains(QLatin1String("cryptocurrency"));
        change.taxSettings = whole || tables.contains(QLatin1String("taxsettings"));
        tx.commit();
    }
    Q_EMIT changed(change);
}

QStringList TBook::undo(int count) {
    QStringList undone;
    replayJournal([&](const auto& taken) {
        for (int i = 0; i < count; ++i) {
            // Asked again on each round, as undoing an entry makes an earlier one the latest. A
            // count beyond what is left simply stops early.
            const std::optional<TJournalEntry> entry = stores_.journal.lastDone();
            if (!entry) {
                break;
            }
            taken(*entry, stores_.journal.undo(*entry));
            undone << entry->description;
        }
    });
    return undone;
}

QStringList TBook::undoUpTo(int id) {
    QStringList undone;
    if (!stores_.journal.find(id)) {
        throw TError(tr("There is no journal entry %1.").arg(QString::number(id)));
    }
    replayJournal([&](const auto& taken) {
        // Goes from the newest entry back and includes `id` itself: with 5, 6 and 7 in effect,
        // undoUpTo(6) undoes 7, then 6, and stops at 5.
        while (const std::optional<TJournalEntry> entry = stores_.journal.lastDone()) {
            if (entry->id < id) {
                break;
            }
            taken(*entry, stores_.journal.undo(*entry));
            undone << entry->description;
        }
    });
    return undone;
}

QStringList TBook::redo(int count) {
    QStringList redone;
    replayJournal([&](const auto& taken) {
        for (int i = 0; i < count; ++i) {
            // Redo goes forward from the earliest undone entry, the reverse of undo, so each
            // change meets the rows it was first made on.
            const std::optional<TJournalEntry> entry = stores_.journal.firstUndone();
            if (!entry) {
                break;
            }
            taken(*entry, stores_.journal.redo(*entry));
            redone << entry->description;
        }
    });
    return redone;
}

// --- Backups ---

QString TBook::backup(const QString& reason) {
    return backupDatabase(db(), db().fileName(), reason, getConfig().backupsKept());
}

bool TBook::backupOncePerDay() {
    if (backedUpToday(db().fileName())) {
        return false;
    }
    backup(QStringLiteral("daily"));
    return true;
}

void TBook::restoreBackup(const QString& file) {
    checkBackup(file);
    // Canonical paths are compared so that a relative name or a symbolic link to the open database
    // is recognised too.
    if (QFileInfo(file).canonicalFilePath() == QFileInfo(db().fileName()).canonicalFilePath()) {
        throw TError(tr("\"%1\" is the open database itself; choose one of its backups.").arg(file));
    }
    backup(QStringLiteral("before restore"));
    TBookChange change;
    change.taxSettings = true;
    // The rows are replaced wholesale, so the derived tables are rebuilt in full within the same
    // transaction.
    apply(change, TReplayKind::Full, QStringLiteral("restore"), [&](TBookChange&) {
        copyStoredRows(db(), file);
        return QStringLiteral("restore backup %1").arg(QFileInfo(file).fileName());
    });
}
