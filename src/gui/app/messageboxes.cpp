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
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void setMessageBoxes(TMessageBoxes boxes) {
    installed() = std::move(boxes);
}
