#pragma once

#include "app/errors.h"

#include <QString>
#include <QVariant>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
namespace SQLite {
class Database;
class Statement;
} // namespace SQLite

// One value of a result set, already adjusted to its column's read-back rule. A text value
// points into its result set, which must outlive it.
class TField {
public:
    enum class Kind : quint8 { Null, Integer, Float, Text };

    TField() = default;
    static TField integer(qint64 v);
    static TField real(double v);
    static TField text(std::string_view v);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    QString asString() const;
    qint64 asInteger() const;
    double asFloat() const;

private:
    Kind kind_ = Kind::Null;
    qint64 i_ = 0;
    double d_ = 0;
    std::string_view s_;
};

// The rows of a query, read whole when it is opened. Columns are found by name without
// regard to letter case. Money columns (numeric(16, 2), numeric(10, 2)) come back rounded to
// 4 decimals; char(n) texts are cut to n bytes at a UTF-8 character boundary.
class TResultSet {
public:
    bool eof() const { return row_ >= rowCount_; }
    void next() { ++row_; }
    int rowCount() const { return rowCount_; }
    int columnCount() const { return static_cast<int>(names_.size()); }
    bool isEmpty() const { return rowCount_ == 0; }
    // True when the current row's first field is empty (NULL), or there is no row.
    bool firstFieldIsNull() const;
    // Index of a column, -1 when the result has none of that name.
    int columnIndex(const QString& name) const;
    TField field(int column) const;
    // The field of the current row; throws TDatabaseError for an unknown column.
    TField fieldByName(const QString& name) const;

private:
    friend class TDatabaseConnector;
    // One cell: a number, or the place of its text in the pool.
    struct TCell {
        TField::Kind kind = TField::Kind::Null;
        quint32 length = 0;
        union {
            qint64 integer;
            double real;
            quint64 offset;
        };
    };
    std::vector<std::string> names_; // lower case
    std::vector<TCell> cells_;
    std::string texts_; // every text of the result, one after the other
    int rowCount_ = 0;
    int row_ = 0;
};

enum class TOpenMode {
    CreateIfMissing, // a missing file is created with the schema and the seeded coins
    MustExist,       // a missing file is an error and nothing is created
};

// What a failure of SQLite on the database file means to the user: SQLite's words (`message`),
// with the file named as the cause when it is damaged or is no database, and its folder when the
// folder cannot be written (SQLite writes its journal beside the file) or does not exist. `code`
// is SQLite's result code, extended or not.
QString databaseFailureText(const QString& fileName, int code, const QString& message);
// The same for what SQLite threw; any other exception's own words.
QString databaseFailureText(const QString& fileName, const std::exception& e);

// The program's one door to its SQLite file. Each execSQL commits on its own unless a
// TTransaction is open on the connector.
class TDatabaseConnector {
public:
    // Opens (and, when the file is missing and the mode allows it, creates with schema and
    // seed rows) the database, then brings its schema up to date (storage/migrations.h).
    // Throws TDatabaseError when the file cannot be opened, built or migrated.
    explicit TDatabaseConnector(const QString& fileName, TOpenMode mode = TOpenMode::CreateIfMissing);

    // How long a statement waits for another program's lock on the file.
    static constexpr int busyTimeoutMs = 5000;
    ~TDatabaseConnector();
    TDatabaseConnector(const TDatabaseConnector&) = delete;
    TDatabaseConnector& operator=(const TDatabaseConnector&) = delete;

    bool isConnected() const;
    // The SQLite connection itself, for what SQLiteCpp does not wrap (sessions, online backup).
    sqlite3* handle();
    // The file as it was given when opened.
    const QString& fileName() const { return databaseName_; }

    // Runs one statement that returns no rows, the values bound as parameters.
    void execSQL(const QString& sql, const QVariantList& params = {});
    // Runs a query and returns its rows. A blank statement gives an empty result; a statement
    // the database cannot run raises its error.
    TResultSet openQuery(const QString& sql, const QVariantList& params = {});

    // A prepared statement kept for reuse, reset and with its bindings cleared: for statements
    // run to their end at once. One that is still being stepped is refused (TDatabaseError).
    SQLite::Statement& prepared(const std::string& sql);
    // A new statement that the caller owns: for reading rows one at a time, so that whatever
    // runs between two steps (another listing among them) cannot reset it.
    SQLite::Statement statement(const std::string& sql);
    // Steps a statement of its own over the query's rows, handing each to `row`. What the
    // database raises becomes TDatabaseError; what `row` throws passes unchanged.
    void forEachRow(const std::string& sql, const QVariantList& params,
                    const std::function<void(const SQLite::Statement&)>& row);

    // The largest key that maxQuery ("select max(id) from table") gives, plus one; 1 for an
    // empty table. Throws TError when no 32-bit id follows it, with `message` (a
    // QT_TRANSLATE_NOOP of the context "TDatabaseConnector" holding %1 for the largest key).
    int nextId(const QString& maxQuery, const char* message);

    // What SQLite threw on this file as the core's error, in the words of databaseFailureText.
    TDatabaseError failure(const std::exception& e) const;

    // The statements that build a new database, in order.
    static const std::vector<QString>& schemaStatements();
    static const char* versionStatement();

private:
    friend class TTransaction;
    void build();
    void bindAll(SQLite::Statement& st, const QVariantList& params);

    QString databaseName_;
    std::unique_ptr<SQLite::Database> db_;
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> cache_;
    int transactionDepth_ = 0;
};

// Runs every statement between its creation and commit() in one transaction; destroyed
// without commit() it rolls everything back. A transaction opened inside another is a
// savepoint: its rollback undoes its own work only, its commit leaves that work to the outer one.
//
// A transaction that writes takes the file's write lock at once: one that read first and
// wrote later would find another program's writer ahead of it and could only fail (the two
// would wait for each other); taken first, it waits its turn like any statement. A reading
// transaction sees one state of the file and never writes.
class TTransaction {
public:
    enum Kind { Write, Read };
    explicit TTransaction(TDatabaseConnector& connector, Kind kind = Write);
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;
    void commit();

private:
    TDatabaseConnector& connector_;
    int level_; // 0 for the outermost
    bool done_ = false;
};

// The currency the lots and history lines were last replayed with, while they are those of the
// stored movements and wallets (derivedstate); none once a write came after the last replay.
std::optional<QString> derivedRowsCurrency(TDatabaseConnector& db);
