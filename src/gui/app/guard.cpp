/*
 * Turns whatever a handler throws into an error box and a false result.
 */
#include "guard.h"

#include "messageboxes.h"

#include <QCoreApplication>

void showError(QWidget* parent, const QString& message) {
    askUser(parent, {QMessageBox::Critical, QStringLiteral("Tallvex"), message, QMessageBox::Ok});
}

bool guarded(QWidget* parent, const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        // The text is decoded as UTF-8, so exceptions must carry their message in that encoding.
        showError(parent, QString::fromUtf8(e.what()));
    } catch (...) {
        showError(parent, QCoreApplication::translate("TGuard", "Unknown error"));
    }
    return false;
}
