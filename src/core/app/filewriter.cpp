#include "filewriter.h"

#include "errors.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Bytes gathered before they go to the file: few system calls, and each failure is the
// reason of the one write that failed.
constexpr qsizetype chunkBytes = 1 << 20;

QString failureText(const QString& what, const QString& file, const QString& reason) {
    //: %1 names what was being written, as the caller gives it with a blank at its end ("the report "),
    //: or is empty; %2 is the file, %3 the system's reason.
    return QCoreApplication::translate("TFileWriter", "Cannot write %1\"%2\": %3").arg(what, file, reason);
}

} // namespace

TFileWriter::TFileWriter(const QString& path, const QString& what) : file_(path), what_(what) {
    // Unbuffered: QSaveFile's own buffer would meet a full disk only at commit(), which then
    // loses the reason (and, in Qt 6.4, puts the cut file in place as if all were well).
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        throw TFileError(failureText(what_, file_.fileName(), file_.errorString()));
    }
}

void TFileWriter::write(const QByteArray& bytes) {
    pending_ += bytes;
    if (pending_.size() >= chunkBytes) {
        flush();
    }
}

void TFileWriter::flush() {
    if (pending_.isEmpty()) {
        return;
    }
    errno = 0;
    if (file_.write(pending_) != pending_.size()) {
        fail(errno);
    }
    pending_.clear();
}

void TFileWriter::commit() {
    flush();
    // A full disk may show only now, when the system writes the data out.
    errno = 0;
    if (::fsync(file_.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        fail(errno);
    }
    errno = 0;
    if (!file_.commit()) {
        fail(errno);
    }
}

void TFileWriter::fail(int error) {
    const QString reason = error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : file_.errorString();
    file_.cancelWriting();
    throw TFileError(failureText(what_, file_.fileName(), reason));
}
