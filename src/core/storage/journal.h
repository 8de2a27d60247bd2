#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TDatabaseConnector;
struct sqlite3_session;

// The tables whose rows are what the user entered: coins, wallets, movements, the tax view's
// settings and the record of imported exchange rows. The journal keeps their changes; the lots
// and history lines follow from them by the replay and are never part of an entry.
const std::vector<const char*>& journaledTables();

// Records every change made to the journaled tables through one connection while it lives, as
// an SQLite changeset: each row changed with its values before and after.
class TChangeRecorder {
public:
    explicit TChangeRecorder(TDatabaseConnector& db);
    ~TChangeRecorder();
    TChangeRecorder(const TChangeRecorder&) = delete;
    TChangeRecorder& operator=(const TChangeRecorder&) = delete;

    // What changed since it began; empty when nothing did.
    QByteArray changes() const;

private:
    sqlite3_session* session_ = nullptr;
};

struct TJournalEntry {
    int id = 0;
    double datetime = 0; // day count, local time
    QString
        kind; // "movement", "coin", "wallet", "import", "exchange import", "clear", "tax settings", "restore"
    QString description; // one line: "remove movement 412"
    bool undone = false;
};

// The journal of changes (table "journal"): one entry per operation of the book, written in the
// operation's transaction, with the rows before and after so that it can be undone and redone
// exactly.
class TJournal {
public:
    explicit TJournal(TDatabaseConnector& db) : db_(db) {}

    // Writes an entry for changes made now. Entries that were undone can no longer be redone
    // after a new change: they are dropped.
    int add(const QString& kind, const QString& description, const QByteArray& changes);
    // Entries from `since` on (a day count; 0 for all), oldest first.
    std::vector<TJournalEntry> list(double since = 0);
    std::optional<TJournalEntry> find(int id);
    // The latest entry still in effect, and the earliest one undone.
    std::optional<TJournalEntry> lastDone();
    std::optional<TJournalEntry> firstUndone();

    // Puts the rows of the entry back as they were before it (undo) or after it (redo) and marks
    // it. When a row is no longer as the entry left it (another program changed it), throws
    // TError naming the table and changes nothing; the caller's transaction is left to roll back.
    // Both return the tables whose rows they changed.
    QStringList undo(const TJournalEntry& entry);
    QStringList redo(const TJournalEntry& entry);

private:
    QStringList applyChanges(const TJournalEntry& entry, bool backwards);
    TDatabaseConnector& db_;
};
