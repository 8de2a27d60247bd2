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
    QStringList out = {
        QStringLiteral("#TAX\tyear\tscope\tfees"),
        QStringLiteral(
            "#SALE\tdatetime\tmove_id\tcoin\twallet\tunits\tacq_value\tacq_fees\ttransm_value\tsale_fee\t"
            "gain\tacq_dates\twallet_profit\tdiff\tdiff_lots\tdiff_buy_fees\tdiff_sale_fee"),
        QStringLiteral(
            "#FEE\tdatetime\tmove_id\tcoin\twallet\tunits\tacq_value\tacq_fees\ttransm_value\tsale_fee\t"
            "gain\tacq_dates\twallet_profit\tdiff\tdiff_lots\tdiff_buy_fees\tdiff_sale_fee"),
        QStringLiteral("#LEFT\tdatetime\tmove_id\tcoin\twallet\tunits\tcost\treason"),
        QStringLiteral("#IN\tdatetime\tmove_id\tcoin\twallet\tunits\tcost\tzero_cost_units\treason"),
        QStringLiteral("#COIN\tyear\tcoin\trows\tunits\tacq_value\ttransm_value\tgains\tlosses\tnet"),
        QStringLiteral("#YEAR\tyear\trows\tacq_value\ttransm_value\tgains\tlosses\tnet_crypto\tother_gains\t"
                       "other_income\tprior_losses_used\toffset_vs_income\tsavings_base\ttax_estimate\t"
                       "losses_pending\tscale"),
        QStringLiteral("#CARRY\tyear\torigin_year\tpending\tlast_year_usable"),
        QStringLiteral("#HOLD\tyear\tcoin\twallet\tunits\tcustodial\tvalue"),
        QStringLiteral("#POOL\tyear\tcoin\tunits\tacq_value\toff_book_units"),
        QStringLiteral("#M721\tyear\tcustodial_value\tthreshold\tresult"),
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

    row({QStringLiteral("TAX"), year, scopeName(y.scope), feesName(y.fees)});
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
    for (const TTaxCoinTotals& c : y.coins) {
        row({QStringLiteral("COIN"), year, c.symbol, QString::number(c.rows), formatAmount(c.units),
             taxMoney(c.acqValue), taxMoney(c.transmValue), taxMoney(c.gains), taxMoney(c.losses),
             taxMoney(c.net)});
    }
    const TSavingsYear& s = y.savings;
    row({QStringLiteral("YEAR"), year, QString::number(y.totals.rows), taxMoney(y.totals.acqValue),
         taxMoney(y.totals.transmValue), taxMoney(y.totals.gains), taxMoney(y.totals.losses),
         taxMoney(y.totals.net), taxMoney(s.otherGains), taxMoney(s.otherIncome), taxMoney(s.priorLossesUsed),
         taxMoney(s.offsetVsIncome), taxMoney(s.base), s.scale ? taxMoney(s.tax) : QStringLiteral("n/a"),
         taxMoney(s.pendingTotal()), scaleText(s.scale)});
    for (const TPendingLoss& loss : s.pendingAfter) {
        row({QStringLiteral("CARRY"), year, QString::number(loss.originYear), taxMoney(loss.amount),
             QString::number(loss.lastYear())});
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
    row({QStringLiteral("M721"), year, y.m721.custodialValue ? taxMoney(*y.m721.custodialValue) : none,
         taxMoney(y.m721.threshold), y.m721.result});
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
