#include "fixture.h"

#include "app/datafolder.h"
#include "app/format.h"
#include "app/singleinstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLockFile>
#include <QProcess>

#include <future>
#include <unistd.h>

namespace {

// Sets an environment variable for the life of the object.
class TEnvironment {
public:
    TEnvironment(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~TEnvironment() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    TEnvironment(const TEnvironment&) = delete;
    TEnvironment& operator=(const TEnvironment&) = delete;

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

QFile::Permissions ownerOnly() {
    return QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
}

} // namespace

using DataFolder = TempDirTest;

TEST_F(DataFolder, EnteringCreatesTheFolderForItsOwnerAndWorksThere) {
    const QString canonical = enterDataFolder(QStringLiteral("home/.local/share/Tallvex"));
    EXPECT_EQ(canonical, QDir(dir_->path()).canonicalPath() + QStringLiteral("/home/.local/share/Tallvex"));
    EXPECT_EQ(QDir::currentPath(), canonical);
    for (const QString& created : {QStringLiteral("/home"), QStringLiteral("/home/.local/share/Tallvex")}) {
        const QFileInfo info(dir_->path() + created);
        EXPECT_TRUE(info.isDir()) << created.toStdString();
        EXPECT_EQ(info.permissions() & (ownerOnly() | QFile::ReadGroup | QFile::ReadOther), ownerOnly())
            << created.toStdString();
    }
    // The database and every other relative name now land in the data folder.
    const TBook book(QStringLiteral("myfile.sql3"));
    EXPECT_TRUE(QFile::exists(canonical + QStringLiteral("/myfile.sql3")));
    EXPECT_FALSE(QFile::exists(dir_->path() + QStringLiteral("/myfile.sql3")));
}

TEST_F(DataFolder, AnExistingFolderKeepsItsPermissions) {
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("shared"), ownerOnly() | QFile::ReadGroup | QFile::ExeGroup));
    const QString canonical = enterDataFolder(dir_->path() + QStringLiteral("/shared/"));
    EXPECT_TRUE(canonical.endsWith(QStringLiteral("/shared")));
    EXPECT_TRUE(QFileInfo(canonical).permissions().testFlag(QFile::ReadGroup));
}

TEST_F(DataFolder, WhatCannotBeAFolderIsRefusedAndTheDirectoryStays) {
    writeFile(QStringLiteral("plain"), "x");
    for (const QString& dir : {QStringLiteral("plain"), QStringLiteral("plain/inside"), QString()}) {
        EXPECT_THROW(enterDataFolder(dir), TFileError) << dir.toStdString();
        EXPECT_EQ(QDir::currentPath(), dir_->path());
    }
}

TEST_F(DataFolder, DefaultFollowsXdgDataHome) {
    {
        const TEnvironment data("XDG_DATA_HOME", dir_->path().toUtf8() + "/data");
        EXPECT_EQ(defaultDataFolder(), dir_->path() + QStringLiteral("/data/Tallvex"));
    }
    const TEnvironment home("HOME", dir_->path().toUtf8());
    const TEnvironment unset("XDG_DATA_HOME", QByteArray());
    EXPECT_EQ(defaultDataFolder(), dir_->path() + QStringLiteral("/.local/share/Tallvex"));
}

// The report goes into the data folder, wherever the program lies.
TEST_F(DataFolder, ReportGoesIntoTheDataFolder) {
    const QString canonical = enterDataFolder(dir_->path() + QStringLiteral("/data"));
    EXPECT_EQ(reportFolder(), canonical + QLatin1Char('/'));
    EXPECT_NE(reportFolder(), getAppFolder());
}

// Each test works in its own runtime folder, so it never meets a real program's socket.
class SingleInstance : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_TRUE(runtime_.isValid());
        runtimeVariable_ = std::make_unique<TEnvironment>("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
        folder_ = QDir::current().canonicalPath();
    }
    void TearDown() override {
        runtimeVariable_.reset();
        TempDirTest::TearDown();
    }

    // A later start from another thread, while this one serves its socket.
    TSingleInstance::TStart startElsewhere(int waitMs) {
        auto later = std::async(std::launch::async, [this, waitMs] {
            TSingleInstance other(folder_);
            return other.start(waitMs);
        });
        while (later.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            QCoreApplication::processEvents();
        }
        return later.get();
    }

    QTemporaryDir runtime_;
    std::unique_ptr<TEnvironment> runtimeVariable_;
    QString folder_;
};

