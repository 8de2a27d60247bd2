#include "taxsection.h"

#include "app/datetime.h"
#include "app/format.h"
#include "report.h"
#include "settings/config.h"
#include "storage/stores.h"
#include "tax/taxview.h"

#include <QCoreApplication>

#include <array>

namespace {

QString cell(const QString& content) {
    return QStringLiteral("<td>") + content + QStringLiteral("</td>");
}

// A text of the section in the interface's language, ready for the page.
QString words(const char* source) {
    return htmlText(QCoreApplication::translate("TaxReport", source));
}

// A heading row; the titles' sources are marked with QT_TRANSLATE_NOOP("TaxReport", ...).
QString headerRow(std::initializer_list<const char*> titles, const char* rowClass) {
    QString row = QStringLiteral("<tr class=\"%1\">").arg(QLatin1String(rowClass));
    for (const char* title : titles) {
        row += cell(words(title));
    }
    return row + QStringLiteral("</tr>");
}

QString scopeText(TTaxScope scope) {
    return scope == TTaxScope::Global
               ? words(QT_TRANSLATE_NOOP("TaxReport", "one FIFO queue per coin across all wallets"))
               : words(QT_TRANSLATE_NOOP("TaxReport", "one FIFO queue per wallet"));
}

QString feesText(TTaxFees fees) {
    return fees == TTaxFees::Leave
               ? words(QT_TRANSLATE_NOOP("TaxReport", "network fees leave the books at their cost"))
               : words(QT_TRANSLATE_NOOP("TaxReport", "network fees are disposals at the last price"));
}

// "Sale", "Swap", "Payment", "Network fee", looked up once for all the rows.
class TKindWords {
public:
    TKindWords() {
        for (size_t i = 0; i < words_.size(); ++i) {
            TTaxDisposal d;
            d.fee = i == feeIndex;
            d.consideration = static_cast<TTaxConsideration>(d.fee ? 0 : i);
            QString kind = taxDisposalKindWords(d);
            if (!kind.isEmpty()) {
                kind[0] = kind[0].toUpper();
            }
            words_[i] = htmlText(kind);
        }
    }
    const QString& operator()(const TTaxDisposal& d) const {
        return words_[d.fee ? feeIndex : static_cast<size_t>(d.consideration)];
    }

private:
    static constexpr size_t feeIndex = 3; // after the three considerations
    std::array<QString, 4> words_;
};

// Alternating row classes, as the report's other tables have them.
class TRowClass {
public:
    QString next() {
        second_ = !second_;
        return second_ ? QStringLiteral("<tr class=\"tableline1\">")
                       : QStringLiteral("<tr class=\"tableline2\">");
    }

private:
    bool second_ = true;
};

void writeYear(QStringList& lines, const TTaxYear& y, const TTaxSettings& settings, const QString& money,
               const TDateTimeFormatter& dateText) {
    const auto euros = [&money](double x) { return formatLocalMoney(x) + money; };
    const QString none = QStringLiteral("-");
    lines << QStringLiteral("<h2>%1</h2>").arg(y.year);

    lines << QStringLiteral("<table>")
          << headerRow({QT_TRANSLATE_NOOP("TaxReport", "Date"), QT_TRANSLATE_NOOP("TaxReport", "Kind"),
                        QT_TRANSLATE_NOOP("TaxReport", "Coin"), QT_TRANSLATE_NOOP("TaxReport", "Wallet"),
                        QT_TRANSLATE_NOOP("TaxReport", "Quantity"),
                        QT_TRANSLATE_NOOP("TaxReport", "Acquisition value"),
                        QT_TRANSLATE_NOOP("TaxReport", "Transmission value"),
                        QT_TRANSLATE_NOOP("TaxReport", "Gain or loss"),
                        QT_TRANSLATE_NOOP("TaxReport", "Per-wallet profit"),
                        QT_TRANSLATE_NOOP("TaxReport", "Difference")},
                       "tableheader");
    const TKindWords kindWords;
    bool second = true;
    for (const TTaxDisposal& d : y.disposals) {
        QString row = second ? QStringLiteral("<tr class=\"tableline2\">")
                             : QStringLiteral("<tr class=\"tableline1\">");
        second = !second;
        row += cell(dateText(d.datetime)) + cell(kindWords(d)) + cell(htmlText(d.symbol)) +
               cell(htmlText(d.wallet)) + cell(formatShownAmount(d.units)) + cell(euros(d.acqValue)) +
               cell(euros(d.transmValue)) + cell(euros(d.gain)) +
               cell(d.hasWalletLine ? euros(d.walletProfit) : none) +
               cell(d.hasWalletLine ? euros(d.diff) : none);
        lines << row + QStringLiteral("</tr>");
    }
    lines << QStringLiteral("</table>");

    // The entries of the return: one per coin and type of consideration.
    lines << QStringLiteral("<table>")
          << headerRow({QT_TRANSLATE_NOOP("TaxReport", "Coin (Modelo 100, F2)"),
                        QT_TRANSLATE_NOOP("TaxReport", "Consideration"),
                        QT_TRANSLATE_NOOP("TaxReport", "Disposals"),
                        QT_TRANSLATE_NOOP("TaxReport", "Transmission value"),
                        QT_TRANSLATE_NOOP("TaxReport", "Acquisition value"),
                        QT_TRANSLATE_NOOP("TaxReport", "Gain or loss")},
                       "tablesubheader");
    for (const TTaxEntry& e : y.entries) {
        lines << QStringLiteral("<tr class=\"tableline1\">") + cell(htmlText(e.symbol)) +
                     cell(htmlText(taxConsiderationWords(e.consideration))) + cell(QString::number(e.rows)) +
                     cell(euros(e.transmValue)) + cell(euros(e.acqValue)) + cell(euros(e.net)) +
                     QStringLiteral("</tr>");
    }
    lines << QStringLiteral("</table>");

    if (!y.incomes.empty()) {
        lines << QStringLiteral("<table>")
              << headerRow({QT_TRANSLATE_NOOP("TaxReport", "Income in coins"),
                            QT_TRANSLATE_NOOP("TaxReport", "Coin"), QT_TRANSLATE_NOOP("TaxReport", "Wallet"),
                            QT_TRANSLATE_NOOP("TaxReport", "Quantity"),
                            QT_TRANSLATE_NOOP("TaxReport", "Value"), QT_TRANSLATE_NOOP("TaxReport", "Base")},
                           "tablesubheader");
        const QString savings = words(QT_TRANSLATE_NOOP("TaxReport", "savings (capital income)"));
        const QString general = words(QT_TRANSLATE_NOOP("TaxReport", "general"));
        TRowClass rowClass;
        for (const TTaxIncome& i : y.incomes) {
            lines << rowClass.next() + cell(dateText(i.datetime)) + cell(htmlText(i.symbol)) +
                         cell(htmlText(i.wallet)) + cell(formatShownAmount(i.units)) + cell(euros(i.value)) +
                         cell(i.base == TTaxIncomeBase::Savings ? savings : general) +
                         QStringLiteral("</tr>");
        }
        lines << QStringLiteral("</table>");
    }

    const TSavingsYear& s = y.savings;
    const auto total = [](const QString& name, const QString& value) {
        return QStringLiteral("<tr><td>") + name + QStringLiteral("</td><td>") + value +
               QStringLiteral("</td></tr>");
    };
    const QString notAvailable = words(QT_TRANSLATE_NOOP("TaxReport", "n/a"));
    const QString scale = s.scale ? scaleText(s.scale) : words(QT_TRANSLATE_NOOP("TaxReport", "none"));
    lines << QStringLiteral("<table style=\"width : 500px\"><tr class=\"sumatory\"><td width=300>") +
                 words(QT_TRANSLATE_NOOP(
                     "TaxReport", "Estimated tax on the savings base \u2014 estimate, not a tax return")) +
                 QStringLiteral("</td><td width=200>&nbsp</td></tr>")
          << total(words(QT_TRANSLATE_NOOP("TaxReport", "Net gain or loss of crypto-assets")),
                   euros(y.totals.net))
          << total(words(QT_TRANSLATE_NOOP("TaxReport", "Other gains and losses")), euros(s.otherGains))
          << total(words(QT_TRANSLATE_NOOP("TaxReport", "Income in coins (savings base)")),
                   euros(s.incomeSavings))
          << total(words(QT_TRANSLATE_NOOP("TaxReport", "Net capital income")), euros(s.otherIncome))
          << total(words(QT_TRANSLATE_NOOP("TaxReport", "Earlier losses used")), euros(s.priorLossesUsed))
          << total(words(QT_TRANSLATE_NOOP("TaxReport", "Offset against income (limit %1 %)"))
                       .arg(QString::number(s.crossLimit)),
                   euros(s.offsetVsIncome))
          << total(words(QT_TRANSLATE_NOOP("TaxReport", "Savings base")), euros(s.base))
          << total(words(QT_TRANSLATE_NOOP("TaxReport", "Tax estimate (%1)")).arg(scale),
                   s.scale ? euros(s.tax) : notAvailable)
          << total(words(QT_TRANSLATE_NOOP("TaxReport", "Losses pending for later years")),
                   euros(s.pendingTotal()))
          << total(words(QT_TRANSLATE_NOOP("TaxReport", "Negative capital income pending for later years")),
                   euros(s.incomePendingTotal()))
          << total(words(QT_TRANSLATE_NOOP("TaxReport",
                                           "Income in coins for the general base (not in the estimate)")),
                   euros(y.incomeGeneral))
          << total(words(QT_TRANSLATE_NOOP("TaxReport", "Modelo 721")),
                   htmlText(taxCheckResultWords(y.m721.outcome)))
          << total(words(QT_TRANSLATE_NOOP("TaxReport", "Modelo 721 last filed")),
                   y.m721.lastFiled
                       ? QStringLiteral("%1: %2").arg(QString::number(y.m721.lastFiledYear.value_or(0)),
                                                      euros(*y.m721.lastFiled))
                       : none)
          << total(words(QT_TRANSLATE_NOOP("TaxReport", "Value at 31 December (wealth tax)")),
                   y.wealth.coinsWithoutPrice > 0
                       ? words(QT_TRANSLATE_NOOP("TaxReport", "%1, %2 coin(s) without a price"))
                             .arg(euros(y.wealth.value), QString::number(y.wealth.coinsWithoutPrice))
                       : euros(y.wealth.value))
          << QStringLiteral("</table>");

    if (!y.custodianCoins.empty()) {
        lines << QStringLiteral("<table>")
              << headerRow({QT_TRANSLATE_NOOP("TaxReport", "Custodian (Modelo 721)"),
                            QT_TRANSLATE_NOOP("TaxReport", "Tax id"),
                            QT_TRANSLATE_NOOP("TaxReport", "Country"),
                            QT_TRANSLATE_NOOP("TaxReport", "Address"), QT_TRANSLATE_NOOP("TaxReport", "Coin"),
                            QT_TRANSLATE_NOOP("TaxReport", "Quantity at 31 December"),
                            QT_TRANSLATE_NOOP("TaxReport", "Value")},
                           "tablesubheader");
        TRowClass rowClass;
        for (const TTaxCustodianCoin& c : y.custodianCoins) {
            const auto found = settings.custodians.find(c.custodian);
            const TTaxCustodian details =
                found == settings.custodians.end() ? TTaxCustodian{} : found->second;
            lines << rowClass.next() + cell(htmlText(c.custodian)) + cell(htmlText(details.taxId)) +
                         cell(htmlText(details.country)) + cell(htmlText(details.address)) +
                         cell(htmlText(c.symbol)) + cell(formatShownAmount(c.units)) +
                         cell(c.value ? euros(*c.value) : none) + QStringLiteral("</tr>");
        }
        lines << QStringLiteral("</table>");
    }

    if (!y.warnings.empty()) {
        const QString ofMovement = words(QT_TRANSLATE_NOOP("TaxReport", "%1, movement %2: %3: %4"));
        lines << QStringLiteral("<ul>");
        for (const TTaxWarning& w : y.warnings) {
            const QString code = htmlText(w.code);
            const QString text = htmlText(taxWarningText(w));
            lines << QStringLiteral("<li>") +
                         (w.ofMovement
                              ? ofMovement.arg(dateText(w.datetime), QString::number(w.moveId), code, text)
                              : code + QStringLiteral(": ") + text) +
                         QStringLiteral("</li>");
        }
        lines << QStringLiteral("</ul>");
    }
}

} // namespace

void WriteTaxSection(TStores& stores, QStringList& lines, const TReportOptions& options) {
    const TTaxSettings settings = loadTaxSettings(stores.connector);
    std::vector<int> years;
    for (int year = options.from.year(); year <= options.to.year() && options.from <= options.to; ++year) {
        years.push_back(year);
    }
    lines << QStringLiteral("<h1>") + words(QT_TRANSLATE_NOOP("TaxReport", "Spanish tax view (estimate)")) +
                 QStringLiteral("</h1>")
          << QStringLiteral("<p>") +
                 words(QT_TRANSLATE_NOOP(
                           "TaxReport",
                           "An estimate to prepare the income tax return (IRPF, common territory), not a "
                           "tax return: %1, purchase and sale commissions inside the values; %2. Check "
                           "every figure before filing."))
                     .arg(scopeText(settings.scope), feesText(settings.fees)) +
                 QStringLiteral("</p>");
    if (years.empty()) {
        return;
    }
    const TTaxView view = computeTaxView(stores, settings, years);
    const QString money = QLatin1Char(' ') + currencySymbol();
    const TDateTimeFormatter dateText;
    for (const TTaxYear& y : view.years) {
        writeYear(lines, y, settings, money, dateText);
    }
}
