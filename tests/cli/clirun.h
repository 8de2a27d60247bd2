#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// One run of tallvex-cli in a working directory: how it ended and what it printed.
struct TCliRun {
    int exitCode = -1; // -1 when the program did not end normally (a crash, a time-out)
    QByteArray out;
    QString err;
    QString outText() const { return QString::fromUtf8(out); }
};

inline TCliRun runCli(const QString& workDir, const QStringList& arguments) {
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(TALLVEX_CLI), arguments);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
}