TEST_F(SingleInstance, ASecondStartBringsTheFirstForward) {
    TSingleInstance first(folder_);
    int activations = 0;
    QObject::connect(&first, &TSingleInstance::activationRequested, [&activations] { ++activations; });
    ASSERT_EQ(first.start(), TSingleInstance::TStart::First);
    EXPECT_TRUE(QFile::exists(TSingleInstance::lockFileName()));
    const QFileInfo socket(TSingleInstance::socketPath(folder_));
    EXPECT_TRUE(socket.exists());
    EXPECT_TRUE(socket.absolutePath() == runtime_.path());

    EXPECT_EQ(startElsewhere(5000), TSingleInstance::TStart::OtherActivated);
    EXPECT_EQ(startElsewhere(5000), TSingleInstance::TStart::OtherActivated);
    QElapsedTimer timer;
    timer.start();
    while (activations < 2 && timer.elapsed() < 5000) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(activations, 2);
}

TEST_F(SingleInstance, OtherFoldersAreIndependentAndAnEndedProgramLeavesNothing) {
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("other")));
    {
        TSingleInstance first(folder_);
        ASSERT_EQ(first.start(), TSingleInstance::TStart::First);
        TSingleInstance elsewhere(folder_ + QStringLiteral("/other"));
        EXPECT_EQ(elsewhere.start(), TSingleInstance::TStart::First);
        EXPECT_NE(TSingleInstance::socketPath(folder_),
                  TSingleInstance::socketPath(folder_ + QStringLiteral("/other")));
    }
    EXPECT_FALSE(QFile::exists(TSingleInstance::lockFileName()));
    EXPECT_FALSE(QFile::exists(TSingleInstance::socketPath(folder_)));
    TSingleInstance again(folder_);
    EXPECT_EQ(again.start(), TSingleInstance::TStart::First);
}

TEST_F(SingleInstance, ALockLeftByAProgramThatDiedIsTakenOver) {
    // A lock file as Qt writes it, naming a process that has ended.
    QProcess ended;
    ended.start(QStringLiteral("sleep"), {QStringLiteral("0.1")});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 deadPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    QByteArray content;
    {
        QLockFile lock(TSingleInstance::lockFileName());
        ASSERT_TRUE(lock.tryLock(0));
        content = readFile(TSingleInstance::lockFileName());
    }
    content = QByteArray::number(deadPid) + content.mid(content.indexOf('\n'));
    writeFile(TSingleInstance::lockFileName(), content);
    // and the socket it left behind
    QLocalServer leftBehind;
    leftBehind.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(leftBehind.listen(TSingleInstance::socketPath(folder_)));

    TSingleInstance first(folder_);
    EXPECT_EQ(first.start(), TSingleInstance::TStart::First);
    EXPECT_EQ(startElsewhere(5000), TSingleInstance::TStart::OtherActivated);
}

TEST_F(SingleInstance, AHolderThatDoesNotAnswerIsNamed) {
    QLockFile held(TSingleInstance::lockFileName());
    ASSERT_TRUE(held.tryLock(0));
    TSingleInstance later(folder_);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(later.start(300), TSingleInstance::TStart::OtherSilent);
    EXPECT_GE(timer.elapsed(), 300);
    EXPECT_EQ(later.otherProcess(), QCoreApplication::applicationPid());
    EXPECT_TRUE(QFile::exists(TSingleInstance::lockFileName()));
}

TEST_F(SingleInstance, ASocketOfAnotherUserIsNeverSpokenTo) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give the socket to another user";
    }
    QLockFile held(TSingleInstance::lockFileName());
    ASSERT_TRUE(held.tryLock(0));
    QLocalServer impostor;
    ASSERT_TRUE(impostor.listen(TSingleInstance::socketPath(folder_)));
    const QByteArray path = QFile::encodeName(TSingleInstance::socketPath(folder_));
    ASSERT_EQ(::chown(path.constData(), 65534, 65534), 0);

    EXPECT_EQ(startElsewhere(300), TSingleInstance::TStart::OtherSilent);
    QCoreApplication::processEvents();
    EXPECT_FALSE(impostor.hasPendingConnections());
}

TEST_F(SingleInstance, ALockThatCannotBeWrittenIsAnError) {
    TSingleInstance nowhere(folder_ + QStringLiteral("/missing"));
    EXPECT_THROW(nowhere.start(), TFileError);
}
