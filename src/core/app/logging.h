#pragma once

#include <QLoggingCategory>

// One category per area, so that a user or a test can turn on what it needs:
// QT_LOGGING_RULES="tallvex.prices.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcStorage)
Q_DECLARE_LOGGING_CATEGORY(lcPrices)
Q_DECLARE_LOGGING_CATEGORY(lcImport)
