#include "textlimit.h"

#include <QLineEdit>
#include <QValidator>

namespace {

// Refuses a text, typed or pasted, that takes more than a number of bytes in UTF-8.
class TUtf8LengthValidator final : public QValidator {
public:
    TUtf8LengthValidator(int maxBytes, QObject* parent) : QValidator(parent), maxBytes_(maxBytes) {}
    State validate(QString& input, int&) const override {
        return input.toUtf8().size() <= maxBytes_ ? Acceptable : Invalid;
    }

private:
    int maxBytes_;
};

} // namespace

void limitToColumn(QLineEdit* field, int bytes) {
    field->setMaxLength(bytes);
    field->setValidator(new TUtf8LengthValidator(bytes, field));
}
