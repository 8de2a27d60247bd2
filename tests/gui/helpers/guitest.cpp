#include "guitest.h"

#include "app/services.h"
#include "settings/config.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QTimer>

namespace {
bool answered = false;
}

TGuiTestDir::TGuiTestDir(const QByteArray& configFile) : previous_(QDir::currentPath()) {
    QDir::setCurrent(dir_.path());
    if (!configFile.isEmpty()) {
        QFile f(QStringLiteral("config.cfg"));
        if (f.open(QIODevice::WriteOnly)) {
            f.write(configFile);
        }
    }
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    resetConfig();
    openServices(QStringLiteral("myfile.sql3"));
}

TGuiTestDir::~TGuiTestDir() {
    closeServices();
    resetConfig();
    QDir::setCurrent(previous_);
}

void answerNextModal(const std::function<void(QWidget*)>& answer, int timeoutMs) {
    answered = false;
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [answer, timeoutMs, timer, poll]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            if (timer->elapsed() < timeoutMs) {
                QTimer::singleShot(10, *poll);
            }
            return;
        }
        answered = true;
        QPointer<QWidget> guard(modal);
        answer(modal);
        if (guard && guard->isVisible()) {
            guard->close();
        }
    };
    QTimer::singleShot(0, *poll);
}

bool lastModalAnswered() { return answered; }
