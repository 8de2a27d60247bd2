#pragma once

#include <QDialog>

#include <memory>

class TBook;

namespace Ui {
class TfSettings;
}

// Exports the coins, wallets and movements to "saved_*.exp" in the current directory,
// imports them back, or empties the three tables, each through one operation of the book.
class TfSettings final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfSettings)
public:
    explicit TfSettings(TBook& book, QWidget* parent = nullptr);
    ~TfSettings() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The three buttons of the design (SpeedButton1, 2 and 3).
    void exportClick();
    void importClick();
    void clearClick();

    TBook& book_;
    std::unique_ptr<Ui::TfSettings> ui;
};

// Creates the settings window, shows it modally and frees it.
void showSettingsWindow(TBook& book, QWidget* parent);
