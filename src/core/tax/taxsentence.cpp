#include "taxsentence.h"

#include "app/datetime.h"
#include "app/format.h"
#include "app/language.h"

#include <QCoreApplication>

namespace {

QString englishFigure(const TTaxFigure& f) {
    switch (f.kind) {
    case TTaxFigure::Kind::Text:
        return f.text;
    case TTaxFigure::Kind::Units:
        return formatAmount(f.value);
    case TTaxFigure::Kind::Money: {
        static const TNumberPattern pattern = TNumberPattern::parse(QStringLiteral("0.00"));
        return formatNumber(f.value, pattern, QLatin1Char('.'), QLatin1Char(','));
    }
    case TTaxFigure::Kind::GroupedMoney: {
        static const TNumberPattern pattern = TNumberPattern::parse(QStringLiteral("###,##0.00"));
        return formatNumber(f.value, pattern, QLatin1Char('.'), QLatin1Char(','));
    }
    case TTaxFigure::Kind::Date:
        return dayCountToDateTime(f.value).date().toString(Qt::ISODate);
    }
    return f.text;
}

// The Spanish interface writes numbers with the decimal comma and dates day first.
QString spanishFigure(const TTaxFigure& f) {
    switch (f.kind) {
    case TTaxFigure::Kind::Units:
        return formatShownAmount(f.value);
    case TTaxFigure::Kind::Money:
    case TTaxFigure::Kind::GroupedMoney:
        return formatLocalMoney(f.value);
    case TTaxFigure::Kind::Date:
        return dayCountToDateTime(f.value).date().toString(QStringLiteral("dd/MM/yyyy"));
    case TTaxFigure::Kind::Text:
        break;
    }
    return englishFigure(f);
}

// Replaces every %1 ... %9 of `text` by its figure in one pass, so that a figure that holds
// "%2" is never filled in turn.
template <typename TWrite>
QString fill(const QString& text, const std::vector<TTaxFigure>& figures, const TWrite& write) {
    QString out;
    out.reserve(text.size() + 16 * static_cast<qsizetype>(figures.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('%') && i + 1 < text.size()) {
            const int n = text.at(i + 1).digitValue();
            if (n >= 1 && static_cast<size_t>(n) <= figures.size()) {
                out += write(figures[static_cast<size_t>(n - 1)]);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

TTaxFigure TTaxFigure::of(const QString& text) {
    return {Kind::Text, text, 0};
}

TTaxFigure TTaxFigure::of(int number) {
    return {Kind::Text, QString::number(number), 0};
}

TTaxFigure TTaxFigure::units(double x) {
    return {Kind::Units, QString(), x};
}

TTaxFigure TTaxFigure::money(double x) {
    return {Kind::Money, QString(), x};
}

TTaxFigure TTaxFigure::groupedMoney(double x) {
    return {Kind::GroupedMoney, QString(), x};
}

TTaxFigure TTaxFigure::date(double dayCount) {
    return {Kind::Date, QString(), dayCount};
}

QString TTaxSentence::english() const {
    if (source == nullptr) {
        return {};
    }
    return fill(QString::fromUtf8(source), figures, englishFigure);
}

QString TTaxSentence::shown() const {
    if (source == nullptr) {
        return {};
    }
    if (interfaceLanguage() != TLanguage::Spanish) {
        return english();
    }
    return fill(QCoreApplication::translate("TaxView", source), figures, spanishFigure);
}
