#pragma once

#include "prices/providers.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <set>

namespace Ui {
class TfValueChart;
}
class QChart;
class QChartView;
class TBook;
class TPriceService;
struct TBookChange;

// "Value over time": the market value of the holdings per day against their book value, for
// one wallet or all of them. Shows what is stored at once and asks the books' price service for
// the daily closes it lacks, redrawing as they arrive and as the books announce new prices or
// changed holdings.
class TfValueChart final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfValueChart)
public:
    // Without a price service (book.priceService()) only the stored closes are shown.
    explicit TfValueChart(TBook& book, QWidget* parent = nullptr);
    ~TfValueChart() override;

    // The wallet shown; an empty key for all of them.
    void selectWallet(const QString& walletPk);
    QChart* chart() const;

private:
    void walletChoiceChange();
    void bookChanged(const TBookChange& change);
    // Draws the chart from the stored history and closes; asks for the missing closes once.
    void redraw();

    std::unique_ptr<Ui::TfValueChart> ui;
    TBook& book_;
    QPointer<TPriceService> prices_;
    QChartView* view_;
    std::set<std::tuple<QString, QString, int, int>> asked_;
    int fillsUnderWay_ = 0;
};

// Creates the window for the wallet (empty: all wallets), shows it modally and frees it.
void showValueChartWindow(TBook& book, QWidget* parent, const QString& walletPk);
