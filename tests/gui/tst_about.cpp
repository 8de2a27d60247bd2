#include "widgets/about.h"

#include "app/language.h"
#include "app/mainform.h"
#include "settings/config.h"

#include "helpers/guitest.h"
#include "widgets/qrcode.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Test values only: shaped like real addresses, owned by nobody.
const QString testBitcoin = QStringLiteral("bc1qtallvextest0donation0address0bitcoin0");
const QString testEthereum = QStringLiteral("0x7A11ve57e57000000000000000000000000D0a7e");
const QString testBitcoinCash = QStringLiteral("bitcoincash:qtallvextest0donation0address0bitcoincash00");

QByteArray configuredAddresses() {
    return QStringLiteral("donationBitcoin=%1\ndonationEthereum=%2\ndonationBitcoinCash=%3\n")
        .arg(testBitcoin, testEthereum, testBitcoinCash)
        .toUtf8();
}

void enter(QWidget* w) {
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(w, &event);
}

void leave(QWidget* w) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(w, &event);
}

// Runs zbarimg on a picture and returns what it decoded (one symbol per line); fails the
// test when zbarimg is not installed.
struct TDecoded {
    bool ran = false;
    int exitCode = -1;
    QStringList symbols;
};

TDecoded decodeQR(const QImage& image, const QString& fileName) {
    TDecoded result;
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty()) {
        qWarning("zbarimg is missing: install zbar-tools (scripts/deps.sh --test)");
        return result;
    }
    if (!image.save(fileName)) {
        qWarning("cannot save %s", qPrintable(fileName));
        return result;
    }
    QProcess zbar;
    zbar.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), fileName});
    if (!zbar.waitForFinished(30000)) {
        return result;
    }
    result.ran = zbar.exitStatus() == QProcess::NormalExit;
    result.exitCode = zbar.exitCode();
    const QString out = QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
    if (!out.isEmpty()) {
        result.symbols = out.split(QLatin1Char('\n'));
    }
    return result;
}

} // namespace

class AboutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The box speaks the interface's language: the Spanish texts are those of the original box.
    void showsItsTextsExactly_data() {
        QTest::addColumn<bool>("spanish");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("texts"); // lblVersion, Label1, Label2, Label9
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("showAtStart");
        QTest::newRow("English")
            << false << QStringLiteral("About...")
            << QStringList{QStringLiteral("Version " TALLVEX_VERSION),
                           QStringLiteral(
                               "An open source application made to make the income tax return easier\n"
                               "where it concerns holding cryptocurrencies, before the Spanish tax "
                               "office."),
                           QStringLiteral(
                               "While this software is entirely free to use, the developer will be "
                               "forever\ngrateful for any voluntary donation that helps to fill the "
                               "fridge, with food\nthat will be used to recharge energy and to go on "
                               "improving the\napplication."),
                           QStringLiteral("Donation accounts:")}
            << QStringLiteral("(address not configured)") << QStringLiteral("Ok")
            << QStringLiteral("Show at start");
        QTest::newRow("Spanish")
            << true << QStringLiteral("Acerca de...")
            << QStringList{QStringLiteral("Versión " TALLVEX_VERSION),
                           QStringLiteral(
                               "Es una aplicación de código abierto creada para facilitar la declaración "
                               "de  la  renta  \nen  lo  relativo  a la posesión de  crypto-divisas  "
                               "frente  al fisco Español."),
                           QStringLiteral(
                               "Si bien el uso de este software es totalmente gratuito, el desarrollador "
                               "le agradecerá  \neternamente   cualquier   donación  voluntaria  que  le  "
                               "ayude  a  llenar  la  nevera,\nalimentos  que  se usarán para  recargar "
                               "energía  y poder continuar  mejorando la \naplicación."),
                           QStringLiteral("Cuentas de donativos:")}
            << QStringLiteral("(dirección no configurada)") << QStringLiteral("Aceptar")
            << QStringLiteral("Mostrar al iniciar");
    }
    void showsItsTextsExactly() {
        QFETCH(bool, spanish);
        QFETCH(QString, title);
        QFETCH(QStringList, texts);
        QFETCH(QString, placeholder);
        QFETCH(QString, ok);
        QFETCH(QString, showAtStart);
        TGuiTestDir dir;
        installLanguage(spanish ? TLanguage::Spanish : TLanguage::English);
        const auto english = qScopeGuard([] { installLanguage(TLanguage::English); });
        TfAbout about;
        QCOMPARE(about.windowTitle(), title);
        QCOMPARE(about.size(), QSize(618, 676));
        QCOMPARE(about.minimumSize(), about.maximumSize());
        QCOMPARE(about.palette().color(QPalette::Window), QColor(38, 47, 75));

        const struct {
            const char* name;
            QString text;
        } labels[] = {
            {"Label10", QStringLiteral("Tallvex")},
            {"lblVersion", texts.value(0)},
            {"Label1", texts.value(1)},
            {"Label2", texts.value(2)},
            {"Label9", texts.value(3)},
            {"Label3", QStringLiteral("Bitcoin:")},
            {"Label5", QStringLiteral("Ethereum:")},
            {"Label4", QStringLiteral("Bitcoin Cash:")},
            {"Label6", placeholder},
        };
        for (const auto& t : labels) {
            QLabel* label = child<QLabel>(&about, t.name);
            QCOMPARE(label->text(), t.text);
            // Runs of blanks survive only as plain text.
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        QCOMPARE(TfAbout::notConfiguredText(), placeholder);
        QCOMPARE(child<QPushButton>(&about, "Button1")->text(), ok);
        QCOMPARE(child<QCheckBox>(&about, "checkShowAtStart")->text(), showAtStart);
    }

    void qrCodesCarryTheConfiguredAddresses() {
        TGuiTestDir dir(configuredAddresses());
        TfAbout about;
        const QImage window = about.grab().toImage();
        const struct {
            const char* code;
            const char* label;
            QString address;
            QRect place;
        } rows[] = {
            {"BarcodeQR1", "Label6", testBitcoin, QRect(88, 309, 110, 110)},
            {"BarcodeQR3", "Label8", testEthereum, QRect(400, 309, 110, 110)},
            {"BarcodeQR2", "Label7", testBitcoinCash, QRect(248, 475, 122, 122)},
        };
        for (const auto& row : rows) {
            auto* code = child<TQRCode>(&about, row.code);
            QCOMPARE(code->geometry(), row.place);
            QVERIFY(code->hasCode());
            // What the window shows in the code's square decodes to the address on the label.
            const TDecoded decoded =
                decodeQR(window.copy(row.place),
                         dir.path() + QLatin1Char('/') + QLatin1String(row.code) + QStringLiteral(".png"));
            QVERIFY2(decoded.ran, "zbarimg did not run");
            QCOMPARE(decoded.symbols, QStringList{row.address});
            QCOMPARE(child<QLabel>(&about, row.label)->text(), row.address);
        }

        // Long addresses stay whole, inside the window, and the two upper ones apart.
        const QRect bitcoin = child<QLabel>(&about, "Label6")->geometry();
        const QRect ethereum = child<QLabel>(&about, "Label8")->geometry();
        const QRect bitcoinCash = child<QLabel>(&about, "Label7")->geometry();
        QVERIFY(!bitcoin.intersects(ethereum));
        for (const QRect& r : {bitcoin, ethereum, bitcoinCash}) {
            QVERIFY(about.rect().contains(r));
        }
        for (const char* name : {"Label6", "Label8", "Label7"}) {
            QLabel* label = child<QLabel>(&about, name);
            QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width());
        }
    }

    void paragraphsFitTheirLabels_data() {
        QTest::addColumn<bool>("spanish");
        QTest::newRow("English") << false;
        QTest::newRow("Spanish") << true;
    }
    void paragraphsFitTheirLabels() {
        QFETCH(bool, spanish);
        TGuiTestDir dir;
        installLanguage(spanish ? TLanguage::Spanish : TLanguage::English);
        const auto english = qScopeGuard([] { installLanguage(TLanguage::English); });
        TfAbout about;
        for (const char* name : {"Label1", "Label2"}) {
            QLabel* label = child<QLabel>(&about, name);
            const QFontMetrics metrics(label->font());
            const QStringList lines = label->text().split(QLatin1Char('\n'));
            for (const QString& line : lines) {
                QVERIFY2(metrics.horizontalAdvance(line) <= label->width(), name);
            }
            QVERIFY2(int(lines.size()) * metrics.lineSpacing() <= label->height(), name);
        }
    }

    void withoutSettingsShowsPlaceholdersNoScannerReads() {
        TGuiTestDir dir;
        TfAbout about;
        for (const char* name : {"Label6", "Label8", "Label7"}) {
            QCOMPARE(child<QLabel>(&about, name)->text(), TfAbout::notConfiguredText());
        }
        for (const char* name : {"BarcodeQR1", "BarcodeQR3", "BarcodeQR2"}) {
            QVERIFY(!child<TQRCode>(&about, name)->hasCode());
        }
        const TDecoded decoded = decodeQR(about.grab().toImage(), dir.path() + QStringLiteral("/empty.png"));
        QVERIFY2(decoded.ran, "zbarimg did not run");
        // zbarimg's own word for "read the picture, found no code".
        QCOMPARE(decoded.exitCode, 4);
        QCOMPARE(decoded.symbols, QStringList());

        // Clicking a placeholder copies nothing, and it offers no hand pointer.
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        QLabel* bitcoinCash = child<QLabel>(&about, "Label7");
        QTest::mouseClick(bitcoinCash, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
        enter(bitcoinCash);
        QCOMPARE(about.cursor().shape(), Qt::ArrowCursor);
        leave(bitcoinCash);
    }

    void aPartlyConfiguredBoxShowsOnlyWhatIsSet() {
        TGuiTestDir dir(QStringLiteral("donationEthereum=  %1  \n").arg(testEthereum).toUtf8());
        TfAbout about;
        QCOMPARE(child<QLabel>(&about, "Label8")->text(), testEthereum);
        QVERIFY(child<TQRCode>(&about, "BarcodeQR3")->hasCode());
        QCOMPARE(child<QLabel>(&about, "Label6")->text(), TfAbout::notConfiguredText());
        QVERIFY(!child<TQRCode>(&about, "BarcodeQR1")->hasCode());
        QCOMPARE(child<QLabel>(&about, "Label7")->text(), TfAbout::notConfiguredText());
    }

    void clickingCopiesOnlyAnAddress_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("clipboard");
        const QString untouched = QStringLiteral("untouched");
        QTest::newRow("Bitcoin label") << "Label6" << testBitcoin;
        QTest::newRow("Ethereum label") << "Label8" << testEthereum;
        QTest::newRow("Bitcoin Cash label, whole caption") << "Label7" << testBitcoinCash;
        QTest::newRow("QR code") << "BarcodeQR2" << untouched;
        QTest::newRow("title") << "Label10" << untouched;
        QTest::newRow("paragraph") << "Label1" << untouched;
        QTest::newRow("donation paragraph") << "Label2" << untouched;
        QTest::newRow("coin name") << "Label4" << untouched;
    }

    void clickingCopiesOnlyAnAddress() {
        QFETCH(QString, target);
        QFETCH(QString, clipboard);
        TGuiTestDir dir(configuredAddresses());
        TfAbout about;
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        auto* w = about.findChild<QWidget*>(target);
        QVERIFY(w != nullptr);
        QTest::mouseClick(w, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    }

    void handPointerOverTheWholeWindowWhileOnAnAddress() {
        TGuiTestDir dir(configuredAddresses());
        TfAbout about;
        const QList<QWidget*> controls = about.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QVERIFY(controls.size() >= 15);
        for (const char* name : {"Label6", "Label8", "Label7"}) {
            QLabel* label = child<QLabel>(&about, name);
            enter(label);
            QCOMPARE(about.cursor().shape(), Qt::PointingHandCursor);
            for (QWidget* w : controls) {
                QVERIFY2(w->cursor().shape() == Qt::PointingHandCursor, qPrintable(w->objectName()));
            }
            leave(label);
            QCOMPARE(about.cursor().shape(), Qt::ArrowCursor);
            for (QWidget* w : controls) {
                QVERIFY2(w->cursor().shape() == Qt::ArrowCursor, qPrintable(w->objectName()));
            }
        }
    }

    void okClosesAndTheBoxIsFreed() {
        TGuiTestDir dir(configuredAddresses());
        QWidget owner;
        QPointer<QWidget> seen;
        bool closedByOk = false;
        int result = -1;
        answerNextModal([&](QWidget* modal) {
            seen = modal;
            auto* about = qobject_cast<TfAbout*>(modal);
            QVERIFY(about != nullptr);
            QCOMPARE(about->parentWidget(), &owner);
            QTest::mouseClick(child<QPushButton>(about, "Button1"), Qt::LeftButton);
            closedByOk = !about->isVisible();
            result = about->result();
        });
        showAboutBox(&owner);
        QVERIFY(lastModalAnswered());
        QVERIFY(closedByOk);
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(seen.isNull());
    }

    // "Show at start" is checked until the user unchecks it; the choice is kept in the settings
    // beside the other lines, and the main window opens the box at start only while it is set.
    void showAtStartIsRememberedAndHonoured() {
        TGuiTestDir dir("marketDataUrl=none\ndonationBitcoin=bc1q\n");
        const auto settingsLines = [&dir] {
            QFile file(QDir(dir.path()).filePath(QStringLiteral("config.cfg")));
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))
                                                  : QStringList();
        };
        const auto opensAtStart = [&dir] {
            Tmainform::aboutBoxAtStart = true;
            bool opened = false;
            answerNextModal([&opened](QWidget* modal) { opened = qobject_cast<TfAbout*>(modal) != nullptr; },
                            1500);
            {
                Tmainform form(dir.book());
                form.show();
                QTest::qWait(300);
            }
            if (!lastModalAnswered()) {
                QTest::qWait(1600); // the poller gives up first
            }
            return opened;
        };
        {
            TfAbout about;
            auto* box = child<QCheckBox>(&about, "checkShowAtStart");
            QCOMPARE(box->text(), QStringLiteral("Show at start"));
            QVERIFY(box->isChecked());
            box->click();
        }
        QCOMPARE(settingsLines(),
                 (QStringList{QStringLiteral("marketDataUrl=none"), QStringLiteral("donationBitcoin=bc1q"),
                              QStringLiteral("aboutAtStart=false"), QString()}));
        resetConfig();
        QVERIFY(!getConfig().aboutAtStart());
        {
            TfAbout about;
            QVERIFY(!child<QCheckBox>(&about, "checkShowAtStart")->isChecked());
        }
        QVERIFY(!opensAtStart());
        {
            TfAbout about;
            child<QCheckBox>(&about, "checkShowAtStart")->click();
        }
        QCOMPARE(settingsLines().filter(QStringLiteral("aboutAtStart")),
                 QStringList{QStringLiteral("aboutAtStart=true")});
        QVERIFY(opensAtStart());
        Tmainform::aboutBoxAtStart = false;
    }

    void qrImagesAreCrispAndBounded() {
        // Every module a whole number of pixels: only black and white, and the code centred.
        const QImage image = makeQRCodeImage(testBitcoin, 110);
        QCOMPARE(image.size(), QSize(110, 110));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                QVERIFY(c == qRgb(0, 0, 0) || c == qRgb(255, 255, 255));
            }
        }
        QVERIFY(makeQRCodeImage(QString(), 110).isNull());
        QVERIFY(makeQRCodeImage(testBitcoin, 10).isNull());
        QVERIFY(makeQRCodeImage(QString(5000, QLatin1Char('x')), 110).isNull());
    }
};

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
