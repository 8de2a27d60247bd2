#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// One record of a comma-separated file and the line it starts on (1 for the first line).
struct TCsvRecord {
    int line = 0;
    QStringList fields;
};

// Cuts one line into its fields: commas separate them; a field that begins with a double quote
// may hold commas up to the closing quote, and two double quotes inside it stand for one.
// Text after the closing quote, and a quote inside an unquoted field, are kept as they stand. Sets *closed
// (when given) to false when a quoted field is not closed.
QStringList splitCsvLine(QStringView line, bool* closed = nullptr);

// The records of a whole text: lines end with CR LF, LF or CR, except inside a quoted field,
// which may run over several lines. Blank lines give no record. Throws TError naming `file`
// and the line when a quoted field is never closed.
std::vector<TCsvRecord> readCsvRecords(QStringView text, const QString& file);
