#include "freports.h"

#include "ui_freports.h"

#include "app/book.h"
#include "app/colors.h"
#include "app/datetime.h"
#include "app/errors.h"
#include "app/guard.h"
#include "settings/config.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QShowEvent>
#include <QStandardPaths>

std::function<bool(const QUrl&)> TfReports::openUrl = &TfReports::openWithDesktop;

bool TfReports::openWithDesktop(const QUrl& url) {
#ifdef Q_OS_LINUX
    // QDesktopServices starts xdg-open without waiting for it, and xdg-open ends at once with
    // an error when no browser takes the file: it is run here so that its failure is seen.
    // It may also stay as long as the browser it started, which is well.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()) {
        auto* process = new QProcess(qApp);
        const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
        const auto fail = [path](const QString& why) {
            showError(
                nullptr,
                tr("The report was written to \"%1\", but the browser could not open it: %2").arg(path, why));
        };
        QObject::connect(
            process, &QProcess::finished, process, [process, fail](int code, QProcess::ExitStatus status) {
                // ended by a signal, as at the program's exit, it has said nothing
                if (status == QProcess::NormalExit && code != 0 && !QCoreApplication::closingDown()) {
                    const QStringList said = QString::fromLocal8Bit(process->readAllStandardError())
                                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                    fail(said.isEmpty() ? tr("xdg-open ended with code %1.").arg(code)
                                        : said.last().trimmed());
                }
                process->deleteLater();
            });
        QObject::connect(process, &QProcess::errorOccurred, process,
                         [process, fail](QProcess::ProcessError error) {
                             if (error == QProcess::FailedToStart) {
                                 fail(tr("xdg-open could not be started."));
                                 process->deleteLater();
                             }
                         });
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(opener, {path});
        return true;
    }
#endif
    return QDesktopServices::openUrl(url);
}

TfReports::TfReports(TBook& book, QWidget* parent)
    : QDialog(parent), book_(book), ui(std::make_unique<Ui::TfReports>()) {
    ui->setupUi(this);
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(size());

    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(getConfig().colorBackground()));
    setPalette(pal);
    setAutoFillBackground(true);
    for (QLabel* label : findChildren<QLabel*>()) {
        QPalette labelPalette = label->palette();
        labelPalette.setColor(QPalette::Active, QPalette::WindowText, Qt::white);
        labelPalette.setColor(QPalette::Inactive, QPalette::WindowText, Qt::white);
        labelPalette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(150, 156, 176));
        label->setPalette(labelPalette);
    }

    if (const QScreen* screen = parent != nullptr ? parent->screen() : this->screen()) {
        move(screen->availableGeometry().center() - rect().center());
    }

    connect(ui->BitBtn1, &QPushButton::clicked, this, &TfReports::screenClick);
    // The path is the user's folder, shown as it is: never markup.
    ui->lblReportPath->setTextFormat(Qt::PlainText);
    connect(ui->chkShowAcounts, &QCheckBox::toggled, this, &TfReports::chkShowAcountsClick);
}

TfReports::~TfReports() = default;

TReportOptions TfReports::options() const {
    TReportOptions options;
    options.from = ui->dt_from->date();
    options.to = ui->dt_to->date();
    options.showAcounts = ui->chkShowAcounts->isChecked();
    options.showAcountMoves = ui->chkShowAcountMoves->isChecked();
    options.showAcountsCeroBalance = ui->chkShowAcountsCeroBalance->isChecked();
    options.showTaxes = ui->CheckBox4->isChecked();
    return options;
}

void TfReports::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TfReports::FormShow() {
    guarded(this, [this]() {
        // the current year, as a return is made
        const int year = currentDateTime().date().year();
        ui->dt_from->setDate(QDate(year, 1, 1));
        ui->dt_to->setDate(QDate(year, 12, 31));
    });
}

// The two indented choices refine the balances section and mean nothing without it.
void TfReports::chkShowAcountsClick() {
    guarded(this, [this]() {
        const bool on = ui->chkShowAcounts->isChecked();
        for (QWidget* w :
             {static_cast<QWidget*>(ui->chkShowAcountMoves), static_cast<QWidget*>(ui->lblShowAcountMoves),
              static_cast<QWidget*>(ui->chkShowAcountsCeroBalance),
              static_cast<QWidget*>(ui->lblShowAcountsCeroBalance)}) {
            w->setEnabled(on);
        }
    });
}

// "Screen"
void TfReports::screenClick() {
    guarded(this, [this]() {
        // The replay repaints the window while it runs; a second press waits for the first.
        if (producing_) {
            return;
        }
        producing_ = true;
        ui->BitBtn1->setEnabled(false);
        struct TDone {
            TfReports* form;
            ~TDone() {
                form->producing_ = false;
                form->ui->BitBtn1->setEnabled(true);
            }
        } done{this};

        const QString path = defaultReportPath();
        book_.produceReport(options(), path);
        showReportPath(path);
        if (!openUrl(QUrl::fromLocalFile(path))) {
            throw TError(tr("The report was written to \"%1\", but no program could be started to open it.")
                             .arg(path));
        }
    });
}

// The report goes into the data folder: the window says where that is.
void TfReports::showReportPath(const QString& path) {
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    ui->lblReportPath->setText(ui->lblReportPath->fontMetrics().elidedText(
        tr("Written to %1").arg(shown), Qt::ElideMiddle, ui->lblReportPath->width()));
    ui->lblReportPath->setToolTip(shown);
}

void showReportWindow(TBook& book, QWidget* parent) {
    TfReports form(book, parent);
    form.exec();
}
