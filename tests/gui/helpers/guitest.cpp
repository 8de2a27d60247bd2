#include "guitest.h"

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
    book_ = std::make_unique<TBook>(QStringLiteral("myfile.sql3"));
}

TGuiTestDir::~TGuiTestDir() {
    book_.reset();
    resetConfig();
    QDir::setCurrent(previous_);
}

TMessageBoxSpy::TMessageBoxSpy(QMessageBox::StandardButton answer) : answer_(answer) {
    setMessageBoxes([this](QWidget*, const TQuestion& question) {
        questions_.append(question);
        return answer_;
    });
}

TMessageBoxSpy::~TMessageBoxSpy() {
    setMessageBoxes({});
}

QStringList TMessageBoxSpy::texts() const {
    QStringList texts;
    for (const TQuestion& q : questions_) {
        texts.append(q.text);
    }
    return texts;
}

QStringList TMessageBoxSpy::errors() const {
    QStringList texts;
    for (const TQuestion& q : questions_) {
        if (q.icon == QMessageBox::Critical) {
            texts.append(q.text);
        }
    }
    return texts;
}

void answerNextModal(const std::function<void(QWidget*)>& answer, int timeoutMs) {
    answered = false;
    // The timer lives until it found its modal window or gave up.
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, answer, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr && clock->elapsed() < timeoutMs) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (modal == nullptr) {
            return;
        }
        answered = true;
        QPointer<QWidget> guard(modal);
        answer(modal);
        if (guard && guard->isVisible()) {
            guard->close();
        }
    });
    timer->start();
}

bool lastModalAnswered() {
    return answered;
}
