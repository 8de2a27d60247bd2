#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

// One program per data folder. The first program on a folder holds a lock file next to the
// database ("myfile.sql3.lock") and listens on a local socket; a later start finds the
// lock held and asks the first program, over that socket, to bring its window forward
// instead of opening the same database a second time. A lock left behind by a program that
// died is taken over.
//
// The socket lives in the user's runtime folder ($XDG_RUNTIME_DIR, which only its owner
// can enter), is named after a hash of the data folder's canonical path, is open to its
// owner only, and a later start talks to it only when the user owns it: no other user's
// program can stand in for the first one.
class TSingleInstance final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSingleInstance)
public:
    enum class TStart {
        First,          // this program holds the lock and listens
        OtherActivated, // another program holds it and was asked to come forward
        OtherSilent     // another program holds it but did not answer (or cannot be reached)
    };

    // dataFolder: the canonical path of the data folder.
    explicit TSingleInstance(const QString& dataFolder, QObject* parent = nullptr);
    ~TSingleInstance() override;

    // Takes the lock, or asks the program holding it to come forward, trying for at most
    // waitMs while that program may still be starting. Throws TFileError when the lock
    // file cannot be written.
    TStart start(int waitMs = 5000);
    // The process that holds the lock (after OtherSilent), 0 when unknown.
    qint64 otherProcess() const;

    static QString lockFileName();
    // The socket's path for a data folder; empty when the user has no runtime folder.
    static QString socketPath(const QString& dataFolder);

Q_SIGNALS:
    // A later start on the same folder asks for the window.
    void activationRequested();

private:
    void listen();
    bool askOtherToActivate() const;
    void serveConnection();

    QString dataFolder_;
    QLockFile lock_;
    QLocalServer server_;
};
