#include "fsettings.h"
#include "ui_fsettings.h"

#include "app/book.h"
#include "app/focusmark.h"
#include "app/guard.h"
#include "app/language.h"
#include "app/messageboxes.h"
#include "dialogs/catalogstyle.h"
#include "dialogs/importexchange.h"
#include "settings/backups.h"
#include "settings/cleardata.h"
#include "settings/config.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

// The common beginning of the three export files, in the current directory.
const QString exportPrefix = QStringLiteral("saved");

QString counted(int n, const char* one, const char* many) {
    return QCoreApplication::translate("TfSettings", n == 1 ? one : many).arg(QString::number(n));
}

// "25 coins, 3 wallets and 1 movement"
QString countsText(const TDataCounts& counts) {
    return TfSettings::tr("%1, %2 and %3", "the counts of coins, wallets and movements")
        .arg(counted(counts.coins, QT_TRANSLATE_NOOP("TfSettings", "%1 coin"),
                     QT_TRANSLATE_NOOP("TfSettings", "%1 coins")),
             counted(counts.wallets, QT_TRANSLATE_NOOP("TfSettings", "%1 wallet"),
                     QT_TRANSLATE_NOOP("TfSettings", "%1 wallets")),
             counted(counts.movements, QT_TRANSLATE_NOOP("TfSettings", "%1 movement"),
                     QT_TRANSLATE_NOOP("TfSettings", "%1 movements")));
}

// "saved_cryp.exp, saved_wall.exp and saved_movs.exp in /home/user"
QString filesText() {
    return TfSettings::tr("%1, %2 and %3 in %4", "the three export files and their folder")
        .arg(exportPrefix + QStringLiteral("_cryp.exp"), exportPrefix + QStringLiteral("_wall.exp"),
             exportPrefix + QStringLiteral("_movs.exp"), QDir::toNativeSeparators(QDir::currentPath()));
}

void tell(QWidget* parent, const QString& title, const QString& text) {
    askUser(parent, {QMessageBox::Information, title, text, QMessageBox::Ok});
}

} // namespace

TfSettings::TfSettings(TBook& book, QWidget* parent)
    : QDialog(parent), book_(book), ui(std::make_unique<Ui::TfSettings>()) {
    ui->setupUi(this);
    setFixedSize(size());
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    applyWindowColor(this, 4927270);
    for (QWidget* button : {ui->SpeedButton1, ui->SpeedButton2, ui->SpeedButton3}) {
        markKeyboardFocus(button);
    }
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TfSettings::exportClick);
    connect(ui->SpeedButton2, &QToolButton::clicked, this, &TfSettings::importClick);
    connect(ui->SpeedButton3, &QToolButton::clicked, this, &TfSettings::clearClick);

    // --- Import from an exchange: a fourth button beside the three of the design. ---
    {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("btnImportExchange"));
        button->setGeometry(368, 8, 113, 41);
        button->setText(tr("Import from\nan exchange"));
        button->setToolTip(tr("Import from an exchange"));
        auto* restore = new QToolButton(this);
        restore->setObjectName(QStringLiteral("btnRestoreBackup"));
        restore->setGeometry(488, 8, 113, 41);
        restore->setText(tr("Restore\nbackup..."));
        restore->setToolTip(
            tr("Restore backup... (the copies made before a clear or an import, and once a day)"));
        connect(restore, &QToolButton::clicked, this, &TfSettings::restoreClick);
        setFixedSize(610, height());
        connect(button, &QToolButton::clicked, this,
                [this] { guarded(this, [this] { showImportExchangeWindow(book_, this); }); });
    }

    // --- The interface's language, kept in the configuration for the next start. ---
    whiteLabels({ui->labelLanguage, ui->labelLanguageNote});
    ui->comboLanguage->addItem(tr("The system's"), QString());
    ui->comboLanguage->addItem(QStringLiteral("Español"), QStringLiteral("es"));
    ui->comboLanguage->addItem(QStringLiteral("English"), QStringLiteral("en"));
    languageAtOpening_ = configuredLanguage();
    showLanguage(languageAtOpening_);
    connect(ui->comboLanguage, &QComboBox::activated, this, &TfSettings::languageChosen);
}

