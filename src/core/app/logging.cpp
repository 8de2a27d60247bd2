/*
 * Defines the logging categories, each silent below info level by default.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcApp, "tallvex.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStorage, "tallvex.storage", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPrices, "tallvex.prices", QtInfoMsg)
Q_LOGGING_CATEGORY(lcImport, "tallvex.import", QtInfoMsg)
