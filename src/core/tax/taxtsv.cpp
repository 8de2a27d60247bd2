#include "taxview.h"

#include "app/datetime.h"
#include "app/format.h"

// The output of "tallvex-cli tax", which "Copy as TSV" puts on the clipboard too, and the
// lines of "Copy coins".

namespace {

QString isoDateTime(double dayCount) {
    return dayCountToDateTime(dayCount).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

QStringList taxTsvLines(const TTaxYear& y) {
    const QString tab = QStringLiteral("\t");
    const QString disposalColumns = QStringLiteral(
        "\tdatetime\tmove_id\tcoin\twallet\tunits\tacq_value\tacq_fees\ttransm_value\tsale_fee\tgain\t"
        "acq_dates\twallet_profit\tdiff\tdiff_lots\tdiff_buy_fees\tdiff_sale_fee\tconsideration");
    QStringList out = {
        QStringLiteral("#TAX\tyear\tscope\tfees\tversion"),
        QStringLiteral("#SALE") + disposalColumns,
        QStringLiteral("#FEE") + disposalColumns,
        QStringLiteral("#LEFT\tdatetime\tmove_id\tcoin\twallet\tunits\tcost\treason"),
        QStringLiteral("#IN\tdatetime\tmove_id\tcoin\twallet\tunits\tcost\tzero_cost_units\treason"),
        QStringLiteral("#INCOME\tdatetime\tmove_id\tcoin\twallet\tunits\tvalue\tbase"),
        QStringLiteral(
            "#ENTRY\tyear\tcoin\tconsideration\trows\ttransm_value\tacq_value\tgains\tlosses\tnet"),
        QStringLiteral("#COIN\tyear\tcoin\trows\tunits\tacq_value\ttransm_value\tgains\tlosses\tnet"),
        QStringLiteral("#YEAR\tyear\trows\tacq_value\ttransm_value\tgains\tlosses\tnet_crypto\tother_gains\t"
                       "income_savings\tother_income\tprior_losses_used\toffset_vs_income\tsavings_base\t"
                       "tax_estimate\tlosses_pending\tincome_pending\tcross_limit\tscale\tincome_general"),
        QStringLiteral("#CARRY\tyear\torigin_year\tkind\tpending\tlast_year_usable"),
        QStringLiteral("#HOLD\tyear\tcoin\twallet\tunits\tcustodial\tvalue"),
        QStringLiteral("#POOL\tyear\tcoin\tunits\tacq_value\toff_book_units"),
        QStringLiteral("#M721C\tyear\tcustodian\tcoin\tunits\tvalue"),
        QStringLiteral("#M721\tyear\tcustodial_value\tthreshold\tlast_filed\tresult"),
        QStringLiteral("#WEALTH\tyear\tvalue\tcoins_without_price"),
        QStringLiteral("#WARN\tdatetime\tmove_id\tcode\ttext"),
    };
    const QString year = QString::number(y.year);
    const auto row = [&out, &tab](const QStringList& fields) {
        QStringList cleaned;
        cleaned.reserve(fields.size());
        for (const QString& f : fields) {
            cleaned << tsvField(f);
        }
        out << cleaned.join(tab);
    };
    const QString none = QStringLiteral("-");

    row({QStringLiteral("TAX"), year, scopeName(y.scope), feesName(y.fees), QString::number(taxTsvVersion)});
    for (const TTaxDisposal& d : y.disposals) {
        QStringList f = {d.fee ? QStringLiteral("FEE") : QStringLiteral("SALE"),
                         isoDateTime(d.datetime),
                         QString::number(d.moveId),
                         d.symbol,
                         d.wallet,
                         formatAmount(d.units),
                         taxMoney(d.acqValue),
                         taxMoney(d.acqFees),
                         taxMoney(d.transmValue),
                         taxMoney(d.saleFee),
                         taxMoney(d.gain),
                         d.acqDates};
        if (d.hasWalletLine) {
            f << taxMoney(d.walletProfit) << taxMoney(d.diff) << taxMoney(d.diffLots)
              << taxMoney(d.diffBuyFees) << taxMoney(d.diffSaleFee);
        } else {
            f << none << none << none << none << none;
        }
        f << considerationLetter(d.consideration);
        row(f);
    }
    for (const TTaxMovedRow& r : y.left) {
        row({QStringLiteral("LEFT"), isoDateTime(r.datetime), QString::number(r.moveId), r.symbol, r.wallet,
             formatAmount(r.units), taxMoney(r.cost), r.reason});
    }
    for (const TTaxMovedRow& r : y.in) {
        row({QStringLiteral("IN"), isoDateTime(r.datetime), QString::number(r.moveId), r.symbol, r.wallet,
             formatAmount(r.units), taxMoney(r.cost), formatAmount(r.zeroCostUnits), r.reason});
    }
    for (const TTaxIncome& i : y.incomes) {
        row({QStringLiteral("INCOME"), isoDateTime(i.datetime), QString::number(i.moveId), i.symbol, i.wallet,
             formatAmount(i.units), taxMoney(i.value), incomeBaseName(i.base)});
    }
    for (const TTaxEntry& e : y.entries) {
        row({QStringLiteral("ENTRY"), year, e.symbol, considerationLetter(e.consideration),
             QString::number(e.rows), taxMoney(e.transmValue), taxMoney(e.acqValue), taxMoney(e.gains),
             taxMoney(e.losses), taxMoney(e.net)});
    }
    for (const TTaxCoinTotals& c : y.coins) {
        row({QStringLiteral("COIN"), year, c.symbol, QString::number(c.rows), formatAmount(c.units),
             taxMoney(c.acqValue), taxMoney(c.transmValue), taxMoney(c.gains), taxMoney(c.losses),
             taxMoney(c.net)});
    }
    const TSavingsYear& s = y.savings;
    row({QStringLiteral("YEAR"),
         year,
         QString::number(y.totals.rows),
         taxMoney(y.totals.acqValue),
         taxMoney(y.totals.transmValue),
         taxMoney(y.totals.gains),
         taxMoney(y.totals.losses),
         taxMoney(y.totals.net),
         taxMoney(s.otherGains),
         taxMoney(s.incomeSavings),
         taxMoney(s.otherIncome),
         taxMoney(s.priorLossesUsed),
         taxMoney(s.offsetVsIncome),
         taxMoney(s.base),
         s.scale ? taxMoney(s.tax) : QStringLiteral("n/a"),
         taxMoney(s.pendingTotal()),
         taxMoney(s.incomePendingTotal()),
         QString::number(s.crossLimit),
         scaleText(s.scale),
         taxMoney(y.incomeGeneral)});
    for (const auto& [kind, pending] : {std::pair{QStringLiteral("losses"), &s.pendingAfter},
                                        std::pair{QStringLiteral("income"), &s.incomePendingAfter}}) {
        for (const TPendingLoss& loss : *pending) {
            row({QStringLiteral("CARRY"), year, QString::number(loss.originYear), kind, taxMoney(loss.amount),
                 QString::number(loss.lastYear())});
        }
    }
    for (const TTaxHolding& h : y.holdings) {
        row({QStringLiteral("HOLD"), year, h.symbol, h.wallet, formatAmount(h.units),
             h.custodial ? QStringLiteral("yes") : QStringLiteral("no"),
             h.value ? taxMoney(*h.value) : none});
    }
    for (const TTaxPool& p : y.pools) {
        row({QStringLiteral("POOL"), year, p.symbol, formatAmount(p.units), taxMoney(p.cost),
             formatAmount(p.parked)});
    }
    for (const TTaxCustodianCoin& c : y.custodianCoins) {
        row({QStringLiteral("M721C"), year, c.custodian, c.symbol, formatAmount(c.units),
             c.value ? taxMoney(*c.value) : none});
    }
    row({QStringLiteral("M721"), year, y.m721.custodialValue ? taxMoney(*y.m721.custodialValue) : none,
         taxMoney(y.m721.threshold), y.m721.lastFiled ? taxMoney(*y.m721.lastFiled) : none, y.m721.result});
    row({QStringLiteral("WEALTH"), year, taxMoney(y.wealth.value),
         QString::number(y.wealth.coinsWithoutPrice)});
    for (const TTaxWarning& w : y.warnings) {
        row({QStringLiteral("WARN"), w.ofMovement ? isoDateTime(w.datetime) : none,
             w.ofMovement ? QString::number(w.moveId) : none, w.code, w.text});
    }
    return out;
}

QString taxTsv(const TTaxYear& year) {
    QString text;
    for (const QString& line : taxTsvLines(year)) {
        text += line;
        text += QLatin1Char('\n');
    }
    return text;
}

QString taxCoinsTsv(const TTaxYear& year) {
    // The locale's decimal point and no grouping, as the forms of the return take money.
    const auto money = [](double x) { return formatLocal(x, QStringLiteral("##0.00")); };
    QString text = QStringLiteral("Coin\tTransmission value\tAcquisition value\tGain or loss\n");
    for (const TTaxCoinTotals& c : year.coins) {
        text += tsvField(c.symbol) + QLatin1Char('\t') + money(c.transmValue) + QLatin1Char('\t') +
                money(c.acqValue) + QLatin1Char('\t') + money(c.net) + QLatin1Char('\n');
    }
    return text;
}
