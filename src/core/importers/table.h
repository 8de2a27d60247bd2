#pragma once

#include "csv.h"
#include "values.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The records of a file below its header line, with the columns found by name (lower case).
// Every reader throws TError naming the file and the line when a value cannot be read.
class TCsvTable {
public:
    TCsvTable(const QString& file, const std::vector<TCsvRecord>& records, size_t headerIndex);

    const QString& file() const { return file_; }
    std::span<const TCsvRecord> rows() const { return rows_; }
    bool has(const char* column) const { return index(column) >= 0; }

    // The trimmed text of a cell; empty when the file has no such column.
    QString text(const TCsvRecord& row, const char* column) const;
    // A number that must be there, below kAmountLimit in size.
    double number(const TCsvRecord& row, const char* column) const;
    // A number that may be empty or "-"; when given, below kAmountLimit in size, and not negative
    // in a column whose name starts with "fee" ("fee", "fee amount", "fees and/or spread").
    std::optional<double> optionalNumber(const TCsvRecord& row, const char* column) const;
    // A date-time that must be there, in UTC, on a date a movement can carry (isMovementDate).
    QDateTime dateTime(const TCsvRecord& row, const char* column) const;
    [[noreturn]] void fail(const TCsvRecord& row, const QString& what) const;
    // A reason or a note of the readers in the interface's language, looked up once per file:
    // `source` is a QT_TRANSLATE_NOOP("TImport", ...) literal.
    QString translated(const char* source) const { return texts_(source); }

    // The normalized name of a header cell: trimmed, lower case, without a byte-order mark.
    static QString columnName(const QString& cell);

private:
    QString file_;
    std::span<const TCsvRecord> rows_;
    // The column of a name, -1 when the header has none; read for every cell, so without
    // allocating.
    int index(const char* column) const;

    // Hashes a name given as std::string or as a C string alike, so that a lookup makes no string.
    struct TNameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    // lower-case UTF-8 name -> index of its first column: one look per cell, however wide the header
    std::unordered_map<std::string, int, TNameHash, std::equal_to<>> columns_;
    qsizetype headerSize_ = 0;
    TImportTexts texts_;
};

// Hands out the ids of rows that have none of their own: the hash of the row's content, with
// "#2", "#3"... for the second and later rows of the same content in one file, so that equal
// fills in one second stay apart while a new download of the same file gives the same ids.
class TContentIds {
public:
    QString next(const QStringList& fields);

private:
    QHash<QString, int> seen_;
};
