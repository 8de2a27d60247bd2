#pragma once

#include <QString>

#include <string>
#include <string_view>

class TDatabaseConnector;
class TMovement;

// The texts of the history lines the replay writes, appended to UTF-8 text as it stores them;
// `currency` is the UTF-8 of currencySymbol(), `destination` and `origin` that of the
// movement's keys. The fee of a sale is followed by two blanks before the currency sign.
void appendBuyDescription(std::string& out, const TMovement& m, std::string_view currency);
void appendFeeDescription(std::string& out, const TMovement& m);
void appendSendDescription(std::string& out, const TMovement& m, std::string_view destination);
void appendInputDescription(std::string& out, const TMovement& m, std::string_view origin);
// A sale, a swap's given leg or a payment: they differ in the first word only.
void appendDisposalDescription(std::string& out, const TMovement& m, double soldValue, double profit,
                               std::string_view currency);
// An income in coins, with the base it belongs to.
void appendIncomeDescription(std::string& out, const TMovement& m, std::string_view currency);

// A stored history text as the windows and the report show it: in the interface's language,
// its money in the locale's form (formatLocalMoney, more decimals kept where the text has
// them) and its amounts as formatShownAmount writes them; keys as stored. A text the replay
// did not write comes back unchanged.
QString historyDescriptionText(const QString& stored);

// True when a stored history line speaks of money in the currency that is not the configured
// one (the configuration changed since the last replay): a replay writes them all again.
bool historyInOtherCurrency(TDatabaseConnector& db);