TfSettings::~TfSettings() = default;

void TfSettings::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centerOnScreen(this);
}

// "Export Data": every coin, wallet and movement is written, so the counts of the tables
// are what the files hold.
void TfSettings::exportClick() {
    guarded(this, [this] {
        book_.exportFiles(exportPrefix);
        tell(this, ui->SpeedButton1->text(),
             tr("Exported %1 to %2.").arg(countsText(countData(book_.db())), filesText()));
    });
}

// "Import data": it replaces everything, so it asks first.
void TfSettings::importClick() {
    guarded(this, [this] {
        if (!confirmAction(this, ui->SpeedButton2->text(),
                           tr("Import data replaces the %1 stored now with the content of %2.\n\n"
                              "Import the files?")
                               .arg(countsText(countData(book_.db())), filesText()))) {
            return;
        }
        // The import checks all three files before it changes anything and runs in one
        // transaction with its replay, so a failure leaves the data as it was; its message names
        // file and line.
        book_.importFiles(exportPrefix);
        tell(this, ui->SpeedButton2->text(),
             tr("Imported %1 from %2.").arg(countsText(countData(book_.db())), filesText()));
    });
}

// "Clear database": it asks first and says what goes, and how to get it back.
void TfSettings::clearClick() {
    guarded(this, [this] {
        if (!confirmAction(
                this, ui->SpeedButton3->text(),
                tr("Clear database removes the %1 stored; the catalog of coins stays empty. A backup is made "
                   "first, and Undo in the main window (Ctrl+Z) brings everything back.\n\nClear the "
                   "database?")
                    .arg(countsText(countData(book_.db()))))) {
            return;
        }
        book_.clear();
    });
}

std::function<QString(QWidget*, const QString&)> TfSettings::chooseBackup = [](QWidget* parent,
                                                                               const QString& folder) {
    return QFileDialog::getOpenFileName(parent, TfSettings::tr("Restore backup"), folder,
                                        TfSettings::tr("Tallvex databases (*.sql3)"));
};

// "Restore backup...": the data of a copy replaces what is stored now, which is kept in a
// backup of its own and in the journal.
void TfSettings::restoreClick() {
    guarded(this, [this] {
        const QString file = chooseBackup(this, backupFolder(book_.db().fileName()));
        if (file.isEmpty()) {
            return;
        }
        checkBackup(file); // a damaged copy is refused before the question
        if (!confirmAction(
                this, tr("Restore backup"),
                tr("Restore backup replaces the %1 stored now with those of \"%2\". The current state is "
                   "kept in a backup first, and Undo brings it back.\n\nRestore the backup?")
                    .arg(countsText(countData(book_.db())), QFileInfo(file).fileName()))) {
            return;
        }
        book_.restoreBackup(file);
        tell(this, tr("Restore backup"),
             tr("Restored %1 from \"%2\".")
                 .arg(countsText(countData(book_.db())), QFileInfo(file).fileName()));
    });
}

QString TfSettings::configuredLanguage() {
    // a value the program does not know follows the system, as at start
    const std::optional<TLanguage> language = languageNamed(getConfig().language());
    if (!language) {
        return QString();
    }
    return *language == TLanguage::Spanish ? QStringLiteral("es") : QStringLiteral("en");
}

void TfSettings::showLanguage(const QString& code) {
    ui->comboLanguage->setCurrentIndex(std::max(0, ui->comboLanguage->findData(code)));
    // the window's texts are those of the language the program started in
    ui->labelLanguageNote->setVisible(code != languageAtOpening_);
}

// "Language": the choice is written at once; the program speaks it from its next start.
void TfSettings::languageChosen() {
    const QString code = ui->comboLanguage->currentData().toString();
    guarded(this, [&] { setConfigValue(QStringLiteral("language"), code); });
    // a choice that could not be written is not shown as made
    showLanguage(configuredLanguage());
}

void showSettingsWindow(TBook& book, QWidget* parent) {
    TfSettings window(book, parent);
    window.exec();
}
