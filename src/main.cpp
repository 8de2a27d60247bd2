#include "app/errors.h"
#include "app/mainform.h"
#include "app/messageboxes.h"
#include "app/services.h"
#include "settings/config.h"

#include <QApplication>
#include <QScreen>

namespace {

void showStartError(const QString& message) {
    askUser(nullptr, {QMessageBox::Critical, QStringLiteral("Tallvex"), message, QMessageBox::Ok});
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallvex"));
    QApplication::setApplicationVersion(QStringLiteral(TALLVEX_VERSION));

    // The data lives in "myfile.sql3" in the current directory, made on the first start.
    const QString databaseFile = QStringLiteral("myfile.sql3");
    std::unique_ptr<Tmainform> mainform;
    try {
        getConfig(); // the configuration is read first: an unreadable one stops before any file is made
        openServices(databaseFile);
        mainform = std::make_unique<Tmainform>(services());
    } catch (const TDatabaseError& e) {
        showStartError(QStringLiteral("Cannot open the database \"%1\": %2").arg(databaseFile, e.message()));
        return 1;
    } catch (const std::exception& e) {
        // The configuration file exists but cannot be read.
        showStartError(QString::fromUtf8(e.what()));
        return 1;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        mainform->move(screen->availableGeometry().center() - mainform->rect().center());
    }
    mainform->show();
    const int status = QApplication::exec();
    mainform.reset();
    closeServices();
    return status;
}
