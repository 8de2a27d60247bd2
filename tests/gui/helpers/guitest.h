#pragma once

#include "app/book.h"
#include "app/messageboxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTranslator>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

// A fresh working directory with its own "myfile.sql3" (and optional "config.cfg"), the
// locale set to Spanish/Spain, and the books open on that file; everything undone at
// destruction.
class TGuiTestDir {
public:
    explicit TGuiTestDir(const QByteArray& configFile = {});
    ~TGuiTestDir();
    TGuiTestDir(const TGuiTestDir&) = delete;
    TGuiTestDir& operator=(const TGuiTestDir&) = delete;
    QString path() const { return dir_.path(); }
    // The books every window under test is handed, open on "myfile.sql3".
    TBook& book() { return *book_; }

private:
    QTemporaryDir dir_;
    QString previous_;
    std::unique_ptr<TBook> book_;
};

// While it lives, every message box the program asks is answered without a window: the
// question is recorded and the preset answer returned. Set the answer before the action.
class TMessageBoxSpy {
public:
    explicit TMessageBoxSpy(QMessageBox::StandardButton answer = QMessageBox::Ok);
    ~TMessageBoxSpy();
    TMessageBoxSpy(const TMessageBoxSpy&) = delete;
    TMessageBoxSpy& operator=(const TMessageBoxSpy&) = delete;

    void answerWith(QMessageBox::StandardButton answer) { answer_ = answer; }
    const QList<TQuestion>& questions() const { return questions_; }
    // The texts of the questions asked, in order.
    QStringList texts() const;
    // The texts of the critical ones: the errors shown.
    QStringList errors() const;
    void clear() { questions_.clear(); }

private:
    QMessageBox::StandardButton answer_;
    QList<TQuestion> questions_;
};

// Our own modal dialogs still open as windows. Arms a poller before a click that opens a modal window: it
// waits for QApplication::activeModalWidget(), runs `answer` on it, and closes the window if the answer left
// it open. Returns at once; the answer runs inside the modal's event loop.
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

// Puts every text of the contexts given in brackets: a text shown in brackets went through the
// translation, and its arguments were filled in after it.
class TMarkingTranslator final : public QTranslator {
public:
    explicit TMarkingTranslator(QStringList contexts) : contexts_(std::move(contexts)) {
        QCoreApplication::installTranslator(this);
    }
    ~TMarkingTranslator() override { QCoreApplication::removeTranslator(this); }
    Q_DISABLE_COPY_MOVE(TMarkingTranslator)
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override {
        if (!contexts_.contains(QLatin1String(context))) {
            return {};
        }
        return QLatin1Char('[') + QString::fromUtf8(source) + QLatin1Char(']');
    }

private:
    QStringList contexts_;
};
