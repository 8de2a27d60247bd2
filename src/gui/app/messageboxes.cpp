#include "messageboxes.h"

namespace {

TMessageBoxes& installed() {
    static TMessageBoxes boxes;
    return boxes;
}

} // namespace

QMessageBox::StandardButton askUser(QWidget* parent, const TQuestion& question) {
    if (installed()) {
        return installed()(parent, question);
    }
    QMessageBox box(question.icon, question.title, question.text, question.buttons, parent);
    // Messages quote what the user typed and what files hold: shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    if (question.defaultButton != QMessageBox::NoButton) {
        box.setDefaultButton(question.defaultButton);
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void setMessageBoxes(TMessageBoxes boxes) {
    installed() = std::move(boxes);
}

bool confirmAction(QWidget* parent, const QString& title, const QString& text) {
    return askUser(parent, {QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No}) == QMessageBox::Yes;
}
