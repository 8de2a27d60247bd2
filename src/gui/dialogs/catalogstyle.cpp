#include "catalogstyle.h"

#include "app/colors.h"
#include "settings/config.h"
#include "widgets/metrobutton.h"

#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QTableView>

#include <algorithm>

namespace {

QString cssColor(int colorNumber) {
    return toQColor(colorNumber).name();
}

} // namespace

void applyCatalogGridStyle(QTableView* grid, bool horizontalLines) {
    const TConfig& config = getConfig();
    QPalette pal = grid->palette();
    pal.setColor(QPalette::Base, toQColor(config.colorBackground()));
    pal.setColor(QPalette::AlternateBase, toQColor(config.colorAlternate()));
    pal.setColor(QPalette::Window, toQColor(config.colorBackground()));
    pal.setColor(QPalette::Text, Qt::white);
    grid->setPalette(pal);
    grid->setAlternatingRowColors(true);
    grid->setShowGrid(false);
    QFont font = grid->font();
    font.setPixelSize(13);
    grid->setFont(font);
    grid->horizontalHeader()->setFont(font);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    QString css =
        QStringLiteral("QTableView { background-color: %1; alternate-background-color: %2; color: white; "
                       "border: none; selection-background-color: %4; selection-color: white; }"
                       "QHeaderView { background-color: %3; }"
                       "QHeaderView::section { background-color: %3; color: white; border: none; "
                       "padding: 2px 4px; }"
                       "QTableCornerButton::section { background-color: %3; border: none; }")
            .arg(cssColor(config.colorBackground()), cssColor(config.colorAlternate()),
                 cssColor(config.colorFixed()), QColor(81, 101, 162).name());
    if (horizontalLines) {
        css += QStringLiteral("QTableView::item { border-bottom: 1px solid %1; }")
                   .arg(cssColor(config.colorFixed()));
    }
    grid->setStyleSheet(css);
}

void applyWindowColor(QWidget* window, int colorNumber) {
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, toQColor(colorNumber));
    window->setPalette(pal);
    window->setAutoFillBackground(true);
}

void whiteLabels(std::initializer_list<QLabel*> labels) {
    for (QLabel* label : labels) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(pal);
    }
}

void styleSaveHint(QLabel* hint) {
    QPalette pal = hint->palette();
    pal.setColor(QPalette::WindowText, QColor(255, 214, 102));
    hint->setPalette(pal);
    hint->setTextFormat(Qt::PlainText);
}

void centerOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    frame.moveCenter(available.center());
    // A window taller or wider than the screen keeps its title bar on it.
    frame.moveTopLeft(
        QPoint(std::max(frame.left(), available.left()), std::max(frame.top(), available.top())));
    window->move(frame.topLeft());
}

void styleMetroButton(TMetroButton* button, QStyle::StandardPixmap picture) {
    QFont font = button->font();
    font.setPixelSize(13);
    button->setFont(font);
    QPalette pal = button->palette();
    pal.setColor(QPalette::ButtonText, Qt::white);
    button->setPalette(pal);
    button->setIcon(button->style()->standardIcon(picture));
    button->setIconSize(QSize(40, 40));
}
