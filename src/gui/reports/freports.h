#pragma once

#include "reports/report.h"

#include <QDialog>
#include <QUrl>

#include <functional>
#include <memory>

class TBook;

namespace Ui {
class TfReports;
}

// The report window: the period (the current year to begin with), the parts of the report,
// and "Screen", which has the book write "report.html" into the data folder (defaultReportPath),
// says where, and opens it in the browser.
class TfReports final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfReports)
public:
    explicit TfReports(TBook& book, QWidget* parent = nullptr);
    ~TfReports() override;

    // The report the controls ask for.
    TReportOptions options() const;

    // Opens a file with the desktop's default program (openWithDesktop); tests put a recorder
    // here so that no browser starts.
    static std::function<bool(const QUrl&)> openUrl;
    // The desktop's browser, through xdg-open where there is one: false when nothing could be
    // started; a failure xdg-open reports later is shown in a message box.
    static bool openWithDesktop(const QUrl& url);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    // "Screen" (BitBtn1 of the design).
    void screenClick();
    void chkShowAcountsClick();
    void showReportPath(const QString& path);

    TBook& book_;
    std::unique_ptr<Ui::TfReports> ui;
    bool producing_ = false;
};

// Creates the report window, shows it modally and frees it when it closes.
void showReportWindow(TBook& book, QWidget* parent);
