#pragma once

#include "tax/taxview.h"

#include <QString>

#include <vector>

// The words and figures of the tax view as the window and the adviser's document show them, in
// the interface's language: money grouped with the user's separators and currency, reasons and
// outcomes in sentences.

// Money grouped, with the locale's separators and the currency: "-1.136,01 €".
QString taxMoneyText(double x);
// The acquisition dates of a disposal (TTaxDisposal::acqDates) as the interface writes them:
// as they are in English, day first and "none" in words in Spanish.
QString taxAcquiredWords(const QString& dates);
// Why units left or entered the books, in words.
QString taxMovedReasonWords(const TTaxMovedRow& row);
// "savings base", "general base".
QString taxIncomeBaseWords(TTaxIncomeBase base);
// The value on 31 December for the wealth tax, in a sentence.
QString taxWealthWords(const TTaxYear& year);
// What the incomes in coins of the year bring to each base, in a sentence.
QString taxIncomeWords(const TTaxYear& year);

// One step of the savings base: its name, its figure, and whether it is the estimate itself.
struct TTaxStep {
    QString name;
    QString value;
    bool estimate = false;
};
// The figures of the year from the disposals to the estimate and the losses left pending.
std::vector<TTaxStep> taxSavingsSteps(const TTaxYear& year);

// The Modelo 721 check of the year in a sentence, and the colour that marks its outcome
// (white, amber for a missing price, red when it is likely due, green below).
struct TTaxM721Words {
    QString text;
    QString colour;
};
TTaxM721Words taxM721Words(const TTaxYear& year);
