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

// The report window: the period, the parts of the report, and "Screen", which has the book
// replay the movements and write "report.html" (defaultReportPath), says where, and opens it in
// the browser.
class TfReports final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfReports)
public:
    explicit TfReports(TBook& book, QWidget* parent = nullptr);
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
