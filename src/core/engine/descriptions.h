#pragma once

#include <QString>

#include <string>
#include <string_view>

class TDatabaseConnector;
class TMovement;

// The texts of the history lines the replay writes.
QString buyDescription(const TMovement& m);
QString feeDescription(const TMovement& m);
QString sendDescription(const TMovement& m);
QString inputDescription(const TMovement& m);
// The fee is followed by two blanks before the currency sign.
QString sellDescription(const TMovement& m, double soldValue, double profit);

// The same texts appended to UTF-8 text, as the replay stores them; `currency` is the UTF-8 of
// currencySymbol(), `destination` and `origin` that of the movement's keys.
void appendBuyDescription(std::string& out, const TMovement& m, std::string_view currency);
void appendFeeDescription(std::string& out, const TMovement& m);
void appendSendDescription(std::string& out, const TMovement& m, std::string_view destination);
void appendInputDescription(std::string& out, const TMovement& m, std::string_view origin);
void appendSellDescription(std::string& out, const TMovement& m, double soldValue, double profit,
                           std::string_view currency);

// True when a stored history line speaks of money in the currency that is not the configured
// one (the configuration changed since the last replay): a replay writes them all again.
bool historyInOtherCurrency(TDatabaseConnector& db);
