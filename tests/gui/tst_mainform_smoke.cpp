/*
 * Opens the main form in a temporary directory with the configuration reset, then checks its
 * caption, size, background, database file and 24 coins.
 */
#include "app/mainform.h"
#include "app/services.h"
#include "settings/config.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class MainformSmokeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        previous_ = QDir::currentPath();
        QVERIFY(dir_.isValid());
        QDir::setCurrent(dir_.path());
        resetConfig();
    }
    void cleanup() {
        // Services close while the temporary directory is still current, before the process
        // returns to the directory kept by init().
        closeServices();
        QDir::setCurrent(previous_);
    }

    void opensWithTheConfiguredBackgroundAndCreatesTheDatabase() {
        Tmainform form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Tallvex"));
        QCOMPARE(form.size(), QSize(1555, 812));
        QCOMPARE(form.palette().color(QPalette::Window), QColor(38, 47, 75));
        QVERIFY(QFile::exists(QStringLiteral("myfile.sql3")));
        QCOMPARE(cryptoController->List().Count(), 24);
    }

private:
    QTemporaryDir dir_;
    QString previous_;
};

QTEST_MAIN(MainformSmokeTest)
#include "tst_mainform_smoke.moc"
