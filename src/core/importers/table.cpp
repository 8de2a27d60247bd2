#include "table.h"

#include "app/errors.h"
#include "values.h"

TCsvTable::TCsvTable(const QString& file, const std::vector<TCsvRecord>& records, size_t headerIndex)
    : file_(file), rows_(std::span<const TCsvRecord>(records).subspan(headerIndex + 1)) {
    const QStringList& header = records[headerIndex].fields;
    headerSize_ = header.size();
    for (int i = 0; i < header.size(); ++i) {
        const std::string name = columnName(header[i]).toStdString();
        if (!name.empty() && index(name.c_str()) < 0) {
            columns_.emplace_back(name, i);
        }
    }
}

QString TCsvTable::columnName(const QString& cell) {
    QString name = cell.trimmed().toLower();
    if (name.startsWith(QChar(0xFEFF))) {
        name.remove(0, 1);
    }
    return name;
}

int TCsvTable::index(const char* column) const {
    for (const auto& [name, i] : columns_) {
        if (name == column) {
            return i;
        }
    }
    return -1;
}

QString TCsvTable::text(const TCsvRecord& row, const char* column) const {
    const int i = index(column);
    if (i < 0) {
        return {};
    }
    if (i >= row.fields.size()) {
        fail(row, QStringLiteral("%1 fields where the header line has %2.")
                      .arg(row.fields.size())
                      .arg(headerSize_));
    }
    return row.fields[i].trimmed();
}

double TCsvTable::number(const TCsvRecord& row, const char* column) const {
    const std::optional<double> v = optionalNumber(row, column);
    if (!v) {
        fail(row, QStringLiteral("the column \"%1\" has no value.").arg(QLatin1String(column)));
    }
    return *v;
}

std::optional<double> TCsvTable::optionalNumber(const TCsvRecord& row, const char* column) const {
    const QString cell = text(row, column);
    bool ok = true;
    const std::optional<double> v = parseFileNumber(cell, &ok);
    if (!ok) {
        fail(row,
             QStringLiteral("\"%1\" in the column \"%2\" is not a number.").arg(cell, QLatin1String(column)));
    }
    return v;
}

QDateTime TCsvTable::dateTime(const TCsvRecord& row, const char* column) const {
    const QString cell = text(row, column);
    QDateTime when = parseFileDateTime(cell);
    if (!when.isValid()) {
        fail(row, QStringLiteral("\"%1\" in the column \"%2\" is not a date and time.")
                      .arg(cell, QLatin1String(column)));
    }
    return when;
}

void TCsvTable::fail(const TCsvRecord& row, const QString& what) const {
    throw TError(QStringLiteral("%1, line %2: %3").arg(file_).arg(row.line).arg(what));
}

QString TContentIds::next(const QStringList& fields) {
    const QString hash = contentHash(fields);
    const int n = ++seen_[hash];
    return n == 1 ? hash : hash + QStringLiteral("#%1").arg(n);
}
