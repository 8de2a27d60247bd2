#include "taxsection.h"

#include "app/datetime.h"
#include "app/format.h"
#include "report.h"
#include "settings/config.h"
#include "storage/stores.h"
#include "tax/taxview.h"

namespace {

QString cell(const QString& content) {
    return QStringLiteral("<td>") + content + QStringLiteral("</td>");
}

QString headerRow(const QStringList& titles, const char* rowClass) {
    QString row = QStringLiteral("<tr class=\"%1\">").arg(QLatin1String(rowClass));
    for (const QString& title : titles) {
        row += cell(title);
    }
    return row + QStringLiteral("</tr>");
}

QString scopeText(TTaxScope scope) {
    return scope == TTaxScope::Global ? QStringLiteral("one FIFO queue per coin across all wallets")
                                      : QStringLiteral("one FIFO queue per wallet");
}

QString feesText(TTaxFees fees) {
    return fees == TTaxFees::Leave ? QStringLiteral("network fees leave the books at their cost")
                                   : QStringLiteral("network fees are disposals at the last price");
}

// "Sale", "Swap", "Payment", "Network fee".
QString disposalKind(const TTaxDisposal& d) {
    QString words = taxDisposalKindWords(d);
    words[0] = words[0].toUpper();
    return words;
}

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
          << headerRow({QStringLiteral("Date"), QStringLiteral("Kind"), QStringLiteral("Coin"),
                        QStringLiteral("Wallet"), QStringLiteral("Quantity"),
                        QStringLiteral("Acquisition value"), QStringLiteral("Transmission value"),
                        QStringLiteral("Gain or loss"), QStringLiteral("Per-wallet profit"),
                        QStringLiteral("Difference")},
                       "tableheader");
    bool second = true;
    for (const TTaxDisposal& d : y.disposals) {
        QString row = second ? QStringLiteral("<tr class=\"tableline2\">")
                             : QStringLiteral("<tr class=\"tableline1\">");
        second = !second;
        row += cell(dateText(d.datetime)) + cell(disposalKind(d)) + cell(htmlText(d.symbol)) +
               cell(htmlText(d.wallet)) + cell(formatAmount(d.units)) + cell(euros(d.acqValue)) +
               cell(euros(d.transmValue)) + cell(euros(d.gain)) +
               cell(d.hasWalletLine ? euros(d.walletProfit) : none) +
               cell(d.hasWalletLine ? euros(d.diff) : none);
        lines << row + QStringLiteral("</tr>");
    }
    lines << QStringLiteral("</table>");

    // The entries of the return: one per coin and type of consideration.
    lines << QStringLiteral("<table>")
          << headerRow({QStringLiteral("Coin (Modelo 100, F2)"), QStringLiteral("Consideration"),
                        QStringLiteral("Disposals"), QStringLiteral("Transmission value"),
                        QStringLiteral("Acquisition value"), QStringLiteral("Gain or loss")},
                       "tablesubheader");
    for (const TTaxEntry& e : y.entries) {
        lines << QStringLiteral("<tr class=\"tableline1\">") + cell(htmlText(e.symbol)) +
                     cell(taxConsiderationWords(e.consideration)) + cell(QString::number(e.rows)) +
                     cell(euros(e.transmValue)) + cell(euros(e.acqValue)) + cell(euros(e.net)) +
                     QStringLiteral("</tr>");
    }
    lines << QStringLiteral("</table>");

    if (!y.incomes.empty()) {
        lines << QStringLiteral("<table>")
              << headerRow({QStringLiteral("Income in coins"), QStringLiteral("Coin"),
                            QStringLiteral("Wallet"), QStringLiteral("Quantity"), QStringLiteral("Value"),
                            QStringLiteral("Base")},
                           "tablesubheader");
        TRowClass rowClass;
        for (const TTaxIncome& i : y.incomes) {
            lines << rowClass.next() + cell(dateText(i.datetime)) + cell(htmlText(i.symbol)) +
                         cell(htmlText(i.wallet)) + cell(formatAmount(i.units)) + cell(euros(i.value)) +
                         cell(i.base == TTaxIncomeBase::Savings ? QStringLiteral("savings (capital income)")
                                                                : QStringLiteral("general")) +
                         QStringLiteral("</tr>");
        }
        lines << QStringLiteral("</table>");
    }

