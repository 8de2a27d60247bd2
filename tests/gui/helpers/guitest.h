#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>

// A fresh working directory with its own "myfile.sql3" (and optional "config.cfg"), the
// locale set to Spanish/Spain, and the services open; everything undone at destruction.
class TGuiTestDir {
public:
    explicit TGuiTestDir(const QByteArray& configFile = {});
    ~TGuiTestDir();
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

// Arms a poller before a click that opens a modal window: it waits for
// QApplication::activeModalWidget(), runs `answer` on it, and closes the window if the
// answer left it open. Returns at once; the answer runs inside the modal's event loop.
void answerNextModal(const std::function<void(QWidget*)>& answer, int timeoutMs = 5000);

// True when the last armed poller found its modal window.
bool lastModalAnswered();

// Finds a child by object name and type, failing loudly when it is missing.
template <typename T> T* child(QWidget* parent, const char* name) {
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    if (w == nullptr) {
        qFatal("child widget %s not found", name);
    }
    return w;
}
