#include "guard.h"

#include <QMessageBox>

void showError(QWidget* parent, const QString& message) {
    QMessageBox::critical(parent, QStringLiteral("Tallvex"), message);
}

bool guarded(QWidget* parent, const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        showError(parent, QString::fromUtf8(e.what()));
    } catch (...) {
        showError(parent, QStringLiteral("Unknown error"));
    }
    return false;
}
