#pragma once

#include <QStringList>

struct TReportOptions;
class TStores;

// The section "Spanish tax view (estimate)": one block per calendar year of the report's
// period, computed with the tax settings kept in the database. The report writes it after the
// totals table when its "Taxes to pay" box is checked.
void WriteTaxSection(TStores& stores, QStringList& lines, const TReportOptions& options);
