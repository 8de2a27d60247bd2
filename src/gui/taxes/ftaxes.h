#pragma once

#include "tax/taxview.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TfTaxes;
}
class QLineEdit;
class QModelIndex;
class QTableWidgetItem;
class TBook;
struct TBookChange;
class TTaxGridModel;

// The window "Taxes (Spain)": the gains to declare with one first-in-first-out queue per coin
// across all wallets, beside the per-wallet results, for one calendar year. The user's
// amounts, custodial marks and 31-December prices are kept in the book as they are entered.
// The view is computed again whenever the book announces a change of the movements, wallets,
// coins or tax settings, whoever made it. An estimate, never a tax return.
class TfTaxes final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfTaxes)
public:
    explicit TfTaxes(TBook& book, QWidget* parent = nullptr);
    ~TfTaxes() override;

    // The year on show and what the view computed for it.
    int year() const { return shown_.year; }
    const TTaxYear& shownYear() const { return shown_; }
    // True when a movement was saved from one of this window's dialogs.
    bool movementsChanged() const { return movementsChanged_; }

    // Handlers, named after their control and event.
    void cmbYearChange();
    void cmbScopeChange();
    void cmbFeesChange();
    void amountEditingFinished(QLineEdit* edit);
    void btnCopyTsvClick();
    void btnCopyCoinsClick();
    // "Save as PDF": the year on show as a document for the filer's adviser.
    void btnSavePdfClick();
    void gridHoldingsItemChanged(QTableWidgetItem* item);
    void gridPricesItemChanged(QTableWidgetItem* item);
    // The custodian chosen for a wallet on the holdings grid.
    void cmbCustodianChange(const QString& key, const QString& name);
    void gridCustodiansItemChanged(QTableWidgetItem* item);
    void btnAddCustodianClick();
    void btnRemoveCustodianClick();
    void gridFilingsItemChanged(QTableWidgetItem* item);
    void btnAddFilingClick();
    void btnRemoveFilingClick();
    // Opens the movement of a warning or a sale in its edit dialog; the book announces a saved
    // change, and the view follows.
    void openMovement(int moveId);

    // Asks where to save the PDF, offering `suggested`; empty when the user cancels. Tests
    // answer it themselves.
    static std::function<QString(QWidget* parent, const QString& suggested)> choosePdfFile;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupControls();
    void connectHandlers();
    void bookChanged(const TBookChange& change);
    // The years of the records up to the current one; `keep` stays chosen when it is among
    // them, otherwise the last year whose return is due.
    void fillYears(std::optional<int> keep = std::nullopt);
    // Computes the view for the chosen year and options and fills every control.
    void recompute();
    void fillOptions();
    void fillSales();
    void fitSalesColumns();
    void fillMoved();
    void fillHoldings();
    void fillSettingsLists();
    void fillEntries();
    void fillIncome();
    void fillWarnings();
    void fillEstimate();
    void fillChart();
    // Hands the settings to the book, which announces them.
    void saveSettings();
    // The coins' symbols on the year's holdings, lots and prices.
    QStringList priceSymbols() const;

    TBook& book_;
    std::unique_ptr<Ui::TfTaxes> ui;
    TTaxGridModel* salesModel_ = nullptr;
    TTaxGridModel* movedModel_ = nullptr;
    TTaxGridModel* warningsModel_ = nullptr;
    TTaxGridModel* incomeModel_ = nullptr;
    TTaxSettings settings_;
    TTaxYear shown_;
    std::vector<TTaxYearCoin> history_;
    bool filling_ = false;
    bool movementsChanged_ = false;
};

// Creates the window, shows it modally and frees it. What it changes the book announces.
void showTaxWindow(TBook& book, QWidget* parent);
