#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

// A file written to a temporary file beside it and renamed into place by commit(), so that a
// failure leaves any previous file as it was. Every failure throws TFileError naming the file
// and the system's reason, taken where the write, the flush to disk or the rename failed.
class TFileWriter {
public:
    // `what` begins the message of a failure: "Cannot write <what>"path": reason"; the caller
    // gives it in the interface's language ("the report ", with its blank).
    explicit TFileWriter(const QString& path, const QString& what = QString());
    TFileWriter(const TFileWriter&) = delete;
    TFileWriter& operator=(const TFileWriter&) = delete;

    void write(const QByteArray& bytes);
    // Writes what is left, makes it durable and puts the file in place.
    void commit();

private:
    void flush();
    [[noreturn]] void fail(int error);

    QSaveFile file_;
    QString what_;
    QByteArray pending_;
};
