#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class TBook;

namespace Ui {
class TfSettings;
}

// Exports the coins, wallets and movements to "saved_*.exp" in the current directory,
// imports them back, or empties the three tables, each through one operation of the book; and
// keeps the interface's language for the next start.
class TfSettings final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfSettings)
public:
    explicit TfSettings(TBook& book, QWidget* parent = nullptr);
    ~TfSettings() override;

    // Asks which backup to restore, starting in the backups folder; an empty name when the user
    // gave none. Tests answer it instead of a file dialog.
    static std::function<QString(QWidget* parent, const QString& folder)> chooseBackup;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The three buttons of the design (SpeedButton1, 2 and 3).
    void exportClick();
    void importClick();
    void clearClick();
    void restoreClick(); // "Restore backup..."
    // The "Language" choice: "" (the system's), "es" or "en", as the configuration reads.
    void languageChosen();
    static QString configuredLanguage();
    // Selects the choice of that code and says whether it differs from the one at opening.
    void showLanguage(const QString& code);

    TBook& book_;
    std::unique_ptr<Ui::TfSettings> ui;
    QString languageAtOpening_;
};

// Creates the settings window, shows it modally and frees it.
void showSettingsWindow(TBook& book, QWidget* parent);
