// Starts the desktop program itself, on the offscreen platform: its data folder and the one
// program per folder.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Limits one wait, not a whole test, so a test with several waits can take a multiple of it. A
// wait that succeeds ends early, and the full time is spent just on failures.
constexpr int patienceMs = 30000;

// Waits, letting events through, until the condition holds or the patience runs out.
bool waitFor(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds without a
    // delay. It is called again on each round, so a condition that collects output must keep what
    // it has read so far.
    while (!condition()) {
        if (timer.elapsed() > patienceMs) {
            return false;
        }
        // Plain sleeping would not do here: the event loop has to run for a QProcess to notice new
        // output or the end of its program.
        QTest::qWait(50);
    }
    return true;
}

} // namespace

class StartTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> root_;
    // Held by pointer so that the QProcess* handed out by launch() stays valid when the vector
    // grows. The objects live until cleanup().
    std::vector<std::unique_ptr<QProcess>> running_;

    QString path(const QString& name) const { return root_->filePath(name); }

    // Points the started program at folders below root_, away from the user's own data and from a
    // copy the user has running. XDG_DATA_HOME is removed so that the data folder falls back to
    // the one below HOME; a test that wants it sets it again.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        return env;
    }

    // A program that keeps running, started in the folder "start".
    QProcess* launch(const QStringList& arguments, const QProcessEnvironment& env) {
        running_.push_back(std::make_unique<QProcess>());
        QProcess* p = running_.back().get();
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(path(QStringLiteral("start")));
        // Returns without waiting for the program to be up, so callers follow with waitFor() on
        // something the program leaves behind, such as its socket or its database.
        p->start(QStringLiteral(TALLVEX_PROGRAM), arguments);
        return p;
    }
    QProcess* launch(const QStringList& arguments) { return launch(arguments, environment()); }

    struct Finished {
        int code;
        QString err;
    };
    // A program that is expected to end by itself.
    Finished run(const QStringList& arguments, const QProcessEnvironment& env) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(path(QStringLiteral("start")));
        p.start(QStringLiteral(TALLVEX_PROGRAM), arguments);
        if (!p.waitForFinished(patienceMs)) {
            // The killed process is waited for, so that it is gone before p is destroyed. The code
            // -1 matches neither the 0 nor the 1 the tests expect, so a hang shows as a failed
            // comparison.
            p.kill();
            p.waitForFinished();
            return {-1, QStringLiteral("did not end")};
        }
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    }
    Finished run(const QStringList& arguments) { return run(arguments, environment()); }

    // The first program on a folder listens once its socket is in the runtime folder.
    bool listening() const {
        // QDir::System is needed for the socket to be listed: Qt counts sockets among the system
        // files and leaves them out otherwise.
        return !QDir(path(QStringLiteral("run")))
                    .entryList({QStringLiteral("tallvex-*")}, QDir::System)
                    .isEmpty();
    }

