/*
 * Finds, creates and enters the folder that relative file names are resolved against; the
 * process's working directory is the only state, so enterDataFolder() must run before such names
 * are used.
 */
#include "datafolder.h"

#include "errors.h"
#include "format.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString defaultDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tallvex");
}

QString enterDataFolder(const QString& dir) {
    if (dir.isEmpty()) {
        throw TFileError(QCoreApplication::translate("TDataFolder", "No data folder given."));
    }
    const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(dir));
    // Create each missing folder from the top down, open to its owner only: the data is
    // the user's financial record.
    QStringList missing;
    // Walks up to the nearest existing folder. With only /a present, /a/b/c yields /a/b, then
    // /a/b/c, the order mkdir needs as it makes one level at a time.
    for (QFileInfo info(path); !info.exists(); info.setFile(info.path())) {
        missing.prepend(info.absoluteFilePath());
        if (info.isRoot()) {
            break;
        }
    }
    for (const QString& folder : missing) {
        if (!QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            throw TFileError(
                QCoreApplication::translate("TDataFolder", "Cannot create the data folder \"%1\".")
                    .arg(folder));
        }
    }
    // An existing plain file passes the loops above and is refused here.
    if (!QFileInfo(path).isDir()) {
        throw TFileError(
            QCoreApplication::translate("TDataFolder", "The data folder \"%1\" is not a folder.").arg(path));
    }
    if (!QDir::setCurrent(path)) {
        throw TFileError(
            QCoreApplication::translate("TDataFolder", "Cannot work in the data folder \"%1\".").arg(path));
    }
    return QDir::current().canonicalPath();
}

// Follows the working directory at the time of the call.
QString reportFolder() {
    return withTrailingBackslash(QDir::toNativeSeparators(QDir::currentPath()));
}
