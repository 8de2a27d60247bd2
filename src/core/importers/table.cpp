/*
 * Gives the importers named access to the cells of a parsed file and stops at the first value that
 * cannot be used. The constructor maps the header's names to positions, and each reader goes
 * through text() to find its cell. number() builds on optionalNumber(), and the errors leave
 * through fail(), which adds the file and the line. Ids for rows without their own are made here
 * too, from a hash and a count.
 */
#include "table.h"

#include "app/errors.h"
#include "app/format.h"
#include "engine/movemententry.h"
#include "values.h"

#include <QCoreApplication>

// Keeps a view of the records, not a copy: the caller's vector must outlive the table and stay
// unchanged. `headerIndex` must be a valid index; a header on the last line gives a table without
// rows.
TCsvTable::TCsvTable(const QString& file, const std::vector<TCsvRecord>& records, size_t headerIndex)
    : file_(file), rows_(std::span<const TCsvRecord>(records).subspan(headerIndex + 1)) {
    const QStringList& header = records[headerIndex].fields;
    headerSize_ = header.size();
    columns_.reserve(static_cast<size_t>(header.size()));
    for (int i = 0; i < header.size(); ++i) {
        std::string name = columnName(header[i]).toStdString();
        // A blank header cell gets no entry but still takes up its position: in "a,,b" the column
        // b is number 2.
        if (!name.empty()) {
            columns_.try_emplace(std::move(name), i); // the first column of a name is the one read
        }
    }
}

QString TCsvTable::columnName(const QString& cell) {
    QString name = cell.trimmed().toLower();
    // trimmed() does not count the mark as a blank. Left in place, it would keep the file's first
    // column from being found by name.
    if (name.startsWith(QChar(0xFEFF))) {
        name.remove(0, 1);
    }
    return name;
}

int TCsvTable::index(const char* column) const {
    const auto it = columns_.find(std::string_view(column));
    return it == columns_.end() ? -1 : it->second;
}

// A missing column and a short row differ: the first gives an empty text, the second throws. With
// 5 header names and a row of 3 fields, columns 0 to 2 can be read and column 3 fails.
QString TCsvTable::text(const TCsvRecord& row, const char* column) const {
    const int i = index(column);
    if (i < 0) {
        return {};
    }
    if (i >= row.fields.size()) {
        fail(row, QCoreApplication::translate("TImport", "%1 fields where the header line has %2.")
                      .arg(QString::number(row.fields.size()), QString::number(headerSize_)));
    }
    return row.fields[i].trimmed();
}

// A missing column, an empty cell and "-" all end in the same error, since optionalNumber gives no
// value for any of them.
double TCsvTable::number(const TCsvRecord& row, const char* column) const {
    const std::optional<double> v = optionalNumber(row, column);
    if (!v) {
        fail(row, QCoreApplication::translate("TImport", "the column \"%1\" has no value.")
                      .arg(QLatin1String(column)));
    }
    return *v;
}

std::optional<double> TCsvTable::optionalNumber(const TCsvRecord& row, const char* column) const {
    const QString cell = text(row, column);
    bool ok = true;
    const std::optional<double> v = parseFileNumber(cell, &ok);
    // No value with `ok` still true means an empty cell, which is allowed; only text that is not a
    // number fails.
    if (!ok) {
        fail(row, QCoreApplication::translate("TImport", "\"%1\" in the column \"%2\" is not a number.")
                      .arg(cell, QLatin1String(column)));
    }
    if (v && !isAmountInRange(*v)) {
        fail(row, QCoreApplication::translate("TImport", "\"%1\" in the column \"%2\" is out of range: %3.")
                      .arg(valueForMessage(cell), QLatin1String(column), amountRangeRule()));
    }
    // A fee is paid, in every layout: a negative one would bring coins or money from nowhere,
    // whether the reader keeps it as a fee or takes it off an amount.
    if (v && *v < 0 && std::string_view(column).starts_with("fee")) {
        fail(row, QCoreApplication::translate("TImport",
                                              "\"%1\" in the column \"%2\" is negative: a fee never is.")
                      .arg(valueForMessage(cell), QLatin1String(column)));
    }
    return v;
}

QDateTime TCsvTable::dateTime(const TCsvRecord& row, const char* column) const {
    const QString cell = text(row, column);
    QDateTime when = parseFileDateTime(cell);
    if (!when.isValid()) {
        fail(row,
             QCoreApplication::translate("TImport", "\"%1\" in the column \"%2\" is not a date and time.")
                 .arg(cell, QLatin1String(column)));
    }
    // Checked on the UTC time, after any offset is applied: "2024-01-01 00:30+02:00" counts as
    // 2023-12-31.
    if (!isMovementDate(when)) {
        fail(row, QCoreApplication::translate("TImport", "\"%1\" in the column \"%2\" is out of range: %3.")
                      .arg(valueForMessage(cell), QLatin1String(column), dateRangeRule()));
    }
    return when;
}

// Has to throw in every case: number() reads its value right after the check that calls this.
void TCsvTable::fail(const TCsvRecord& row, const QString& what) const {
    // one call, so that a "%1" in the file's name or in `what` stays as it is
    throw TError(QCoreApplication::translate("TImport", "%1, line %2: %3")
                     .arg(file_, QString::number(row.line), what));
}

QString TContentIds::next(const QStringList& fields) {
    const QString hash = contentHash(fields);
    // A hash not met before starts at 0, so its first row gets 1 and keeps the plain hash. The ids
    // depend on the order of the calls, so rows must be handed over in file order, with one object
    // per file.
    const int n = ++seen_[hash];
    return n == 1 ? hash : hash + QStringLiteral("#%1").arg(n);
}
