#include "singleinstance.h"

#include "errors.h"
#include "logging.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

namespace {

const QByteArray activateRequest = QByteArrayLiteral("activate\n");
const QByteArray activateAnswer = QByteArrayLiteral("ok\n");
constexpr int answerTimeoutMs = 2000;
constexpr qint64 longestRequest = 64;

} // namespace

TSingleInstance::TSingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent), dataFolder_(dataFolder), lock_(QDir(dataFolder).filePath(lockFileName())) {
    // Only a program that died leaves a lock behind; one that runs for days keeps its own.
    lock_.setStaleLockTime(0);
    connect(&server_, &QLocalServer::newConnection, this, &TSingleInstance::serveConnection);
}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::lockFileName() {
    return QStringLiteral("myfile.sql3.lock");
}

QString TSingleInstance::socketPath(const QString& dataFolder) {
    // Qt checks that the runtime folder belongs to the user and is closed to everybody else.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) {
        return {};
    }
    const QByteArray hash = QCryptographicHash::hash(dataFolder.toUtf8(), QCryptographicHash::Sha256).toHex();
    return runtime + QStringLiteral("/tallvex-") + QString::fromLatin1(hash.left(32));
}

TSingleInstance::TStart TSingleInstance::start(int waitMs) {
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (lock_.tryLock(0)) {
            listen();
            return TStart::First;
        }
        if (lock_.error() != QLockFile::LockFailedError) {
            throw TFileError(tr("Cannot write the lock file \"%1\" in the data folder \"%2\".")
                                 .arg(lockFileName(), QDir::toNativeSeparators(dataFolder_)));
        }
        // The other program may still be starting and not listen yet.
        if (askOtherToActivate()) {
            return TStart::OtherActivated;
        }
        if (deadline.hasExpired()) {
            return TStart::OtherSilent;
        }
        QThread::msleep(100);
    }
}

qint64 TSingleInstance::otherProcess() const {
    qint64 pid = 0;
    QString hostname;
    QString appname;
    return lock_.getLockInfo(&pid, &hostname, &appname) ? pid : 0;
}

void TSingleInstance::listen() {
    const QString path = socketPath(dataFolder_);
    if (path.isEmpty()) {
        qCWarning(lcApp)
            << "no runtime folder: a second start on this folder cannot bring this window forward";
        return;
    }
    // This program holds the lock, so a socket found there was left by one that died.
    QLocalServer::removeServer(path);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(path)) {
        qCWarning(lcApp) << "cannot listen on" << path << ":" << server_.errorString();
    }
}

bool TSingleInstance::askOtherToActivate() const {
    const QString path = socketPath(dataFolder_);
    const QFileInfo info(path);
    // Only a socket of the user's own is spoken to.
    if (path.isEmpty() || !info.exists() || info.ownerId() != ::geteuid()) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(answerTimeoutMs)) {
        return false;
    }
    socket.write(activateRequest);
    if (!socket.waitForBytesWritten(answerTimeoutMs)) {
        return false;
    }
    QByteArray answer;
    while (answer.size() < activateAnswer.size() && socket.waitForReadyRead(answerTimeoutMs)) {
        answer += socket.readAll();
    }
    return answer == activateAnswer;
}

void TSingleInstance::serveConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A request is one short line; anything else ends the connection.
            if (!socket->canReadLine() && socket->bytesAvailable() < longestRequest) {
                return;
            }
            const bool activate = socket->readLine(longestRequest) == activateRequest;
            if (activate) {
                socket->write(activateAnswer);
            }
            socket->disconnectFromServer();
            if (activate) {
                Q_EMIT activationRequested();
            }
        });
    }
}
