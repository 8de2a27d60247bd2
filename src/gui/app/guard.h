#pragma once

#include <QString>
#include <QWidget>

#include <exception>
#include <functional>

// Shows an error in a critical message box; the program goes on.
void showError(QWidget* parent, const QString& message);

// Runs a handler's body; an exception never crosses the event loop, its message is shown.
// Returns false when the body failed.
bool guarded(QWidget* parent, const std::function<void()>& body);
