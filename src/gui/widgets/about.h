#pragma once

#include <QDialog>
#include <QHash>

#include <memory>

class QLabel;
class TQRCode;

namespace Ui {
class TfAbout;
}

// The about box: what the program is for, a request for donations and the three donation
// addresses, each as text and as a QR code. Clicking an address copies it.
class TfAbout final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfAbout)
public:
    // Reads the donation addresses from the configuration.
    explicit TfAbout(QWidget* parent = nullptr);
    ~TfAbout() override;

    // What an address label reads while its setting is empty.
    static QString notConfiguredText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows one address (or the placeholder) on its label and QR code; the label stays
    // within the columns [columnLeft, columnRight).
    void showAddress(QLabel* label, TQRCode* code, const QString& address, int columnLeft, int columnRight);
    // An address label (Label6 and its kin of the design): a click copies the address; the
    // pointer over it shows a hand.
    void addressClick(QLabel* sender);
    void addressMouseEnter();
    void addressMouseLeave();

    std::unique_ptr<Ui::TfAbout> ui;
    // The configured address behind each address label; empty while not configured.
    QHash<const QObject*, QString> addresses_;
};

// Creates the about box, shows it modally (centred on the screen) and frees it.
void showAboutBox(QWidget* parent);
