#pragma once

#include "tax/taxview.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfTaxes;
}
class QLineEdit;
class QModelIndex;
class QTableWidgetItem;
class TTaxGridModel;

// The window "Taxes (Spain)": the gains to declare with one first-in-first-out queue per coin
// across all wallets, beside the per-wallet results, for one calendar year. The user's
// amounts, custodial marks and 31-December prices are kept in the database as they are
// entered; every change computes the view again. An estimate, never a tax return.
class TfTaxes final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfTaxes)
public:
    explicit TfTaxes(QWidget* parent = nullptr);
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
    void gridHoldingsItemChanged(QTableWidgetItem* item);
    void gridPricesItemChanged(QTableWidgetItem* item);
    // Opens the movement of a warning or a sale in its edit dialog; a saved change replays the
    // movements and computes the view again.
    void openMovement(int moveId);

private:
    void setupControls();
    void connectHandlers();
    void fillYears();
    // Computes the view for the chosen year and options and fills every control.
    void recompute();
    void fillOptions();
    void fillSales();
    void fillMoved();
    void fillHoldings();
    void fillWarnings();
    void fillEstimate();
    void fillChart();
    void saveSettings();
    // The coins' symbols on the year's holdings, lots and prices.
    QStringList priceSymbols() const;

    std::unique_ptr<Ui::TfTaxes> ui;
    TTaxGridModel* salesModel_ = nullptr;
    TTaxGridModel* movedModel_ = nullptr;
    TTaxGridModel* warningsModel_ = nullptr;
    TTaxSettings settings_;
    TTaxYear shown_;
    std::vector<TTaxYearCoin> history_;
    bool filling_ = false;
    bool movementsChanged_ = false;
};

// Creates the window, shows it modally and frees it. Returns true when a movement was changed
// from it, so that the caller refreshes its own views.
bool showTaxWindow(QWidget* parent);
