#pragma once

#include <QString>

class TMovement;

// The texts of the history lines the replay writes.
QString buyDescription(const TMovement& m);
QString feeDescription(const TMovement& m);
QString sendDescription(const TMovement& m);
QString inputDescription(const TMovement& m);
// The fee is followed by two blanks before the currency sign.
QString sellDescription(const TMovement& m, double soldValue, double profit);

// True when a stored history line speaks of money in the currency that is not the configured
// one (the configuration changed since the last replay): a replay writes them all again.
bool historyInOtherCurrency();
