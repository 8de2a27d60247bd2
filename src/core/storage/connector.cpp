#include "connector.h"

#include "app/errors.h"
#include "app/format.h"
#include "columns.h"
#include "migrations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// How a column's declared type shapes the values read back.
struct TReadRule {
    bool money = false; // numeric(16, 2) and numeric(10, 2): rounded to 4 decimals
    int charLimit = -1; // char(n): at most n bytes
};

TReadRule ruleFor(const char* declared) {
    TReadRule rule;
    if (declared == nullptr) {
        return rule;
    }
    std::string t;
    for (const char* p = declared; *p; ++p) {
        if (*p != ' ') {
            t.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
        }
    }
    if (t == "numeric(16,2)" || t == "numeric(10,2)") {
        rule.money = true;
    } else if (t.rfind("char(", 0) == 0 && t.back() == ')') {
        rule.charLimit = std::atoi(t.c_str() + 5);
    }
    return rule;
}

} // namespace

QString databaseFailureText(const QString& fileName, int code, const QString& message) {
    const QFileInfo file(fileName);
    const QFileInfo folder(file.absolutePath());
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QCoreApplication::translate("TDatabaseConnector",
                                           "The database \"%1\" is damaged, or is not a database (%2).")
            .arg(fileName, message);
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        if (!folder.isDir()) {
            return QCoreApplication::translate(
                       "TDatabaseConnector", "The folder \"%1\" of the database \"%2\" does not exist (%3).")
                .arg(QDir::toNativeSeparators(folder.filePath()), fileName, message);
        }
        if (!folder.isWritable()) {
            const char* const text =
                file.exists()
                    ? QT_TRANSLATE_NOOP("TDatabaseConnector",
                                        "The database \"%1\" cannot be changed: its folder \"%2\" is "
                                        "read-only, and SQLite writes beside the file (%3).")
                    : QT_TRANSLATE_NOOP("TDatabaseConnector",
                                        "The database \"%1\" cannot be created: its folder \"%2\" is "
                                        "read-only, and SQLite writes beside the file (%3).");
            return QCoreApplication::translate("TDatabaseConnector", text)
                .arg(fileName, QDir::toNativeSeparators(folder.filePath()), message);
        }
        if (file.exists() && !file.isWritable()) {
            return QCoreApplication::translate(
                       "TDatabaseConnector",
                       "The database \"%1\" cannot be changed: the file is read-only (%2).")
                .arg(fileName, message);
        }
        break;
    default:
        break;
    }
    return message;
}

QString databaseFailureText(const QString& fileName, const std::exception& e) {
    if (const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&e)) {
        return databaseFailureText(fileName, sqlite->getExtendedErrorCode(), QString::fromUtf8(e.what()));
    }
    return QString::fromUtf8(e.what());
}

TDatabaseError TDatabaseConnector::failure(const std::exception& e) const {
    return TDatabaseError(databaseFailureText(databaseName_, e));
}

TField TField::integer(qint64 v) {
    TField f;
    f.kind_ = Kind::Integer;
    f.i_ = v;
    f.d_ = static_cast<double>(v);
    return f;
}

TField TField::real(double v) {
    TField f;
    f.kind_ = Kind::Float;
    f.d_ = v;
    f.i_ = static_cast<qint64>(v);
    return f;
}

TField TField::text(std::string_view v) {
    TField f;
    f.kind_ = Kind::Text;
    f.s_ = v;
    return f;
}

QString TField::asString() const {
    switch (kind_) {
    case Kind::Null:
        return {};
    case Kind::Integer:
        return QString::number(i_);
    case Kind::Float:
        return QString::number(d_, 'g', 17);
    case Kind::Text:
        return textFromUtf8(s_.data(), static_cast<qsizetype>(s_.size()));
    }
    return {};
}

qint64 TField::asInteger() const {
    switch (kind_) {
    case Kind::Null:
        return 0;
    case Kind::Integer:
    case Kind::Float:
        return i_;
    case Kind::Text:
        return parseInteger(asString());
    }
    return 0;
}

double TField::asFloat() const {
    switch (kind_) {
    case Kind::Null:
        return 0;
    case Kind::Integer:
    case Kind::Float:
        return d_;
    case Kind::Text:
        return parseNumber(asString());
    }
    return 0;
}

bool TResultSet::firstFieldIsNull() const {
    return eof() || names_.empty() || field(0).isNull();
}

