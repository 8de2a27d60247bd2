// The session interface of SQLite is declared only where it is asked for, and before any other
// include can bring the header in without it.
#define SQLITE_ENABLE_SESSION 1
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include "journal.h"

#include "app/datetime.h"
#include "app/errors.h"
#include "connector.h"

#include <QCoreApplication>
#include <QDateTime>
#include <SQLiteCpp/SQLiteCpp.h>

#include <memory>

const std::vector<const char*>& journaledTables() {
    static const std::vector<const char*> tables = {"cryptocurrency", "wallets",      "moves",
                                                    "taxsettings",    "importedrows", "users"};
    return tables;
}

namespace {

struct TSqliteFree {
    void operator()(void* p) const { sqlite3_free(p); }
};
using TSqliteBuffer = std::unique_ptr<void, TSqliteFree>;

// The user's word for a table, in messages.
QString tableWord(const char* table) {
    static const std::pair<const char*, const char*> words[] = {
        {"moves", QT_TRANSLATE_NOOP("TJournal", "movements")},
        {"cryptocurrency", QT_TRANSLATE_NOOP("TJournal", "coins")},
        {"wallets", QT_TRANSLATE_NOOP("TJournal", "wallets")},
        {"taxsettings", QT_TRANSLATE_NOOP("TJournal", "tax settings")},
        {"importedrows", QT_TRANSLATE_NOOP("TJournal", "imported exchange rows")},
        {"users", QT_TRANSLATE_NOOP("TJournal", "users")},
    };
    const QByteArray t(table);
    for (const auto& [name, word] : words) {
        if (t == name) {
            return QCoreApplication::translate("TJournal", word);
        }
    }
    return QString::fromLatin1(table);
}

struct TConflict {
    QString table;
};

int onConflict(void* context, int /*kind*/, sqlite3_changeset_iter* it) {
    const char* table = nullptr;
    int columns = 0, op = 0, indirect = 0;
    if (sqlite3changeset_op(it, &table, &columns, &op, &indirect) == SQLITE_OK && table != nullptr) {
        static_cast<TConflict*>(context)->table = tableWord(table);
    }
    return SQLITE_CHANGESET_ABORT;
}

TJournalEntry entryOf(const SQLite::Statement& row) {
    TJournalEntry e;
    e.id = row.getColumn(0).getInt();
    e.datetime = row.getColumn(1).getDouble();
    e.kind = QString::fromUtf8(row.getColumn(2).getText());
    e.description = QString::fromUtf8(row.getColumn(3).getText());
    e.undone = row.getColumn(4).getInt() != 0;
    return e;
}

const char* const entryColumns =
    "select journal_id, journal_datetime, journal_kind, journal_description, journal_undone from journal ";

} // namespace

TChangeRecorder::TChangeRecorder(TDatabaseConnector& db) {
    if (sqlite3session_create(db.handle(), "main", &session_) != SQLITE_OK) {
        throw TDatabaseError(QCoreApplication::translate("TJournal", "Cannot keep the journal of changes: %1")
                                 .arg(QString::fromUtf8(sqlite3_errmsg(db.handle()))));
    }
    for (const char* table : journaledTables()) {
        if (sqlite3session_attach(session_, table) != SQLITE_OK) {
            sqlite3session_delete(session_);
            throw TDatabaseError(
                QCoreApplication::translate("TJournal", "Cannot keep the journal of changes to %1.")
                    .arg(tableWord(table)));
        }
    }
}

TChangeRecorder::~TChangeRecorder() {
    sqlite3session_delete(session_);
}

QByteArray TChangeRecorder::changes() const {
    int size = 0;
    void* buffer = nullptr;
    if (sqlite3session_changeset(session_, &size, &buffer) != SQLITE_OK) {
        throw TDatabaseError(
            QCoreApplication::translate("TJournal", "Cannot read the changes for the journal."));
    }
    const TSqliteBuffer owned(buffer);
    return QByteArray(static_cast<const char*>(buffer), size);
}

int TJournal::add(const QString& kind, const QString& description, const QByteArray& changes) {
    db_.execSQL(QStringLiteral("delete from journal where journal_undone <> 0"));
    const int id =
        db_.nextId(QStringLiteral("select max(journal_id) from journal"),
                   QT_TRANSLATE_NOOP("TDatabaseConnector", "No journal entry id is left after %1."));
    SQLite::Statement& st = db_.prepared("insert into journal (journal_id, journal_datetime, journal_kind, "
                                         "journal_description, journal_changes, "
                                         "journal_undone) values (?, ?, ?, ?, ?, 0)");
    st.bind(1, id);
    st.bind(2, dateTimeToDayCount(QDateTime::currentDateTime()));
    st.bind(3, kind.toStdString());
    st.bind(4, description.toStdString());
    st.bind(5, changes.constData(), static_cast<int>(changes.size()));
    st.exec();
    return id;
}

