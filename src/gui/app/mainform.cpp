#include "mainform.h"
#include "ui_mainform.h"

#include "app/services.h"
#include "colors.h"
#include "settings/config.h"

#include <QPalette>

Tmainform::Tmainform(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::Tmainform>()) {
    ui->setupUi(this);
    FormCreate();
}

Tmainform::~Tmainform() = default;

void Tmainform::FormCreate() {
    selectedMoveRow = -1;
    formatColors();
    openServices(QStringLiteral("myfile.sql3"));
}

void Tmainform::formatColors() {
    const TConfig& config = getConfig();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(config.colorBackground()));
    setPalette(pal);
    setAutoFillBackground(true);
}

void Tmainform::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void Tmainform::FormShow() {}
