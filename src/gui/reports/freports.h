#pragma once

#include "reports/report.h"

#include <QDialog>
#include <QUrl>

#include <functional>
#include <memory>

namespace Ui {
class TfReports;
}

// The report window: the period, the parts of the report, and "Screen", which replays the
// movements, writes "report.html" (defaultReportPath), says where, and opens it in the browser.
class TfReports final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfReports)
public:
    explicit TfReports(QWidget* parent = nullptr);
    ~TfReports() override;

    // The report the controls ask for.
    TReportOptions options() const;

    // Opens a file with the desktop's default program (QDesktopServices::openUrl); tests put
    // a recorder here so that no browser starts.
    static std::function<bool(const QUrl&)> openUrl;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void BitBtn1Click();
    void chkShowAcountsClick();
    void showReportPath(const QString& path);

    std::unique_ptr<Ui::TfReports> ui;
    bool producing_ = false;
};

// Creates the report window, shows it modally and frees it when it closes.
void showReportWindow(QWidget* parent);
