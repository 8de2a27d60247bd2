#include "app/errors.h"
#include "app/mainform.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallvex"));
    QApplication::setApplicationVersion(QStringLiteral(TALLVEX_VERSION));

    std::unique_ptr<Tmainform> mainform;
    try {
        mainform = std::make_unique<Tmainform>();
    } catch (const TDatabaseError& e) {
        QMessageBox::critical(
            nullptr, QStringLiteral("Tallvex"),
            QStringLiteral("Cannot open the database \"myfile.sql3\": %1").arg(e.message()));
        return 1;
    } catch (const std::exception& e) {
        // The configuration file exists but cannot be read.
        QMessageBox::critical(nullptr, QStringLiteral("Tallvex"), QString::fromUtf8(e.what()));
        return 1;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        mainform->move(screen->availableGeometry().center() - mainform->rect().center());
    }
    mainform->show();
    return QApplication::exec();
}
