#include "columns.h"

#include "app/errors.h"
#include "app/format.h"

#include <QCoreApplication>
#include <sqlite3.h>

namespace {

qsizetype utf8Bytes(const QString& text) {
    qsizetype bytes = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        bytes += u < 0x80 ? 1 : u < 0x800 || c.isSurrogate() ? 2 : 3; // a surrogate pair: 4
    }
    return bytes;
}

} // namespace

void checkColumnBytes(const QString& text, int limit, const char* what) {
    if (text.size() * 3 <= limit) {
        return; // no UTF-16 unit takes more than 3 bytes
    }
    const qsizetype bytes = utf8Bytes(text);
    if (bytes > limit) {
        // one call, so that a "%3" in the text stays as it is
        //: %1 names the value ("the wallet key"), %2 is the text, %3 its bytes and %4 the limit.
        throw TError(QCoreApplication::translate("TColumns", "%1 \"%2\" takes %3 bytes; at most %4 fit.")
                         .arg(QCoreApplication::translate("TColumns", what), valueForMessage(text),
                              QString::number(bytes), QString::number(limit)));
    }
}

size_t cutUtf8(const char* text, size_t length, size_t limit) {
    if (length <= limit) {
        return length;
    }
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return end;
}

QString charColumn(const SQLite::Column& column, int limit) {
    const auto* text = static_cast<const char*>(column.getBlob());
    const auto length = static_cast<size_t>(column.getBytes());
    return textFromUtf8(text, static_cast<qsizetype>(cutUtf8(text, length, static_cast<size_t>(limit))));
}

double moneyColumn(const SQLite::Column& column) {
    return column.getType() == SQLITE_FLOAT ? roundDecimals(column.getDouble(), 4) : column.getDouble();
}
