/*
 * Regroups a flat list of yearly results by coin and draws it as a stacked bar chart. A coin
 * yields two bar sets, gains and losses, holding one value per year. The yearly sums across coins
 * are gathered in the same pass and set the vertical range. The axes are then built and tied to
 * the series, and the finished chart is handed to a view that belongs to the given parent.
 */
#include "taxchart.h"

#include "app/colors.h"
#include "settings/config.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <map>

namespace {

// Greens for gains and reds for losses, one shade per coin.
QColor shade(bool gain, size_t index) {
    // The index wraps around: with four shades, the fifth coin (index 4) gets the first shade
    // again.
    static const QColor gains[] = {QColor(92, 184, 92), QColor(140, 214, 120), QColor(58, 140, 90),
                                   QColor(180, 230, 150)};
    static const QColor losses[] = {QColor(217, 83, 79), QColor(240, 140, 110), QColor(170, 60, 80),
                                    QColor(250, 180, 150)};
    return gain ? gains[index % std::size(gains)] : losses[index % std::size(losses)];
}

} // namespace

QChartView* createTaxChart(const std::vector<TTaxYearCoin>& history, QWidget* parent) {
    const TConfig& config = getConfig();
    // An empty history leaves both years at 0. The loop that fills the year labels tests for this,
    // as it would otherwise write a category "0".
    int first = history.empty() ? 0 : history.front().year;
    int last = first;
    // The ordered map puts coins in the order of their symbols, which fixes both the stacking
    // order and the shade a coin gets. A second row for the same coin and year replaces the first;
    // it is not added.
    std::map<QString, std::map<int, std::pair<double, double>>> byCoin;
    for (const TTaxYearCoin& yc : history) {
        first = std::min(first, yc.year);
        last = std::max(last, yc.year);
        byCoin[yc.symbol][yc.year] = {yc.gains, yc.losses};
    }
    QStringList years;
    for (int y = first; y <= last && !history.empty(); ++y) {
        years << QString::number(y);
    }

    auto* series = new QStackedBarSeries;
    double top = 0;
    double bottom = 0;
    std::map<int, std::pair<double, double>> totals;
    size_t index = 0;
    for (const auto& [symbol, amounts] : byCoin) {
        auto* gains = new QBarSet(QCoreApplication::translate("TaxChart", "%1 gains").arg(symbol));
        auto* losses = new QBarSet(QCoreApplication::translate("TaxChart", "%1 losses").arg(symbol));
        // Bar sets match the categories by position, so a year without a row for this coin still
        // needs a 0. Skipping it would move later bars under the wrong year.
        for (int y = first; y <= last; ++y) {
            const auto found = amounts.find(y);
            const double g = found == amounts.end() ? 0 : found->second.first;
            const double l = found == amounts.end() ? 0 : found->second.second;
            gains->append(g);
            losses->append(l);
            totals[y].first += g;
            totals[y].second += l;
        }
        for (auto* set : {gains, losses}) {
            set->setColor(shade(set == gains, index));
            set->setBorderColor(toQColor(config.colorBackground()));
            set->setLabelColor(Qt::white);
            series->append(set);
        }
        ++index;
    }
    // Losses are expected as negative amounts: bottom starts at 0 and moves only for a total below
    // it.
    for (const auto& [y, t] : totals) {
        top = std::max(top, t.first);
        bottom = std::min(bottom, t.second);
    }

    auto* chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(QCoreApplication::translate("TaxChart", "Gains and losses per year and coin"));
    chart->setTitleBrush(Qt::white);
    chart->setBackgroundBrush(toQColor(config.colorBackground()));
    chart->setPlotAreaBackgroundBrush(toQColor(config.colorAlternate()));
    chart->setPlotAreaBackgroundVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setLabelColor(Qt::white);
    chart->setAnimationOptions(QChart::NoAnimation);

    auto* axisX = new QBarCategoryAxis;
    axisX->append(years);
    auto* axisY = new QValueAxis;
    // Gains of 300 and losses of -100 give a margin of 20 and a range from -120 to 320, which the
    // nice numbers then round. The minimum of 1 keeps the range from being empty when there are no
    // amounts.
    const double margin = std::max(1.0, (top - bottom) * 0.05);
    axisY->setRange(bottom < 0 ? bottom - margin : 0, top + margin);
    axisY->setLabelFormat(QStringLiteral("%.0f"));
    axisY->applyNiceNumbers();
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(axisX), static_cast<QAbstractAxis*>(axisY)}) {
        axis->setLabelsColor(Qt::white);
        axis->setGridLineColor(toQColor(config.colorFixed()));
        axis->setLinePenColor(toQColor(config.colorFixed()));
    }
    // An axis can be attached to a series once both are in the chart, so addSeries and addAxis
    // have to come first.
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisX);
    series->attachAxis(axisY);

    // The view takes ownership of the chart, and with it the series, bar sets and axes.
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QStringLiteral("chartTaxes"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setBackgroundBrush(toQColor(config.colorBackground()));
    return view;
}
