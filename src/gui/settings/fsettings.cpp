#include "fsettings.h"
#include "ui_fsettings.h"

#include "app/guard.h"
#include "dialogs/catalogstyle.h"
#include "dialogs/importexchange.h"
#include "settings/cleardata.h"
#include "settings/exchange.h"

namespace {

// The common beginning of the three export files, in the current directory.
const QString exportPrefix = QStringLiteral("saved");

} // namespace

TfSettings::TfSettings(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfSettings>()) {
    ui->setupUi(this);
    setFixedSize(size());
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    applyWindowColor(this, 4927270);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TfSettings::SpeedButton1Click);
    connect(ui->SpeedButton2, &QToolButton::clicked, this, &TfSettings::SpeedButton2Click);
    connect(ui->SpeedButton3, &QToolButton::clicked, this, &TfSettings::SpeedButton3Click);

    // --- Import from an exchange: a fourth button beside the three of the design. ---
    {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("btnImportExchange"));
        button->setGeometry(368, 8, 113, 41);
        button->setText(QStringLiteral("Import from\nan exchange"));
        button->setToolTip(QStringLiteral("Import from an exchange"));
        setFixedSize(490, height());
        connect(button, &QToolButton::clicked, this,
                [this] { guarded(this, [this] { showImportExchangeWindow(this); }); });
    }
}

TfSettings::~TfSettings() = default;

void TfSettings::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centerOnScreen(this);
}

// "Export Data"
void TfSettings::SpeedButton1Click() {
    guarded(this, [] { ExportData(exportPrefix); });
}

// "Import data"
void TfSettings::SpeedButton2Click() {
    // The import checks all three files before it changes anything and runs in one
    // transaction, so a failure leaves the data as it was; its message names file and line.
    guarded(this, [] { ImportData(exportPrefix); });
}

// "Clear database": at once, without asking.
void TfSettings::SpeedButton3Click() {
    guarded(this, [] { ClearData(); });
}

void showSettingsWindow(QWidget* parent) {
    TfSettings window(parent);
    window.exec();
}
