#pragma once

#include "tax/taxview.h"

#include <vector>

class QChartView;
class QWidget;

// Bars of the gains (up) and losses (down) of every year, stacked per coin, in the program's
// colours. Years without disposals between the first and the last show empty.
QChartView* createTaxChart(const std::vector<TTaxYearCoin>& history, QWidget* parent);
