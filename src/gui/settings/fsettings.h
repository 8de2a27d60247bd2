#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfSettings;
}

// Exports the coins, wallets and movements to "saved_*.exp" in the current directory,
// imports them back, or empties the three tables.
class TfSettings final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfSettings)
public:
    explicit TfSettings(QWidget* parent = nullptr);
    ~TfSettings() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

    std::unique_ptr<Ui::TfSettings> ui;
};

// Creates the settings window, shows it modally and frees it.
void showSettingsWindow(QWidget* parent);
