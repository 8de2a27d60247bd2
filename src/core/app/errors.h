#pragma once

#include <QString>
#include <stdexcept>

// Every error the core raises carries the message the user reads.
class TError : public std::runtime_error {
public:
    explicit TError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The database refused a statement, or the file could not be opened.
class TDatabaseError : public TError {
public:
    using TError::TError;
};

// A text that should hold a number does not.
class TConversionError : public TError {
public:
    using TError::TError;
};

// Reading or writing a file failed.
class TFileError : public TError {
public:
    using TError::TError;
};
