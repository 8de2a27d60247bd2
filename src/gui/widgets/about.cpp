#include "about.h"

#include "app/colors.h"
#include "app/guard.h"
#include "settings/config.h"
#include "ui_about.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace {
constexpr int colorAboutBackground = 4927270;
constexpr qreal smallestPointSize = 6.0;

// The texts were laid out for Segoe UI. Where a wider face stands in for it, the label's font
// shrinks half a point at a time until its widest line fits, rather than being clipped.
void shrinkToFit(QLabel* label, int maxWidth) {
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    const auto widest = [&lines](const QFont& font) {
        const QFontMetrics metrics(font);
        int result = 0;
        for (const QString& line : lines) {
            result = qMax(result, metrics.horizontalAdvance(line));
        }
        return result;
    };
    QFont font = label->font();
    while (widest(font) > maxWidth && font.pointSizeF() > smallestPointSize) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    label->setFont(font);
}
} // namespace

TfAbout::TfAbout(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfAbout>()) {
    ui->setupUi(this);
    setFixedSize(618, 676);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(colorAboutBackground));
    setPalette(pal);
    setAutoFillBackground(true);

    ui->lblVersion->setText(tr("Version %1").arg(QStringLiteral(TALLVEX_VERSION)));
    shrinkToFit(ui->Label1, ui->Label1->width());
    shrinkToFit(ui->Label2, ui->Label2->width());
    for (QLabel* label : {ui->Label9, ui->Label3, ui->Label5, ui->Label4}) {
        label->adjustSize();
    }

    // Each address keeps to its own column, so the two upper ones never overlap.
    const TConfig& config = getConfig();
    const int half = width() / 2;
    showAddress(ui->Label6, ui->BarcodeQR1, config.donationBitcoin().trimmed(), 4, half - 4);
    showAddress(ui->Label8, ui->BarcodeQR3, config.donationEthereum().trimmed(), half + 4, width() - 4);
    showAddress(ui->Label7, ui->BarcodeQR2, config.donationBitcoinCash().trimmed(), 4, width() - 4);

    connect(ui->Button1, &QPushButton::clicked, this, &QDialog::accept);

    // Whether the main window opens this box at start, remembered in the settings.
    ui->checkShowAtStart->setChecked(config.aboutAtStart());
    connect(ui->checkShowAtStart, &QCheckBox::toggled, this, [this](bool shown) {
        guarded(this, [shown] {
            setConfigValue(QStringLiteral("aboutAtStart"),
                           shown ? QStringLiteral("true") : QStringLiteral("false"));
        });
    });
}

TfAbout::~TfAbout() = default;

QString TfAbout::notConfiguredText() {
    return tr("(address not configured)");
}

void TfAbout::showAddress(QLabel* label, TQRCode* code, const QString& address, int columnLeft,
                          int columnRight) {
    addresses_.insert(label, address);
    label->setText(address.isEmpty() ? notConfiguredText() : address);
    code->setText(address);
    // The label takes the width of its text and stays centred where it was designed, inside
    // its column.
    const int centre = label->geometry().center().x();
    shrinkToFit(label, columnRight - columnLeft);
    label->adjustSize();
    const int left =
        qBound(columnLeft, centre - label->width() / 2, qMax(columnLeft, columnRight - label->width()));
    label->move(left, label->y());
    if (!address.isEmpty()) {
        label->installEventFilter(this);
    }
}

bool TfAbout::eventFilter(QObject* watched, QEvent* event) {
    auto* label = qobject_cast<QLabel*>(watched);
    if (label != nullptr && addresses_.contains(label)) {
        switch (event->type()) {
        case QEvent::Enter:
            addressMouseEnter();
            break;
        case QEvent::Leave:
            addressMouseLeave();
            break;
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
                addressClick(label);
            }
            break;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfAbout::addressClick(QLabel* sender) {
    guarded(this, [&] {
        // Only a configured address is copied; the placeholder text is not an address.
        if (!addresses_.value(sender).isEmpty()) {
            QGuiApplication::clipboard()->setText(sender->text());
        }
    });
}

void TfAbout::addressMouseEnter() {
    setCursor(Qt::PointingHandCursor);
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        w->setCursor(Qt::PointingHandCursor);
    }
}

void TfAbout::addressMouseLeave() {
    unsetCursor();
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        w->unsetCursor();
    }
}

void showAboutBox(QWidget* parent) {
    TfAbout dialog(parent);
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    }
    dialog.exec();
}