private Q_SLOTS:
    void init() {
        root_ = std::make_unique<QTemporaryDir>();
        QVERIFY(root_->isValid());
        for (const char* folder : {"home", "start", "data"}) {
            QVERIFY(QDir(root_->path()).mkdir(QString::fromLatin1(folder)));
        }
        // Open to the owner alone, as the XDG base directory standard demands of a runtime folder.
        QVERIFY(QDir().mkdir(path(QStringLiteral("run")),
                             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // No price requests: the tests must not depend on the network.
        QFile config(path(QStringLiteral("data/config.cfg")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("useMarketSync=false\n");
    }

    // Runs after a failed test too. The programs are ended and waited for before root_ goes, as
    // they would otherwise still be using the folder while it is deleted.
    void cleanup() {
        for (auto& p : running_) {
            p->kill();
            p->waitForFinished();
        }
        running_.clear();
        root_.reset();
    }

    void aSecondStartBringsTheFirstForward() {
        QProcess* first = launch({QStringLiteral("--data-dir"), path(QStringLiteral("data"))});
        QVERIFY(waitFor([this] { return listening(); }));
        // The program listens before it opens the database: the file may follow a moment later.
        QVERIFY(waitFor([this] { return QFile::exists(path(QStringLiteral("data/myfile.sql3"))); }));
        QVERIFY(QFile::exists(path(QStringLiteral("data/myfile.sql3.lock"))));

        // The same folder by another spelling, relative to the start directory.
        const Finished second = run({QStringLiteral("--data-dir=../data/.")});
        QCOMPARE(second.code, 0);
        QString log;
        QVERIFY(waitFor([&] {
            // Reading takes the output out of the process, and the message may come in pieces,
            // hence the appending to log.
            log += QString::fromUtf8(first->readAllStandardError());
            return log.contains(QStringLiteral("asked for the window"));
        }));
        QCOMPARE(first->state(), QProcess::Running);

        // A program that died leaves its lock; the next start takes it over and is itself
        // brought forward by a later one.
        first->kill();
        QVERIFY(first->waitForFinished());
        QVERIFY(QFile::exists(path(QStringLiteral("data/myfile.sql3.lock"))));
        QProcess* third = launch({QStringLiteral("--data-dir"), path(QStringLiteral("data"))});
        QVERIFY(waitFor([&] {
            // The first line of the lock holds the process id of its owner. An empty or
            // half-written line just fails the comparison, and the next round reads the file
            // afresh.
            QFile lock(path(QStringLiteral("data/myfile.sql3.lock")));
            return lock.open(QIODevice::ReadOnly) &&
                   lock.readLine().trimmed().toLongLong() == third->processId();
        }));
        QVERIFY(waitFor([this] { return listening(); }));
        QCOMPARE(run({QStringLiteral("--data-dir"), path(QStringLiteral("data"))}).code, 0);
        QCOMPARE(third->state(), QProcess::Running);
    }

    void theMenuEntryWorksInTheUsersDataFolder() {
        launch({QStringLiteral("--desktop")});
        QVERIFY(waitFor(
            [this] { return QFile::exists(path(QStringLiteral("home/.local/share/Tallvex/myfile.sql3"))); }));
        QVERIFY(waitFor([this] { return listening(); }));
        QVERIFY(!QFile::exists(path(QStringLiteral("start/myfile.sql3"))));
        QCOMPARE(QFileInfo(path(QStringLiteral("home/.local/share/Tallvex"))).permissions() &
                     QFile::ReadOther,
                 QFile::Permissions());

        // The first program keeps running meanwhile; the second one has another data folder, so it
        // starts normally instead of bringing the first forward.
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("xdg")));
        launch({QStringLiteral("--desktop")}, env);
        QVERIFY(waitFor([this] { return QFile::exists(path(QStringLiteral("xdg/Tallvex/myfile.sql3"))); }));
    }

    void withoutADisplayTheVersionAndTheOptions() {
        QProcessEnvironment env = environment();
        // With xcb and no display a Qt GUI application cannot start, so the version has to be
        // printed before one is created.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TALLVEX_PROGRAM), {QStringLiteral("--version")});
        QVERIFY(p.waitForFinished(patienceMs));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()),
                 QStringLiteral("Tallvex " TALLVEX_VERSION "\n"));

        const Finished both =
            run({QStringLiteral("--desktop"), QStringLiteral("--data-dir"), path(QStringLiteral("data"))});
        QCOMPARE(both.code, 1);
        QVERIFY2(both.err.contains(QStringLiteral("cannot be given together")), qPrintable(both.err));
        const Finished unknown = run({QStringLiteral("--bogus")});
        QCOMPARE(unknown.code, 1);
        QVERIFY2(unknown.err.contains(QStringLiteral("bogus")), qPrintable(unknown.err));
        // The refused starts ran in this folder, and neither may have left a database or another
        // file there.
        QVERIFY(QDir(path(QStringLiteral("start"))).isEmpty());
    }
};

// The test shows no window itself, so it needs an event loop but no GUI application of its own.
QTEST_GUILESS_MAIN(StartTest)
#include "tst_start.moc"