int TResultSet::columnIndex(const QString& name) const {
    const std::string key = lower(name.toStdString());
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TField TResultSet::field(int column) const {
    if (eof() || column < 0 || column >= columnCount()) {
        return {};
    }
    const TCell& cell = cells_[static_cast<size_t>(row_) * names_.size() + static_cast<size_t>(column)];
    switch (cell.kind) {
    case TField::Kind::Null:
        return {};
    case TField::Kind::Integer:
        return TField::integer(cell.integer);
    case TField::Kind::Float:
        return TField::real(cell.real);
    case TField::Kind::Text:
        return TField::text(std::string_view(texts_.data() + cell.offset, cell.length));
    }
    return {};
}

TField TResultSet::fieldByName(const QString& name) const {
    const int column = columnIndex(name);
    if (column < 0) {
        throw TDatabaseError(
            QCoreApplication::translate("TDatabaseConnector", "Field '%1' not found").arg(name));
    }
    return field(column);
}

TDatabaseConnector::TDatabaseConnector(const QString& fileName, TOpenMode mode)
    : databaseName_(fileName.isEmpty() ? QStringLiteral("localdata.data") : fileName) {
    const bool exists = QFile::exists(databaseName_);
    if (!exists && mode == TOpenMode::MustExist) {
        throw TDatabaseError(
            QCoreApplication::translate("TDatabaseConnector", "The database \"%1\" does not exist.")
                .arg(databaseName_));
    }
    // SQLite need not count the memory it takes (nothing here asks), which costs a lock on
    // every allocation; this holds only when set before SQLite's first use in the process.
    [[maybe_unused]] static const bool uncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    try {
        // One thread uses the connection, so SQLite need not lock it around every call.
        db_ = std::make_unique<SQLite::Database>(
            databaseName_.toStdString(),
            SQLite::OPEN_NOMUTEX |
                (exists ? SQLite::OPEN_READWRITE : SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE));
        // Another program on the same file (tallvex-cli beside the window) holds its lock for
        // a moment; wait for it instead of failing at once.
        db_->setBusyTimeout(busyTimeoutMs);
        // The seed statements quote their texts with double quotes.
        sqlite3_db_config(db_->getHandle(), SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
        sqlite3_db_config(db_->getHandle(), SQLITE_DBCONFIG_DQS_DDL, 1, nullptr);
        // A decade of movements with its history fits in the page cache, so the replay does
        // not read the same pages from the file again and again.
        db_->exec("PRAGMA cache_size = -65536");
        // A file from a newer program is refused before anything is written to it.
        if (exists) {
            refuseNewerSchema(*db_, databaseName_);
        }
    } catch (const TError&) {
        throw;
    } catch (const std::exception& e) {
        throw failure(e);
    }
    if (!exists) {
        build();
    }
    try {
        db_->exec(versionStatement());
        SQLite::Statement version(*db_, "select max(version) from dbversion ");
        version.executeStep();
    } catch (const std::exception& e) {
        throw failure(e);
    }
    migrateSchema(*db_, databaseName_);
}

TDatabaseConnector::~TDatabaseConnector() {
    cache_.clear();
    db_.reset();
}

// A new file gets its whole schema in one transaction; when that fails the half-made file
// is removed, so the next start tries again instead of finding a file without tables.
void TDatabaseConnector::build() {
    try {
        SQLite::Transaction tx(*db_);
        for (const QString& statement : schemaStatements()) {
            db_->exec(statement.toStdString());
        }
        tx.commit();
    } catch (const std::exception& e) {
        const TDatabaseError error = failure(e);
        db_.reset();
        QFile::remove(databaseName_);
        throw error;
    }
}

bool TDatabaseConnector::isConnected() const {
    return db_ != nullptr;
}

SQLite::Statement& TDatabaseConnector::prepared(const std::string& sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        it = cache_.emplace(sql, std::make_unique<SQLite::Statement>(statement(sql))).first;
    } else {
        // Resetting a statement that someone is still stepping would start their rows again.
        if (it->second->hasRow()) {
            throw TDatabaseError(
                QCoreApplication::translate("TDatabaseConnector", "The statement \"%1\" is still being read.")
                    .arg(valueForMessage(QString::fromStdString(sql))));
        }
        it->second->tryReset();
        it->second->clearBindings();
    }
    return *it->second;
}

SQLite::Statement TDatabaseConnector::statement(const std::string& sql) {
    try {
        return SQLite::Statement(*db_, sql);
    } catch (const std::exception& e) {
        throw failure(e);
    }
}

void TDatabaseConnector::forEachRow(const std::string& sql, const QVariantList& params,
                                    const std::function<void(const SQLite::Statement&)>& row) {
    SQLite::Statement st = statement(sql);
    bool more = false;
    try {
        bindAll(st, params);
        more = st.executeStep();
    } catch (const std::exception& e) {
        throw failure(e);
    }
    while (more) {
        row(st);
        try {
            more = st.executeStep();
        } catch (const std::exception& e) {
            throw failure(e);
        }
    }
}

int TDatabaseConnector::nextId(const QString& maxQuery, const char* message) {
    const TResultSet rs = openQuery(maxQuery);
    if (rs.firstFieldIsNull()) {
        return 1;
    }
    const qint64 largest = rs.field(0).asInteger();
    if (largest >= std::numeric_limits<int>::max()) {
        throw TError(
            QCoreApplication::translate("TDatabaseConnector", message).arg(QString::number(largest)));
    }
    return static_cast<int>(std::max<qint64>(largest + 1, std::numeric_limits<int>::min()));
}

void TDatabaseConnector::bindAll(SQLite::Statement& st, const QVariantList& params) {
    int index = 1;
    for (const QVariant& v : params) {
        if (v.isNull()) {
            st.bind(index);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Bool:
                st.bind(index, static_cast<int64_t>(v.toLongLong()));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                st.bind(index, v.toDouble());
                break;
            default:
                st.bind(index, v.toString().toStdString());
                break;
            }
        }
        ++index;
    }
}