    const TSavingsYear& s = y.savings;
    const auto total = [](const QString& name, const QString& value) {
        return QStringLiteral("<tr><td>") + name + QStringLiteral("</td><td>") + value +
               QStringLiteral("</td></tr>");
    };
    lines << QStringLiteral(
                 "<table style=\"width : 500px\"><tr class=\"sumatory\"><td width=300>Estimated tax on "
                 "the savings base \u2014 estimate, not a tax return</td><td width=200>&nbsp</td></tr>")
          << total(QStringLiteral("Net gain or loss of crypto-assets"), euros(y.totals.net))
          << total(QStringLiteral("Other gains and losses"), euros(s.otherGains))
          << total(QStringLiteral("Income in coins (savings base)"), euros(s.incomeSavings))
          << total(QStringLiteral("Net capital income"), euros(s.otherIncome))
          << total(QStringLiteral("Earlier losses used"), euros(s.priorLossesUsed))
          << total(QStringLiteral("Offset against income (limit %1 %)").arg(s.crossLimit),
                   euros(s.offsetVsIncome))
          << total(QStringLiteral("Savings base"), euros(s.base))
          << total(QStringLiteral("Tax estimate (%1)").arg(scaleText(s.scale)),
                   s.scale ? euros(s.tax) : QStringLiteral("n/a"))
          << total(QStringLiteral("Losses pending for later years"), euros(s.pendingTotal()))
          << total(QStringLiteral("Negative capital income pending for later years"),
                   euros(s.incomePendingTotal()))
          << total(QStringLiteral("Income in coins for the general base (not in the estimate)"),
                   euros(y.incomeGeneral))
          << total(QStringLiteral("Modelo 721"), htmlText(y.m721.result))
          << total(QStringLiteral("Modelo 721 last filed"),
                   y.m721.lastFiled
                       ? QStringLiteral("%1: %2").arg(*y.m721.lastFiledYear).arg(euros(*y.m721.lastFiled))
                       : none)
          << total(QStringLiteral("Value at 31 December (wealth tax)"),
                   euros(y.wealth.value) +
                       (y.wealth.coinsWithoutPrice > 0
                            ? QStringLiteral(", %1 coin(s) without a price").arg(y.wealth.coinsWithoutPrice)
                            : QString()))
          << QStringLiteral("</table>");

    if (!y.custodianCoins.empty()) {
        lines << QStringLiteral("<table>")
              << headerRow({QStringLiteral("Custodian (Modelo 721)"), QStringLiteral("Tax id"),
                            QStringLiteral("Country"), QStringLiteral("Address"), QStringLiteral("Coin"),
                            QStringLiteral("Quantity at 31 December"), QStringLiteral("Value")},
                           "tablesubheader");
        TRowClass rowClass;
        for (const TTaxCustodianCoin& c : y.custodianCoins) {
            const auto found = settings.custodians.find(c.custodian);
            const TTaxCustodian details =
                found == settings.custodians.end() ? TTaxCustodian{} : found->second;
            lines << rowClass.next() + cell(htmlText(c.custodian)) + cell(htmlText(details.taxId)) +
                         cell(htmlText(details.country)) + cell(htmlText(details.address)) +
                         cell(htmlText(c.symbol)) + cell(formatAmount(c.units)) +
                         cell(c.value ? euros(*c.value) : none) + QStringLiteral("</tr>");
        }
        lines << QStringLiteral("</table>");
    }

    if (!y.warnings.empty()) {
        lines << QStringLiteral("<ul>");
        for (const TTaxWarning& w : y.warnings) {
            const QString where = w.ofMovement
                                      ? dateText(w.datetime) + QStringLiteral(", movement %1: ").arg(w.moveId)
                                      : QString();
            lines << QStringLiteral("<li>") + where + htmlText(w.code) + QStringLiteral(": ") +
                         htmlText(w.text) + QStringLiteral("</li>");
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
    lines << QStringLiteral("<h1>Spanish tax view (estimate)</h1>")
          << QStringLiteral(
                 "<p>An estimate to prepare the income tax return (IRPF, common territory), not a tax "
                 "return: %1, purchase and sale commissions inside the values; %2. Check every figure "
                 "before filing.</p>")
                 .arg(scopeText(settings.scope), feesText(settings.fees));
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
