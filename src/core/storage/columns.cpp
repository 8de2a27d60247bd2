#include "columns.h"

#include "app/format.h"

#include <sqlite3.h>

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
    return QString::fromUtf8(text, static_cast<qsizetype>(cutUtf8(text, length, static_cast<size_t>(limit))));
}

double moneyColumn(const SQLite::Column& column) {
    return column.getType() == SQLITE_FLOAT ? roundDecimals(column.getDouble(), 4) : column.getDouble();
}
