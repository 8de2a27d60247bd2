#pragma once

#include "storage/connector.h"

#include <QList>
#include <QPair>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <unistd.h>

// One run of tallvex-cli in a working directory: how it ended and what it printed.
struct TCliRun {
    int exitCode = -1; // -1 when the program did not end normally (a crash, a time-out)
    QByteArray out;
    QString err;
    QString outText() const { return QString::fromUtf8(out); }
};

// Variables a run sets after LC_ALL=C.UTF-8, in order; an empty value removes the variable.
using TCliEnvironment = QList<QPair<QString, QString>>;

inline TCliRun runProgram(const QString& workDir, const QString& program, const QStringList& arguments,
                          const TCliEnvironment& changes = {}) {
    QProcess p;
    p.setWorkingDirectory(workDir);
    // the English texts and number forms, whatever the machine's locale
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("LANGUAGE"));
    for (const auto& [name, value] : changes) {
        if (value.isEmpty()) {
            environment.remove(name);
        } else {
            environment.insert(name, value);
        }
    }
    p.setProcessEnvironment(environment);
    p.start(program, arguments);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
}

inline TCliRun runCli(const QString& workDir, const QStringList& arguments,
                      const TCliEnvironment& changes = {}) {
    return runProgram(workDir, QStringLiteral(TALLVEX_CLI), arguments, changes);
}

// A run that the permissions of files and folders bind as they bind their owner: as root (CI),
// under setpriv without the capabilities that pass over them. None when they cannot be dropped.
inline std::optional<TCliRun> runCliWithoutOverride(const QString& workDir, const QStringList& arguments) {
    if (::geteuid() != 0) {
        return runCli(workDir, arguments);
    }
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    const QStringList drop = {QStringLiteral("--inh-caps=-all"),
                              QStringLiteral("--bounding-set=-dac_override,-dac_read_search,-fowner"),
                              QStringLiteral("--")};
    if (setpriv.isEmpty() ||
        runProgram(workDir, setpriv, drop + QStringList{QStringLiteral("true")}).exitCode != 0) {
        return std::nullopt;
    }
    return runProgram(workDir, setpriv, drop + QStringList{QStringLiteral(TALLVEX_CLI)} + arguments);
}

// What the queries give in the database file, each row as its cells joined by "|", and "--"
// after the rows of each query.
inline QStringList storedRows(const QString& database, std::initializer_list<const char*> queries) {
    TDatabaseConnector db(database, TOpenMode::MustExist);
    QStringList out;
    for (const char* sql : queries) {
        for (TResultSet rs = db.openQuery(QString::fromLatin1(sql)); !rs.eof(); rs.next()) {
            QStringList cells;
            for (int c = 0; c < rs.columnCount(); ++c) {
                cells << rs.field(c).asString();
            }
            out << cells.join(QLatin1Char('|'));
        }
        out << QStringLiteral("--");
    }
    return out;
}
