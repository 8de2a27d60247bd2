#pragma once

#include "importers/importer.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TfImportExchange;
}
class TBook;
class TImportRowsModel;
struct TBookChange;

// "Import from an exchange": the user picks the history files an exchange let them download;
// the window shows the format found in each, what every row becomes and its status, lets the
// user keep each coin in one of their wallets, type the value of trades that need one and say
// where each deposit from outside came from ("Where did it come from?", or a double click on
// its row), and
// "Import N movements" has the book store the new rows and replay in one transaction. What the
// window shows follows what the book announces.
class TfImportExchange final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfImportExchange)
public:
    explicit TfImportExchange(TBook& book, QWidget* parent = nullptr);
    ~TfImportExchange() override;

    // Reads the files and shows their rows; a file that cannot be read is refused with its
    // name and line, and what was shown before stays.
    void setFiles(const QStringList& files);
    const TImportPreview& preview() const { return preview_; }
    // The movements stored while the window was open.
    int importedMovements() const { return imported_; }

    // Asks the user for the files; tests answer it instead.
    static std::function<QStringList(QWidget*)> chooseFiles;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btnChooseFilesClick();
    void cmbFormatChange();
    void btnImportClick();
    void walletChange(int row);
    void valueTyped(const QString& key, double value);
    // "Where did it come from?"
    void btnDepositOriginClick();
    void gridRowsDblClick(const QModelIndex& index);
    // Asks where the coins of a deposit from outside came from and previews with the answer.
    void chooseDepositOrigin(int row);
    void bookChanged(const TBookChange& change);
    // Builds the preview again from the files read and the user's choices.
    void refreshPreview();
    // The counts under the rows.
    void showTotals();
    // The line counting the deposits from outside still bought at cost 0, and its button.
    void showOutside();
    void fillFiles();
    void fillWallets();

    TBook& book_;
    std::unique_ptr<Ui::TfImportExchange> ui;
    TImportRowsModel* model_ = nullptr;
    QStringList files_;
    TImportBatch batch_;
    TImportOptions options_;
    TImportPreview preview_;
    int imported_ = 0;
};

// Shows the window modally and frees it; returns the number of movements it stored.
int showImportExchangeWindow(TBook& book, QWidget* parent);
