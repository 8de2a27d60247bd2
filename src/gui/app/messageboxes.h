#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// Every message box of the program is asked through askUser, so that a test sets the answer
// before the action instead of waiting for a window to close.
struct TQuestion {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

// Shows the question in a modal message box over parent and returns the button pressed (the
// escape button when the box was closed some other way).
QMessageBox::StandardButton askUser(QWidget* parent, const TQuestion& question);

// What answers askUser instead of a message box; an empty function puts the boxes back.
using TMessageBoxes = std::function<QMessageBox::StandardButton(QWidget* parent, const TQuestion& question)>;
void setMessageBoxes(TMessageBoxes boxes);
