#include "backups.h"

#include "app/errors.h"
#include "storage/connector.h"
#include "storage/journal.h"
#include "storage/migrations.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace {

const QString suffix = QStringLiteral(".sql3");

// A reason as a file name carries it: letters, digits and dashes.
QString fileWord(const QString& reason) {
    QString word;
    for (const QChar c : reason.toLower()) {
        word += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QLatin1Char('-');
    }
    return word.isEmpty() ? QStringLiteral("copy") : word;
}

} // namespace

QString backupFolder(const QString& databaseFile) {
    return QFileInfo(databaseFile).absoluteDir().filePath(QStringLiteral("backups"));
}

QStringList listBackups(const QString& databaseFile) {
    const QDir folder(backupFolder(databaseFile));
    QStringList files;
    // the names begin with the time, so that the newest sort last
    const QStringList names =
        folder.entryList({QStringLiteral("*") + suffix}, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QString& name : names) {
        files << folder.filePath(name);
    }
    return files;
}

bool backedUpToday(const QString& databaseFile) {
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QStringList files = listBackups(databaseFile);
    return std::any_of(files.begin(), files.end(),
                       [&](const QString& f) { return QFileInfo(f).fileName().startsWith(today); });
}

QString backupDatabase(TDatabaseConnector& db, const QString& databaseFile, const QString& reason, int kept) {
    const QString folder = backupFolder(databaseFile);
    if (!QDir().mkpath(folder)) {
        const QString parent = QFileInfo(folder).absolutePath();
        // the system's own answer: a check of the folder's rights tells root nothing
        const bool refused = ::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 &&
                             (errno == EACCES || errno == EPERM || errno == EROFS);
        throw TFileError(
            !refused
                ? QCoreApplication::translate("TBackups", "Cannot make the backups folder \"%1\".")
                      .arg(folder)
                : QCoreApplication::translate("TBackups", "Cannot make the backups folder \"%1\": the folder "
                                                          "\"%2\" is read-only.")
                      .arg(folder, QDir::toNativeSeparators(parent)));
    }
    // to the millisecond, so that the names sort as the copies were made
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss.zzz"));
    QString path = QDir(folder).filePath(stamp + QLatin1Char('_') + fileWord(reason) + suffix);
    for (int n = 2; QFile::exists(path); ++n) {
        path = QDir(folder).filePath(
            QStringLiteral("%1_%2-%3%4").arg(stamp, fileWord(reason)).arg(n).arg(suffix));
    }
    // written beside under another name and renamed once whole, so that a copy cut short is never
    // taken for one
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    sqlite3* target = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(partial).constData(), &target,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", db.handle(), "main");
        if (backup != nullptr) {
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        } else {
            rc = sqlite3_errcode(target);
        }
    }
    const QString why = QString::fromUtf8(target != nullptr ? sqlite3_errmsg(target) : sqlite3_errstr(rc));
    sqlite3_close(target);
    if (rc != SQLITE_OK || !QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw TFileError(
            QCoreApplication::translate("TBackups", "Cannot write the backup \"%1\": %2").arg(path, why));
    }
    const QStringList copies = listBackups(databaseFile);
    for (qsizetype i = std::max(kept, 1); i < copies.size(); ++i) {
        QFile::remove(copies.at(i));
    }
    return path;
}

void checkBackup(const QString& file) {
    if (!QFileInfo(file).isFile()) {
        throw TFileError(
            QCoreApplication::translate("TBackups", "The backup \"%1\" does not exist.").arg(file));
    }
    try {
        SQLite::Database copy(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY);
        const std::string check = copy.execAndGet("PRAGMA integrity_check").getString();
        if (check != "ok") {
            throw TError(QCoreApplication::translate(
                             "TBackups", "The backup \"%1\" is damaged (%2); nothing was restored.")
                             .arg(file, QString::fromStdString(check)));
        }
        for (const char* table : {"cryptocurrency", "wallets", "moves"}) {
            if (!copy.tableExists(table)) {
                throw TError(QCoreApplication::translate(
                                 "TBackups", "\"%1\" is not a Tallvex database (it has no table \"%2\"); "
                                             "nothing was restored.")
                                 .arg(file, QLatin1String(table)));
            }
        }
        if (copy.execAndGet("PRAGMA user_version").getInt() > currentSchemaVersion()) {
            throw TError(QCoreApplication::translate(
                             "TBackups", "The backup \"%1\" was written by a newer version of Tallvex; "
                                         "nothing was restored.")
                             .arg(file));
        }
    } catch (const SQLite::Exception& e) {
        throw TError(QCoreApplication::translate(
                         "TBackups", "The backup \"%1\" cannot be read (%2); nothing was restored.")
                         .arg(file, QString::fromUtf8(e.what())));
    }
}

void copyStoredRows(TDatabaseConnector& db, const QString& file) {
    SQLite::Database copy(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY);
    for (const char* table : journaledTables()) {
        const std::string name(table);
        db.execSQL(QStringLiteral("delete from \"%1\"").arg(QLatin1String(table)));
        if (!copy.tableExists(name)) {
            continue;
        }
        // the columns both files have, by name (our own table names, never the user's text)
        std::vector<std::string> columns;
        {
            SQLite::Statement ours = db.statement("select name from pragma_table_info('" + name + "')");
            SQLite::Statement theirs(copy, "select 1 from pragma_table_info('" + name + "') where name = ?");
            while (ours.executeStep()) {
                theirs.reset();
                theirs.bind(1, ours.getColumn(0).getString());
                if (theirs.executeStep()) {
                    columns.push_back(ours.getColumn(0).getString());
                }
            }
        }
        if (columns.empty()) {
            continue;
        }
        std::string list, marks;
        for (const std::string& c : columns) {
            list.append(list.empty() ? "\"" : ", \"").append(c).append("\"");
            marks += marks.empty() ? "?" : ", ?";
        }
        std::string select = "select ";
        select.append(list).append(" from \"").append(name).append("\"");
        std::string insert = "insert into \"";
        insert.append(name).append("\" (").append(list).append(") values (").append(marks).append(")");
        SQLite::Statement read(copy, select);
        SQLite::Statement write = db.statement(insert);
        while (read.executeStep()) {
            write.reset();
            for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
                const SQLite::Column value = read.getColumn(i);
                switch (value.getType()) {
                case SQLITE_INTEGER:
                    write.bind(i + 1, value.getInt64());
                    break;
                case SQLITE_FLOAT:
                    write.bind(i + 1, value.getDouble());
                    break;
                case SQLITE_TEXT:
                    write.bind(i + 1, value.getString());
                    break;
                case SQLITE_BLOB:
                    write.bind(i + 1, value.getBlob(), value.getBytes());
                    break;
                default:
                    write.bind(i + 1);
                    break;
                }
            }
            write.exec();
        }
    }
}
