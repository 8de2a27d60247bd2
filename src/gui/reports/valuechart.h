#pragma once

#include "prices/providers.h"

#include <QDialog>

#include <memory>
#include <set>

namespace Ui {
class TfValueChart;
}
class QChart;
class QChartView;
class TPriceService;

// "Value over time": the market value of the holdings per day against their book value, for
// one wallet or all of them. Shows what is stored at once and asks the price service for the
// daily closes it lacks, redrawing as they arrive.
class TfValueChart final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfValueChart)
public:
    // `prices` may be null: then only the stored closes are shown.
    TfValueChart(QWidget* parent, TPriceService* prices);
    ~TfValueChart() override;

    // The wallet shown; an empty key for all of them.
    void selectWallet(const QString& walletPk);
    QChart* chart() const;

private:
    void walletChoiceChange();
    // Draws the chart from the stored history and closes; asks for the missing closes once.
    void redraw();

    std::unique_ptr<Ui::TfValueChart> ui;
    TPriceService* prices_;
    QChartView* view_;
    std::set<std::tuple<QString, QString, int, int>> asked_;
    int fillsUnderWay_ = 0;
};

// Creates the window for the wallet (empty: all wallets), shows it modally and frees it.
void showValueChartWindow(QWidget* parent, TPriceService* prices, const QString& walletPk);
