#include "app/book.h"
#include "app/datafolder.h"
#include "app/errors.h"
#include "app/language.h"
#include "app/logging.h"
#include "app/mainform.h"
#include "app/messageboxes.h"
#include "app/screenfit.h"
#include "app/singleinstance.h"
#include "settings/config.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QScreen>

#include <cstring>
#include <memory>
#include <optional>

namespace {

void showStartError(const QString& message) {
    askUser(nullptr, {QMessageBox::Critical, QStringLiteral("Tallvex"), message, QMessageBox::Ok});
}

// --help and --version answer without a window system, on a terminal without a display too.
bool asksOnlyForText(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0) {
                return true;
            }
        }
    }
    return false;
}

// A later start on the same data folder asked for the window: it comes forward, restored
// when minimised, with the dialog that is open over it.
void bringForward(QWidget* window) {
    qCInfo(lcApp) << "a later start on this data folder asked for the window";
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/%1x%1/org.tallvex.Tallvex.png").arg(size), QSize(size, size));
    }
    return icon;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("Tallvex"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALLVEX_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Keeps the books of one person's cryptocurrency holdings."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDir(
        QStringLiteral("data-dir"),
        QStringLiteral("Work in <dir>, created when missing, instead of the current directory."),
        QStringLiteral("dir"));
    const QCommandLineOption desktop(
        QStringLiteral("desktop"),
        QStringLiteral("Work in the user's data folder, $XDG_DATA_HOME/Tallvex, as the menu entry does."));
    const QCommandLineOption lang(QStringLiteral("lang"),
                                  QStringLiteral("The interface's language, <language> \"es\" or \"en\"; "
                                                 "without it the configured one, else the system's."),
                                  QStringLiteral("language"));
    parser.addOptions({dataDir, desktop, lang});
    if (asksOnlyForText(argc, argv)) {
        const QCoreApplication text(argc, argv);
        parser.process(text); // prints the text and ends the program
        return 0;
    }

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tallvex.Tallvex"));
    QApplication::setWindowIcon(programIcon());
    parser.process(app);
    if (parser.isSet(dataDir) && parser.isSet(desktop)) {
        std::fputs("tallvex: --data-dir and --desktop cannot be given together\n", stderr);
        return 1;
    }
    if (parser.isSet(lang) && !languageNamed(parser.value(lang))) {
        std::fputs("tallvex: --lang takes \"es\" or \"en\"\n", stderr);
        return 1;
    }
    // the language of the command line speaks from the first message on; the configured one
    // once the data folder's configuration is read
    installLanguage(chooseLanguage(parser.value(lang), QString()));

    // The program works in its data folder, the current directory unless an option names
    // another; one program at a time works on a folder.
    std::optional<TSingleInstance> instance;
    try {
        const QString folder = enterDataFolder(parser.isSet(desktop)   ? defaultDataFolder()
                                               : parser.isSet(dataDir) ? parser.value(dataDir)
                                                                       : QStringLiteral("."));
        instance.emplace(folder);
        switch (instance->start()) {
        case TSingleInstance::TStart::First:
            break;
        case TSingleInstance::TStart::OtherActivated:
            return 0;
        case TSingleInstance::TStart::OtherSilent:
            showStartError(
                QStringLiteral("Tallvex is already open on the data folder \"%1\" (process %2), but "
                               "does not answer.")
                    .arg(QDir::toNativeSeparators(folder))
                    .arg(instance->otherProcess()));
            return 1;
        }
    } catch (const TError& e) {
        showStartError(e.message());
        return 1;
    }

    // The data lives in "myfile.sql3" in the current directory, made on the first start.
    const QString databaseFile = QStringLiteral("myfile.sql3");
    // The books outlive the window that works on them.
    std::unique_ptr<TBook> book;
    std::unique_ptr<Tmainform> mainform;
    try {
        getConfig(); // the configuration is read first: an unreadable one stops before any file is made
        installLanguage(chooseLanguage(parser.value(lang), getConfig().language()));
        book = std::make_unique<TBook>(databaseFile);
        try {
            // once a day, a copy of the file as it was when the program started
            book->backupOncePerDay();
        } catch (const TFileError& e) {
            qWarning("%s", qPrintable(e.message()));
        }
        mainform = std::make_unique<Tmainform>(*book);
    } catch (const TDatabaseError& e) {
        showStartError(QStringLiteral("Cannot open the database \"%1\": %2").arg(databaseFile, e.message()));
        return 1;
    } catch (const std::exception& e) {
        // The configuration file exists but cannot be read.
        showStartError(QString::fromUtf8(e.what()));
        return 1;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        fitToScreen(mainform.get(), screen->availableGeometry());
    }
    QObject::connect(&*instance, &TSingleInstance::activationRequested, mainform.get(),
                     [window = mainform.get()] { bringForward(window); });
    mainform->show();
    const int status = QApplication::exec();
    mainform.reset();
    book.reset();
    return status;
}
