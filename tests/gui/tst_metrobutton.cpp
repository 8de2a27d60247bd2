/*
 * Tests a flat push button by sending it pointer and key events, then comparing the state it
 * reports and the pixels it paints. The painting checks grab the widget into an image and look for
 * marker colours, for bounding boxes or for an exact match with a reference drawn here. Slots
 * ending in _data feed their rows to the slot of the same name. Tests that need real paint events,
 * screen contents, focus or modal windows show a parent window and wait for it first; the others
 * work on a button that is not shown.
 */
#include "widgets/metrobutton.h"

#include "app/colors.h"
#include "helpers/guitest.h"

#include <QDialog>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Colours that differ from the defaults and from each other, so a pixel tells which was used.
constexpr int testNormal = 0x102030;
constexpr int testOver = 0x405060;
constexpr int testDown = 0x708090;
constexpr int testDisabled = 0xA0B0C0;

// grab() renders the widget on demand, shown or not, so the result reflects its present state even
// when no repaint is due. RGB32 drops alpha and gives one fixed format, which the whole-image
// comparison in captionPlacement needs because its reference is RGB32 too.
QImage shot(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor pixelAt(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

// Smallest rectangle holding every pixel of `color`.
QRect boundsOf(const QImage& image, const QColor& color) {
    // Starts as a null rectangle; uniting that with a pixel's rectangle gives the pixel's
    // rectangle, so the first hit sets the bounds. With no hit the null QRect() comes back, which
    // disabledGlyphIsDrawnDisabled relies on.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Exact match: a pixel blended with its neighbours by antialiasing does not count.
            if (QColor(image.pixel(x, y)) == color) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// Smallest rectangle holding every pixel that is not `background`.
QRect inkOf(const QImage& image, const QColor& background) {
    // Blended edge pixels of antialiased text do count here, since anything but the exact
    // background is ink. A plain image gives a null rectangle, so two blank images have equal ink.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (QColor(image.pixel(x, y)) != background) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// sendEvent runs the button's handler before it returns, so the new state can be read on the next
// line. The real cursor does not move: code that asks where the pointer is gets its true position,
// not (2, 2).
void enter(QWidget& w) {
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), w.mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(&w, &event);
}

void leave(QWidget& w) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&w, &event);
}

// The colour setters do not repaint by themselves (see repaintsOnlyWhereItShould), so the tests
// call this before the button is grabbed or its window is shown.
void useTestColors(TMetroButton& b) {
    b.setMetroColorNormal(testNormal);
    b.setMetroColorOver(testOver);
    b.setMetroColorDown(testDown);
    b.setMetroColorDisabled(testDisabled);
}

QPixmap solid(const QSize& size, const QColor& color) {
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}

// A pixel size of `base`'s family at which `text` is an odd number of pixels wide and the
// font an odd number of pixels high.
QFont oddFont(QFont base, const QString& text) {
    // Text widths depend on the fonts of the machine, so a fitting size is searched for instead of
    // being fixed. `base` is a copy, and the caller's font stays as it was.
    for (int px = 9; px < 40; ++px) {
        base.setPixelSize(px);
        const QFontMetrics m(base);
        // Odd sizes are wanted because halving them loses half a pixel, as in 41 / 2 = 20; that
        // loss is what tells one way of centring from another.
        if (m.horizontalAdvance(text) % 2 == 1 && m.height() % 2 == 1) {
            return base;
        }
    }
    // qFatal ends the program, so no return has to follow, and a machine without a fitting size
    // cannot pass unnoticed.
    qFatal("no font size gives odd text metrics");
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        // False lets the event go on to the button: it is counted and the button still paints.
        return false;
    }
};

} // namespace

class MetroButtonTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsWithItsDefaults() {
        TMetroButton b;
        QCOMPARE(b.MetroTextAlign(), TMetroButton::mtaMiddleMiddle);
        QCOMPARE(b.MetroGlyphAlign(), TMetroButton::mgaTopLeft);
        QCOMPARE(b.MetroColorNormal(), 15916957);
        QCOMPARE(b.MetroColorOver(), 13037957);
        QCOMPARE(b.MetroColorDown(), 15188549);
        QCOMPARE(b.MetroColorDisabled(), 8421504);
        QCOMPARE(b.Selected(), false);
        QCOMPARE(b.LeftTextAnchor(), 0);
        QCOMPARE(b.mouseState(), 0);
        // Red sits in the low byte: 15916957 is 0xF2DF9D, so blue is 0xF2 = 242, green 0xDF = 223
        // and red 0x9D = 157.
        QCOMPARE(toQColor(b.MetroColorNormal()), QColor(157, 223, 242));
        // The properties are reachable by name, as a .ui file sets them.
        QVERIFY(b.setProperty("MetroTextAlign", QVariant::fromValue(TMetroButton::mtaBottomRight)));
        QCOMPARE(b.MetroTextAlign(), TMetroButton::mtaBottomRight);
        // setProperty returns true only for a declared property that accepts the value. For an
        // unknown name it would add a dynamic property and return false, so a renamed property
        // fails here.
        QVERIFY(b.setProperty("MetroColorOver", 255));
        QCOMPARE(b.MetroColorOver(), 255);
    }

    // `state` is what mouseState() must report after the pointer steps: 0 away, 1 over, 2 pressed.
    // `expected` follows a precedence: disabled first, then selected, then the pointer. A selected
    // or disabled button keeps its pointer state, which is why that can be 1 while the colour
    // ignores it.
    void surfaceColour_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QStringList>("pointer");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("expected");

        const QStringList away;
        const QStringList over{QStringLiteral("enter")};
        const QStringList pressed{QStringLiteral("enter"), QStringLiteral("press")};
        const QStringList released{QStringLiteral("enter"), QStringLiteral("press"),
                                   QStringLiteral("release")};
        const QStringList left{QStringLiteral("enter"), QStringLiteral("leave")};
        const QStringList releasedThenLeft{QStringLiteral("enter"), QStringLiteral("press"),
                                           QStringLiteral("release"), QStringLiteral("leave")};

        QTest::newRow("pointer away") << true << false << away << 0 << testNormal;
        QTest::newRow("pointer over") << true << false << over << 1 << testOver;
        QTest::newRow("pressed") << true << false << pressed << 2 << testDown;
        QTest::newRow("released: over until it leaves") << true << false << released << 1 << testOver;
        QTest::newRow("left") << true << false << left << 0 << testNormal;
        QTest::newRow("released, then left") << true << false << releasedThenLeft << 0 << testNormal;
        QTest::newRow("selected, pointer away") << true << true << away << 0 << testDown;
        QTest::newRow("selected beats the pointer over it") << true << true << over << 1 << testDown;
        QTest::newRow("selected, released") << true << true << released << 1 << testDown;
        QTest::newRow("disabled") << false << false << away << 0 << testDisabled;
        QTest::newRow("disabled beats selected") << false << true << away << 0 << testDisabled;
        QTest::newRow("disabled beats the pointer") << false << false << over << 1 << testDisabled;
        QTest::newRow("disabled beats selected and pointer") << false << true << over << 1 << testDisabled;
    }

    void surfaceColour() {
        QFETCH(bool, enabled);
        QFETCH(bool, selected);
        QFETCH(QStringList, pointer);
        QFETCH(int, state);
        QFETCH(int, expected);

        TMetroButton b;
        b.resize(80, 30);
        useTestColors(b);
        b.setSelected(selected);
        // A step with an unknown name is skipped without a word, so new rows must use exactly
        // these four.
        for (const QString& step : pointer) {
            if (step == QLatin1String("enter")) {
                enter(b);
            } else if (step == QLatin1String("leave")) {
                leave(b);
            } else if (step == QLatin1String("press")) {
                QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(40, 15));
            } else if (step == QLatin1String("release")) {
                QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(40, 15));
            }
        }
        // Disabling comes last, so the steps are taken by an enabled button and their state must
        // survive it: the row "disabled beats the pointer" expects state 1 together with the
        // disabled colour.
        b.setEnabled(enabled);
        QCOMPARE(b.mouseState(), state);
        QCOMPARE(b.surfaceColor(), expected);
        const QImage image = shot(b);
        // No caption and no picture: the whole surface is one colour.
        QCOMPARE(pixelAt(image, 0, 0), toQColor(expected));
        // The last pixel of the 80 x 30 surface; with the first one and the centre it shows that
        // the fill reaches the edges.
        QCOMPARE(pixelAt(image, 79, 29), toQColor(expected));
        QCOMPARE(pixelAt(image, 40, 15), toQColor(expected));
    }

    // Tells a setter that paints within the call from one that leaves the screen alone. The first
    // must have raised the count before the event loop runs; the second must still be at 0 after
    // it has run.
    void repaintsOnlyWhereItShould() {
        QWidget window;
        window.resize(200, 80);
        auto* b = new TMetroButton(&window);
        b->setGeometry(10, 10, 120, 40);
        b->setText(QStringLiteral("Go"));
        window.show();
        // Before the window is exposed Qt holds painting back, and a repaint would not reach the
        // counter.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PaintCounter counter;
        b->installEventFilter(&counter);

        struct Case {
            const char* name;
            std::function<void(TMetroButton&)> change;
            bool repaintsAtOnce;
        };
        // The rows act on one button in this order. "Selected set again" changes nothing only
        // because the row before it set true, and "Selected back" repaints only because true still
        // stands. The text alignment differs from Selected: setting the same value again does
        // repaint.
        const std::vector<Case> cases{
            {"Selected to the value it has", [](TMetroButton& m) { m.setSelected(false); }, false},
            {"Selected changed", [](TMetroButton& m) { m.setSelected(true); }, true},
            {"Selected set again", [](TMetroButton& m) { m.setSelected(true); }, false},
            {"Selected back", [](TMetroButton& m) { m.setSelected(false); }, true},
            {"MetroColorNormal", [](TMetroButton& m) { m.setMetroColorNormal(0x0000FF); }, false},
            {"MetroColorOver", [](TMetroButton& m) { m.setMetroColorOver(0x00FF00); }, false},
            {"MetroColorDown", [](TMetroButton& m) { m.setMetroColorDown(0xFF0000); }, false},
            {"MetroColorDisabled", [](TMetroButton& m) { m.setMetroColorDisabled(0x00FFFF); }, false},
            {"MetroTextAlign", [](TMetroButton& m) { m.setMetroTextAlign(TMetroButton::mtaTopLeft); }, true},
            {"MetroTextAlign, same value",
             [](TMetroButton& m) { m.setMetroTextAlign(TMetroButton::mtaTopLeft); }, true},
            {"MetroGlyphAlign", [](TMetroButton& m) { m.setMetroGlyphAlign(TMetroButton::mgaBottomRight); },
             true},
            {"LeftTextAnchor", [](TMetroButton& m) { m.setLeftTextAnchor(30); }, true},
        };
        for (const Case& c : cases) {
            // Paints still pending from showing the window or from the row before are delivered
            // now, or they would be counted for this row.
            QCoreApplication::processEvents();
            counter.count = 0;
            c.change(*b);
            // "At once" means before the event loop runs again.
            if (c.repaintsAtOnce) {
                QVERIFY2(counter.count > 0, c.name);
            } else {
                // A setter that called update() would only have posted its paint so far. Running
                // the loop delivers it, so the row fails for a delayed repaint as well.
                QCoreApplication::processEvents();
                QVERIFY2(counter.count == 0, c.name);
            }
        }
    }

    // Reads the window from the screen, because shot() would render the button afresh and show the
    // new colour at once, hiding that the window still has the old one.
    void colourChangeShowsAtTheNextRepaint() {
        QWidget window;
        window.resize(100, 60);
        auto* b = new TMetroButton(&window);
        b->setGeometry(0, 0, 100, 60);
        useTestColors(*b);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The platform's pointer may rest on the new window; take it away.
        leave(*b);
        QCoreApplication::processEvents();
        QScreen* screen = window.screen();
        const auto onScreen = [&] {
            return QColor(screen->grabWindow(window.winId(), 50, 30, 1, 1).toImage().pixel(0, 0));
        };
        QCOMPARE(onScreen(), toQColor(testNormal));

        b->setMetroColorNormal(0x0000FF);
        QCoreApplication::processEvents();
        // The events just processed would have carried out a scheduled repaint, so the old colour
        // shows that the setter scheduled none.
        QCOMPARE(onScreen(), toQColor(testNormal));

        b->update();
        QCoreApplication::processEvents();
        QCOMPARE(onScreen(), QColor(255, 0, 0));
    }

    void captionPlacement_data() {
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("size");
        // Where the caption's left edge goes: 0 margin, 1 centred, 2 against the right margin,
        // or -1 at the anchor. Same for the top: 0 margin, 1 centred, 2 against the bottom margin.
        QTest::addColumn<int>("xRule");
        QTest::addColumn<int>("yRule");

        // The caption's width and height are odd (see oddFont), and the button is odd in one
        // row set and even in the other, so every halving is seen to truncate.
        const QString text = QStringLiteral("Wallets");
        const char* names[] = {"TopLeft",     "TopMiddle",  "TopRight",     "MiddleLeft", "MiddleMiddle",
                               "MiddleRight", "BottomLeft", "BottomMiddle", "BottomRight"};
        for (const QSize size : {QSize(151, 47), QSize(150, 46)}) {
            // `align` runs through the enum in reading order, three to a row: 5 is MiddleRight,
            // which gives column 5 % 3 = 2 and row 5 / 3 = 1. The names above and the enum's
            // numbering must both keep that order.
            for (int align = 0; align < 9; ++align) {
                QTest::addRow("%s %dx%d", names[align], size.width(), size.height())
                    << align << 0 << text << size << align % 3 << align / 3;
            }
        }
        // An anchor above 0 replaces the horizontal rule and leaves the vertical one to the
        // alignment; 1 is the smallest that counts. With 0 or a negative anchor the alignment
        // decides both.
        const QSize odd(151, 47);
        QTest::newRow("anchor 1 on MiddleRight")
            << int(TMetroButton::mtaMiddleRight) << 1 << text << odd << -1 << 1;
        QTest::newRow("anchor 30 on BottomMiddle")
            << int(TMetroButton::mtaBottomMiddle) << 30 << text << odd << -1 << 2;
        QTest::newRow("anchor 30 on TopLeft")
            << int(TMetroButton::mtaTopLeft) << 30 << text << odd << -1 << 0;
        QTest::newRow("anchor 0: alignment decides")
            << int(TMetroButton::mtaMiddleRight) << 0 << text << odd << 2 << 1;
        QTest::newRow("anchor negative: alignment decides")
            << int(TMetroButton::mtaMiddleRight) << -7 << text << odd << 2 << 1;
        const QString wide = QStringLiteral("A caption far wider than its button");
        QTest::newRow("wide caption, middle: negative x, clipped")
            << int(TMetroButton::mtaMiddleMiddle) << 0 << wide << QSize(61, 31) << 1 << 1;
        QTest::newRow("wide caption, right: negative x, clipped")
            << int(TMetroButton::mtaTopRight) << 0 << wide << QSize(61, 31) << 2 << 0;
    }

    void captionPlacement() {
        QFETCH(int, align);
        QFETCH(int, anchor);
        QFETCH(QString, caption);
        QFETCH(QSize, size);
        QFETCH(int, xRule);
        QFETCH(int, yRule);

        TMetroButton b;
        b.resize(size);
        useTestColors(b);
        QPalette pal = b.palette();
        pal.setColor(QPalette::ButtonText, Qt::white);
        b.setPalette(pal);
        // The size is picked for "Wallets" whatever the row's caption, so the wide caption may
        // have an even width.
        b.setFont(oddFont(b.font(), QStringLiteral("Wallets")));
        b.setText(caption);
        b.setMetroTextAlign(TMetroButton::TMetroTextAlign(align));
        b.setLeftTextAnchor(anchor);

        const QFontMetrics metrics(b.font());
        const int tw = metrics.horizontalAdvance(caption);
        const int th = metrics.height();
        const int w = size.width();
        const int h = size.height();
        // Each half is cut off before subtracting. With a caption 41 wide on a button 150 wide, 75
        // - 20 gives 55, while (150 - 41) / 2 would give 54. On the odd button 151 both ways give
        // 55, so the even one tells them apart.
        const int xs[] = {5, w / 2 - tw / 2, w - 5 - tw};
        const int ys[] = {5, h / 2 - th / 2, h - 5 - th};
        const QPoint expected(xRule < 0 ? anchor : xs[xRule], ys[yRule]);
        QCOMPARE(b.captionOrigin(), expected);
        // On the button 61 wide a caption of 62 already starts at 30 - 31 = -1 when centred and at
        // 61 - 5 - 62 = -6 when right-aligned. The position must go below 0 instead of stopping at
        // the margin.
        if (tw > w) {
            QVERIFY(expected.x() < 0);
        }

        // What the button shows must be the caption painted with its cell's top-left corner at
        // the expected point, and nothing else.
        QImage reference(size, QImage::Format_RGB32);
        reference.fill(toQColor(testNormal));
        {
            // The enclosing block ends the painter before `reference` is read.
            QPainter p(&reference);
            p.setFont(b.font());
            p.setPen(Qt::white);
            // drawText takes the baseline, so the ascent is added to bring the top of the text
            // cell to expected.y().
            p.drawText(expected.x(), expected.y() + metrics.ascent(), caption);
        }
        const QImage image = shot(b);
        // Makes sure something was drawn: the comparison that follows would also hold for two
        // blank images.
        QVERIFY(!inkOf(image, toQColor(testNormal)).isEmpty());
        QCOMPARE(inkOf(image, toQColor(testNormal)), inkOf(reference, toQColor(testNormal)));
        // Equal bounds do not prove equal content; this also catches another shape or colour
        // inside them.
        QVERIFY(image == reference);
    }

    void glyphPlacement_data() {
        QTest::addColumn<int>("align");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("expected");
        // A 17 x 11 picture (odd halves) on an odd and on an even button.
        const char* names[] = {"TopLeft",     "TopMiddle",  "TopRight",     "MiddleLeft", "MiddleMiddle",
                               "MiddleRight", "BottomLeft", "BottomMiddle", "BottomRight"};
        for (const QSize size : {QSize(151, 47), QSize(150, 46)}) {
            const int w = size.width();
            const int h = size.height();
            // Unlike the caption, the picture has no margin. Halves are cut off one by one here
            // too: on the button 150 wide the middle is 75 - 8 = 67, not (150 - 17) / 2 = 66.
            const int xs[] = {0, w / 2 - 17 / 2, w - 17};
            const int ys[] = {0, h / 2 - 11 / 2, h - 11};
            for (int align = 0; align < 9; ++align) {
                QTest::addRow("%s %dx%d", names[align], w, h)
                    << align << size << QRect(xs[align % 3], ys[align / 3], 17, 11);
            }
        }
    }

    void glyphPlacement() {
        QFETCH(int, align);
        QFETCH(QSize, size);
        QFETCH(QRect, expected);
        TMetroButton b;
        b.resize(size);
        useTestColors(b);
        // The icon size equals the pixmap's size, so the picture is drawn unscaled and its red
        // pixels can be matched exactly.
        b.setIconSize(QSize(17, 11));
        b.setIcon(QIcon(solid(QSize(17, 11), Qt::red)));
        b.setMetroGlyphAlign(TMetroButton::TMetroGlyphAlign(align));
        QCOMPARE(QRect(b.glyphOrigin(), b.glyphSize()), expected);
        const QImage image = shot(b);
        QCOMPARE(boundsOf(image, Qt::red), expected);
        // Only the picture on the surface: nothing else was drawn.
        QCOMPARE(inkOf(image, toQColor(testNormal)), expected);
    }

    void glyphCoversTheCaption() {
        TMetroButton b;
        b.resize(100, 40);
        useTestColors(b);
        QPalette pal = b.palette();
        pal.setColor(QPalette::ButtonText, Qt::white);
        b.setPalette(pal);
        // Eight wide letters, to reach beyond the 20 pixels that the picture hides in the middle.
        b.setText(QStringLiteral("MMMMMMMM"));
        b.setMetroTextAlign(TMetroButton::mtaMiddleMiddle);
        b.setIconSize(QSize(20, 20));
        b.setIcon(QIcon(solid(QSize(20, 20), Qt::red)));
        b.setMetroGlyphAlign(TMetroButton::mgaMiddleMiddle);
        const QImage image = shot(b);
        // The caption is visible around the picture, and the picture is whole on top of it.
        QVERIFY(boundsOf(image, Qt::white).isValid());
        // The centred picture starts at 100 / 2 - 10 = 40 and 40 / 2 - 10 = 10.
        QCOMPARE(boundsOf(image, Qt::red), QRect(40, 10, 20, 20));
        // The bounds would be the same if letters were painted across the picture's middle, so its
        // pixels are checked one by one.
        for (int y = 10; y < 30; ++y) {
            for (int x = 40; x < 60; ++x) {
                QCOMPARE(pixelAt(image, x, y), QColor(Qt::red));
            }
        }
    }

    void disabledGlyphIsDrawnDisabled() {
        TMetroButton b;
        b.resize(60, 30);
        useTestColors(b);
        b.setIconSize(QSize(16, 16));
        b.setIcon(QIcon(solid(QSize(16, 16), Qt::red)));
        b.setEnabled(false);
        const QImage image = shot(b);
        QCOMPARE(boundsOf(image, Qt::red), QRect());
        // Still drawn, in the disabled look, at its place.
        QCOMPARE(inkOf(image, toQColor(testDisabled)), QRect(0, 0, 16, 16));
        // The source is pure red, where red and green differ as far as they can; equal values show
        // that the hue is gone.
        const QColor greyed = pixelAt(image, 8, 8);
        QCOMPARE(greyed.red(), greyed.green());
    }

    // The toolkit reports no leaving while a modal window is open: the button that opened it
    // must not stay lit, nor may several end up lit at once.
    void aModalWindowOpenedByTheClickLeavesTheButtonAsThePointerIs_data() {
        QTest::addColumn<bool>("pointerBack");
        QTest::addColumn<int>("state");
        QTest::newRow("pointer elsewhere when it closes") << false << 0;
        QTest::newRow("pointer back on the button") << true << 1;
    }
    // The clicked handler runs exec(), so mouseClick returns only after the dialog has closed. The
    // answer is therefore registered before the click; it checks the button while the dialog is
    // open, places the real cursor and closes the dialog. Afterwards the button must agree with
    // where the cursor is.
    void aModalWindowOpenedByTheClickLeavesTheButtonAsThePointerIs() {
        QFETCH(bool, pointerBack);
        QWidget window;
        window.resize(300, 100);
        auto* first = new TMetroButton(&window);
        first->setGeometry(0, 0, 100, 60);
        auto* second = new TMetroButton(&window);
        second->setGeometry(100, 0, 100, 60);
        for (TMetroButton* b : {first, second}) {
            useTestColors(*b);
            connect(b, &TMetroButton::clicked, &window, [&window] {
                QDialog modal(&window);
                modal.exec();
            });
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The two buttons cover x 0 to 199 and y 0 to 59, so (250, 90) is inside the window but on
        // neither.
        const QPoint away = window.mapToGlobal(QPoint(250, 90));
        QCursor::setPos(away);
        for (TMetroButton* b : {first, second}) {
            enter(*b);
            answerNextModal([&](QWidget* modal) {
                QCOMPARE(b->mouseState(), 0);
                QCursor::setPos(pointerBack ? b->mapToGlobal(QPoint(50, 30)) : away);
                modal->close();
            });
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(50, 30));
            // The checks in the answer run only if a dialog appeared; without this line a click
            // that opened nothing could pass.
            QVERIFY(lastModalAnswered());
            QFETCH(int, state);
            QCOMPARE(b->mouseState(), state);
            QCOMPARE(b->surfaceColor(), state == 0 ? testNormal : testOver);
        }
        // The pointer rests on the second button at most: the first is back to normal.
        QCOMPARE(first->mouseState(), 0);
    }

    void enterReturnAndSpacePressItAndTheFocusShows() {
        QWidget window;
        window.resize(200, 60);
        auto* b = new TMetroButton(&window);
        b->setGeometry(0, 0, 100, 60);
        useTestColors(*b);
        QPalette pal = b->palette();
        pal.setColor(QPalette::ButtonText, Qt::white);
        b->setPalette(pal);
        int clicks = 0;
        connect(b, &TMetroButton::clicked, &window, [&clicks] { ++clicks; });
        window.show();
        // A widget gets the keyboard focus only in an active window, and the frame depends on the
        // focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(b->focusPolicy(), Qt::TabFocus);
        // A dotted frame two pixels inside the left edge.
        const auto frameDots = [&] {
            const QImage image = shot(*b);
            int dots = 0;
            for (int y = 0; y < image.height(); ++y) {
                // The button has no caption, so white, its text colour, can come only from the
                // focus frame.
                dots += pixelAt(image, 2, y) == QColor(Qt::white) ? 1 : 0;
            }
            return dots;
        };
        // Activating the window may already have given the button the focus.
        b->clearFocus();
        QCOMPARE(frameDots(), 0);
        b->setFocus(Qt::TabFocusReason);
        QVERIFY(frameDots() > 10);
        QTest::keyClick(b, Qt::Key_Return);
        QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(b, Qt::Key_Space);
        QCOMPARE(clicks, 3);
        // With Ctrl held, Return must not press the button: the count stays at 3.
        QTest::keyClick(b, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(clicks, 3);
    }

    // The handler deletes the button while its own signal is still being emitted, so the button
    // must not touch its members after emitting clicked.
    void aClickHandlerMayDeleteTheButton() {
        QWidget window;
        QPointer<TMetroButton> b = new TMetroButton(&window);
        b->resize(60, 30);
        int clicks = 0;
        connect(b, &TMetroButton::clicked, &window, [&] {
            ++clicks;
            // QPointer turns null when its object is destroyed, which is what the last check
            // reads. Deleting a child also takes it off its parent, so the window does not delete
            // it again.
            delete b.data();
        });
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(30, 15));
        QCOMPARE(clicks, 1);
        QVERIFY(b.isNull());
    }
};

// Supplies main() with a QApplication and runs the slots. The .moc file is included at the end
// because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(MetroButtonTest)
#include "tst_metrobutton.moc"
