/*
 * Cuts comma-separated text into records and counts lines on the way. readRecord does the work: it
 * takes one record from a position that it moves forward, so repeated calls walk through the text.
 * splitCsvLine calls it once, readCsvRecords until the text is used up. An unclosed quote comes
 * back as false, which the first passes on as a flag and the second turns into an exception.
 */
#include "csv.h"

#include "app/errors.h"

#include <QCoreApplication>

namespace {

bool isLineEnd(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Reads one record from `pos`: its fields, up to the line end that is not inside quotes.
// Returns false when the text ends inside a quoted field. `lines` counts the line ends passed.
// A field without quotes is cut out of the text in one piece.
bool readRecord(QStringView text, qsizetype& pos, QStringList& fields, int& lines) {
    const qsizetype size = text.size();
    while (true) {
        const qsizetype start = pos;
        // A quote opens a quoted field only as the first character; in 5"x it stays part of the
        // text.
        while (pos < size) {
            const QChar c = text[pos];
            if (c == QLatin1Char(',') || isLineEnd(c) || (c == QLatin1Char('"') && pos == start)) {
                break;
            }
            ++pos;
        }
        if (pos < size && text[pos] == QLatin1Char('"')) {
            // A quoted field, then whatever stands after its closing quote.
            QString field;
            ++pos;
            bool closed = false;
            while (pos < size) {
                const QChar c = text[pos];
                if (c == QLatin1Char('"')) {
                    // A doubled quote is stepped over as a pair, or its second half would be taken
                    // for the closing quote: "a""b" gives a"b.
                    if (pos + 1 < size && text[pos + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        pos += 2;
                        continue;
                    }
                    closed = true;
                    ++pos;
                    break;
                }
                // CR LF inside quotes counts once, at the LF; a CR on its own counts by itself.
                if (c == QLatin1Char('\n') ||
                    (c == QLatin1Char('\r') && (pos + 1 >= size || text[pos + 1] != QLatin1Char('\n')))) {
                    ++lines;
                }
                field += c;
                ++pos;
            }
            if (!closed) {
                fields.append(field);
                return false;
            }
            // Text after the closing quote is joined to the field: "ab"cd gives abcd.
            const qsizetype rest = pos;
            while (pos < size && text[pos] != QLatin1Char(',') && !isLineEnd(text[pos])) {
                ++pos;
            }
            field += text.mid(rest, pos - rest);
            fields.append(field);
        } else {
            fields.append(text.mid(start, pos - start).toString());
        }
        // After a trailing comma the loop runs once more at the end of the text, so "a," gives two
        // fields, the second empty.
        if (pos >= size) {
            return true;
        }
        const QChar c = text[pos];
        if (c == QLatin1Char(',')) {
            ++pos;
            continue;
        }
        // a line end
        pos += (c == QLatin1Char('\r') && pos + 1 < size && text[pos + 1] == QLatin1Char('\n')) ? 2 : 1;
        ++lines;
        return true;
    }
}

// A line of commas alone is blank too, as all its fields are empty.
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
    // Reads up to the first line end outside quotes; anything after it is ignored. An empty line
    // gives one empty field.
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
            throw TError(QCoreApplication::translate("TImport", "%1, line %2: a quoted field is not closed.")
                             .arg(file, QString::number(line)));
        }
        // Advances for blank records as well, so the line numbers of later records stay true to
        // the file.
        line += lines;
        if (!isBlank(record.fields)) {
            records.push_back(std::move(record));
        }
    }
    return records;
}
