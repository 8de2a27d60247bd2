#pragma once

#include <QString>

#include <vector>

// A figure inside a sentence of the tax view: a text as it is, or a number or a date. The TSV
// writes the numbers and dates in its own fixed forms; a Spanish interface shows them in
// Spanish forms.
struct TTaxFigure {
    enum class Kind { Text, Units, Money, GroupedMoney, Date };
    Kind kind = Kind::Text;
    QString text;     // Text
    double value = 0; // the others; a Date holds a day count

    static TTaxFigure of(const QString& text);
    static TTaxFigure of(int number);
    static TTaxFigure units(double x);        // formatAmount: "0.50"
    static TTaxFigure money(double x);        // as the TSV's money: "1234.50"
    static TTaxFigure groupedMoney(double x); // "1,234.50"
    static TTaxFigure date(double dayCount);  // "2024-01-10"
};

// A sentence of the tax view with its figures apart, so that the TSV gets it in English and
// the windows and documents in the interface's language. Its source is an English text marked
// with QT_TRANSLATE_NOOP in context "TaxView", where %1, %2 ... stand for the figures in order
// (one placeholder may appear more than once).
struct TTaxSentence {
    const char* source = nullptr;
    std::vector<TTaxFigure> figures;

    // The English source with the figures in the TSV's forms.
    QString english() const;
    // In the interface's language: translated, with Spanish number and date forms when the
    // interface is Spanish; in English the same text as english().
    QString shown() const;
};