std::vector<TJournalEntry> TJournal::list(double since) {
    std::vector<TJournalEntry> entries;
    db_.forEachRow(std::string(entryColumns) + "where journal_datetime >= ? order by journal_id", {since},
                   [&](const SQLite::Statement& row) { entries.push_back(entryOf(row)); });
    return entries;
}

namespace {

std::optional<TJournalEntry> firstOf(TDatabaseConnector& db, const char* where,
                                     const QVariantList& params = {}) {
    std::optional<TJournalEntry> found;
    db.forEachRow(std::string(entryColumns) + where, params, [&](const SQLite::Statement& row) {
        if (!found) {
            found = entryOf(row);
        }
    });
    return found;
}

} // namespace

std::optional<TJournalEntry> TJournal::find(int id) {
    return firstOf(db_, "where journal_id = ?", {id});
}

std::optional<TJournalEntry> TJournal::lastDone() {
    return firstOf(db_, "where journal_undone = 0 order by journal_id desc limit 1");
}

std::optional<TJournalEntry> TJournal::firstUndone() {
    return firstOf(db_, "where journal_undone <> 0 order by journal_id limit 1");
}

QStringList TJournal::undo(const TJournalEntry& entry) {
    return applyChanges(entry, true);
}

QStringList TJournal::redo(const TJournalEntry& entry) {
    return applyChanges(entry, false);
}

namespace {

// The tables a changeset changes rows of.
QStringList tablesOf(void* data, int size) {
    QStringList tables;
    sqlite3_changeset_iter* it = nullptr;
    if (sqlite3changeset_start(&it, size, data) != SQLITE_OK) {
        return tables;
    }
    while (sqlite3changeset_next(it) == SQLITE_ROW) {
        const char* table = nullptr;
        int columns = 0, op = 0, indirect = 0;
        if (sqlite3changeset_op(it, &table, &columns, &op, &indirect) == SQLITE_OK && table != nullptr &&
            !tables.contains(QLatin1String(table))) {
            tables << QString::fromLatin1(table);
        }
    }
    sqlite3changeset_finalize(it);
    return tables;
}

} // namespace

QStringList TJournal::applyChanges(const TJournalEntry& entry, bool backwards) {
    QByteArray changes;
    db_.forEachRow("select journal_changes from journal where journal_id = ?", {entry.id},
                   [&](const SQLite::Statement& row) {
                       const SQLite::Column blob = row.getColumn(0);
                       changes = QByteArray(static_cast<const char*>(blob.getBlob()), blob.getBytes());
                   });
    TSqliteBuffer inverted;
    void* data = changes.data();
    int size = static_cast<int>(changes.size());
    if (backwards && size > 0) {
        void* out = nullptr;
        if (sqlite3changeset_invert(size, data, &size, &out) != SQLITE_OK) {
            throw TDatabaseError(
                QCoreApplication::translate("TJournal", "The journal entry %1 (\"%2\") cannot be read.")
                    .arg(QString::number(entry.id), entry.description));
        }
        inverted.reset(out);
        data = out;
    }
    QStringList tables;
    if (size > 0) {
        tables = tablesOf(data, size);
        TConflict conflict;
        const int rc = sqlite3changeset_apply(db_.handle(), size, data, nullptr, onConflict, &conflict);
        if (rc != SQLITE_OK) {
            if (!conflict.table.isEmpty()) {
                const char* const text =
                    backwards
                        ? QT_TRANSLATE_NOOP("TJournal",
                                            "Cannot undo \"%1\": the %2 it changed are no longer as it left "
                                            "them (another program or an earlier version of the file "
                                            "changed them). Nothing was changed.")
                        : QT_TRANSLATE_NOOP("TJournal",
                                            "Cannot redo \"%1\": the %2 it changed are no longer as it left "
                                            "them (another program or an earlier version of the file "
                                            "changed them). Nothing was changed.");
                throw TError(
                    QCoreApplication::translate("TJournal", text).arg(entry.description, conflict.table));
            }
            // the connection's own message may be gone by now ("not an error"): the code's stays
            const char* const text = backwards ? QT_TRANSLATE_NOOP("TJournal", "Cannot undo \"%1\": %2")
                                               : QT_TRANSLATE_NOOP("TJournal", "Cannot redo \"%1\": %2");
            throw TDatabaseError(
                QCoreApplication::translate("TJournal", text)
                    .arg(entry.description,
                         databaseFailureText(db_.fileName(), rc, QString::fromUtf8(sqlite3_errstr(rc)))));
        }
    }
    db_.execSQL(QStringLiteral("update journal set journal_undone = ? where journal_id = ?"),
                {backwards ? 1 : 0, entry.id});
    return tables;
}