void TDatabaseConnector::execSQL(const QString& sql, const QVariantList& params) {
    SQLite::Statement& st = prepared(sql.toStdString());
    try {
        bindAll(st, params);
        st.exec();
        st.tryReset();
    } catch (const std::exception& e) {
        st.tryReset();
        throw failure(e);
    }
}

TResultSet TDatabaseConnector::openQuery(const QString& sql, const QVariantList& params) {
    TResultSet rs;
    if (trimControl(sql).isEmpty()) {
        return rs;
    }
    SQLite::Statement& st = prepared(sql.toStdString());
    try {
        bindAll(st, params);
        const int columns = st.getColumnCount();
        std::vector<TReadRule> rules(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            rs.names_.push_back(lower(st.getColumnName(c)));
            try {
                rules[static_cast<size_t>(c)] = ruleFor(st.getColumnDeclaredType(c));
            } catch (const std::exception&) {
                // an expression has no declared type: its values come back as stored
            }
        }
        while (st.executeStep()) {
            for (int c = 0; c < columns; ++c) {
                const SQLite::Column col = st.getColumn(c);
                const TReadRule& rule = rules[static_cast<size_t>(c)];
                TResultSet::TCell cell;
                switch (col.getType()) {
                case SQLITE_INTEGER:
                    cell.kind = TField::Kind::Integer;
                    cell.integer = col.getInt64();
                    break;
                case SQLITE_FLOAT:
                    cell.kind = TField::Kind::Float;
                    cell.real = rule.money ? roundDecimals(col.getDouble(), 4) : col.getDouble();
                    break;
                case SQLITE_TEXT:
                case SQLITE_BLOB: {
                    const char* text = static_cast<const char*>(col.getBlob());
                    size_t length = static_cast<size_t>(col.getBytes());
                    if (rule.charLimit >= 0) {
                        length = cutUtf8(text, length, static_cast<size_t>(rule.charLimit));
                    }
                    cell.kind = TField::Kind::Text;
                    cell.offset = rs.texts_.size();
                    cell.length = static_cast<quint32>(length);
                    rs.texts_.append(text, length);
                    break;
                }
                default:
                    cell.integer = 0;
                    break;
                }
                rs.cells_.push_back(cell);
            }
            ++rs.rowCount_;
        }
        st.tryReset();
    } catch (const TError&) {
        st.tryReset();
        throw;
    } catch (const std::exception& e) {
        st.tryReset();
        throw failure(e);
    }
    return rs;
}

sqlite3* TDatabaseConnector::handle() {
    return db_->getHandle();
}

TTransaction::TTransaction(TDatabaseConnector& connector, Kind kind)
    : connector_(connector), level_(connector.transactionDepth_) {
    if (level_ == 0) {
        connector_.execSQL(kind == Write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    } else {
        connector_.execSQL(QStringLiteral("SAVEPOINT tallvex_%1").arg(level_));
    }
    ++connector_.transactionDepth_;
}

TTransaction::~TTransaction() {
    if (done_) {
        return;
    }
    --connector_.transactionDepth_;
    try {
        if (level_ == 0) {
            connector_.execSQL(QStringLiteral("ROLLBACK"));
        } else {
            // back to where it began, and then no longer open
            connector_.execSQL(QStringLiteral("ROLLBACK TO tallvex_%1").arg(level_));
            connector_.execSQL(QStringLiteral("RELEASE tallvex_%1").arg(level_));
        }
    } catch (...) {
        // the connection already ended the transaction
    }
}

// Once committed, the transaction no longer counts as open: work that follows in the same
// scope (a replay after an import) runs in a transaction of its own, not statement by statement.
// A nested one's work becomes part of the transaction around it.
void TTransaction::commit() {
    if (done_) {
        return;
    }
    connector_.execSQL(level_ == 0 ? QStringLiteral("COMMIT")
                                   : QStringLiteral("RELEASE tallvex_%1").arg(level_));
    done_ = true;
    --connector_.transactionDepth_;
}

std::optional<QString> derivedRowsCurrency(TDatabaseConnector& db) {
    const TResultSet state =
        db.openQuery(QStringLiteral("select state_current, state_currency from derivedstate"));
    if (state.isEmpty() || state.field(0).asInteger() == 0) {
        return std::nullopt;
    }
    return state.field(1).asString();
}
