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

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

void showStartError(const QString& message) {
    askUser(nullptr, {QMessageBox::Critical, QStringLiteral("Tallvex"), message, QMessageBox::Ok});
}

// A mistake on the command line, on standard error.
void startMistake(const QString& message) {
    std::fprintf(stderr, "tallvex: %s\n", message.toUtf8().constData());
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

// Qt's own texts of --help that the system's Spanish translation of Qt leaves in English: the
// program's translation has them too.
[[maybe_unused]] constexpr const char* qtHelpTexts[] = {
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays help on commandline options."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays help including Qt specific options.")};

// The options of the command line, described in the language installed (for --help).
struct TStartOptions {
    explicit TStartOptions(QCommandLineParser& parser) {
        parser.setApplicationDescription(QCoreApplication::translate(
            "tallvex", "Keeps the books of one person's cryptocurrency holdings."));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOptions({dataDir, desktop, lang});
    }
    const QCommandLineOption dataDir{
        QStringLiteral("data-dir"),
        QCoreApplication::translate("tallvex",
                                    "Work in <dir>, created when missing, instead of the current directory."),
        QCoreApplication::translate("tallvex", "dir", "the value of --data-dir, a folder")};
    const QCommandLineOption desktop{
        QStringLiteral("desktop"),
        QCoreApplication::translate(
            "tallvex", "Work in the user's data folder, $XDG_DATA_HOME/Tallvex, as the menu entry does.")};
    const QCommandLineOption lang{
        QStringLiteral("lang"),
        QCoreApplication::translate("tallvex", "The interface's language, <language> \"es\" or \"en\"; "
                                               "without it the configured one, else the system's."),
        QCoreApplication::translate("tallvex", "language", "the value of --lang")};
};

// What --lang names on the command line, read before the other options are described; null
// without it. Everything else on the line is left to the full reading.
QString languageAsked(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption lang(QStringLiteral("lang"), QString(), QStringLiteral("language"));
    parser.addOption(lang);
    parser.parse(arguments); // the other options are unknown here, and that is no error yet
    return parser.value(lang);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("Tallvex"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALLVEX_VERSION));
    if (asksOnlyForText(argc, argv)) {
        const QCoreApplication text(argc, argv);
        installLanguage(chooseLanguage(languageAsked(QCoreApplication::arguments()), QString()));
        QCommandLineParser parser;
        const TStartOptions options(parser);
        parser.process(text); // prints the text and ends the program
        return 0;
    }

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tallvex.Tallvex"));
    QApplication::setWindowIcon(programIcon());
    // the language of the command line speaks from the first message on; the configured one
    // once the data folder's configuration is read
    installLanguage(chooseLanguage(languageAsked(QCoreApplication::arguments()), QString()));
    QCommandLineParser parser;
    const TStartOptions options(parser);
    parser.process(app);
    if (parser.isSet(options.dataDir) && parser.isSet(options.desktop)) {
        startMistake(
            QCoreApplication::translate("tallvex", "--data-dir and --desktop cannot be given together"));
        return 1;
    }
    if (parser.isSet(options.lang) && !languageNamed(parser.value(options.lang))) {
        startMistake(QCoreApplication::translate("tallvex", "--lang takes \"es\" or \"en\""));
        return 1;
    }

    // The program works in its data folder, the current directory unless an option names
    // another; one program at a time works on a folder.
    std::optional<TSingleInstance> instance;
    try {
        const QString folder = enterDataFolder(parser.isSet(options.desktop)   ? defaultDataFolder()
                                               : parser.isSet(options.dataDir) ? parser.value(options.dataDir)
                                                                               : QStringLiteral("."));
        instance.emplace(folder);
        switch (instance->start()) {
        case TSingleInstance::TStart::First:
            break;
        case TSingleInstance::TStart::OtherActivated:
            return 0;
        case TSingleInstance::TStart::OtherSilent:
            showStartError(
                QCoreApplication::translate("tallvex", "Tallvex is already open on the data folder "
                                                       "\"%1\" (process %2), but does not answer.")
                    .arg(QDir::toNativeSeparators(folder), QString::number(instance->otherProcess())));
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
        installLanguage(chooseLanguage(parser.value(options.lang), getConfig().language()));
        book = std::make_unique<TBook>(databaseFile);
        try {
            // once a day, a copy of the file as it was when the program started
            book->backupOncePerDay();
        } catch (const TFileError& e) {
            qWarning("%s", qPrintable(e.message()));
        }
        mainform = std::make_unique<Tmainform>(*book);
    } catch (const TDatabaseError& e) {
        showStartError(QCoreApplication::translate("tallvex", "Cannot open the database \"%1\": %2")
                           .arg(databaseFile, e.message()));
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
