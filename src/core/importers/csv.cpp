#include "csv.h"

#include "app/errors.h"

namespace {

bool isLineEnd(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Reads one record from `pos`: its fields, up to the line end that is not inside quotes.
// Returns false when the text ends inside a quoted field. `lines` counts the line ends passed.
bool readRecord(QStringView text, qsizetype& pos, QStringList& fields, int& lines) {
    QString field;
    bool quoted = false;
    bool started = false; // the field has a character or a quoted part
    const qsizetype size = text.size();
    while (pos < size) {
        const QChar c = text[pos];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (pos + 1 < size && text[pos + 1] == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    pos += 2;
                    continue;
                }
                quoted = false;
            } else {
                if (c == QLatin1Char('\n') ||
                    (c == QLatin1Char('\r') && (pos + 1 >= size || text[pos + 1] != QLatin1Char('\n')))) {
                    ++lines;
                }
                field += c;
            }
            ++pos;
            continue;
        }
        if (c == QLatin1Char('"') && !started) {
            quoted = true;
            started = true;
        } else if (c == QLatin1Char(',')) {
            fields.append(field);
            field.clear();
            started = false;
        } else if (isLineEnd(c)) {
            pos += (c == QLatin1Char('\r') && pos + 1 < size && text[pos + 1] == QLatin1Char('\n')) ? 2 : 1;
            ++lines;
            fields.append(field);
            return true;
        } else {
            field += c;
            started = true;
        }
        ++pos;
    }
    fields.append(field);
    return !quoted;
}

bool isBlank(const QStringList& fields) {
    for (const QString& f : fields) {
        if (!f.trimmed().isEmpty()) {
            return false;
        }
    }
    return true;
}

} // namespace

QStringList splitCsvLine(QStringView line, bool* closed) {
    QStringList fields;
    qsizetype pos = 0;
    int lines = 0;
    const bool ok = readRecord(line, pos, fields, lines);
    if (closed != nullptr) {
        *closed = ok;
    }
    return fields;
}

std::vector<TCsvRecord> readCsvRecords(QStringView text, const QString& file) {
    std::vector<TCsvRecord> records;
    qsizetype pos = 0;
    int line = 1;
    while (pos < text.size()) {
        TCsvRecord record;
        record.line = line;
        int lines = 0;
        if (!readRecord(text, pos, record.fields, lines)) {
            throw TError(QStringLiteral("%1, line %2: a quoted field is not closed.").arg(file).arg(line));
        }
        line += lines;
        if (!isBlank(record.fields)) {
            records.push_back(std::move(record));
        }
    }
    return records;
}
