#include "taxtexts.h"

#include "app/format.h"
#include "settings/config.h"

QString taxMoneyText(double x) {
    return formatLocalMoney(x) + currencySymbol();
}

QString taxMovedReasonWords(const TTaxMovedRow& row) {
    switch (row.reasonKind) {
    case TTaxMoveReason::NetworkFee:
        return QStringLiteral("network fee, left at its cost");
    case TTaxMoveReason::ToUnregistered:
        return QStringLiteral("to \"%1\", not a registered wallet: off the books with its cost")
            .arg(row.reasonKey);
    case TTaxMoveReason::ToOtherCoin:
        return QStringLiteral("to \"%1\", a wallet of another coin: off the books with its cost")
            .arg(row.reasonKey);
    case TTaxMoveReason::FromUnregistered:
        return QStringLiteral("from \"%1\", not a registered wallet").arg(row.reasonKey);
    case TTaxMoveReason::FromOtherCoin:
        return QStringLiteral("from \"%1\", a wallet of another coin").arg(row.reasonKey);
    }
    return row.reason;
}

QString taxIncomeBaseWords(TTaxIncomeBase base) {
    return base == TTaxIncomeBase::Savings ? QStringLiteral("savings base") : QStringLiteral("general base");
}

QString taxWealthWords(const TTaxYear& year) {
    QString text = QStringLiteral("Wealth tax: every holding with a price is worth %1 on 31 December %2")
                       .arg(taxMoneyText(year.wealth.value))
                       .arg(year.year);
    if (year.wealth.coinsWithoutPrice > 0) {
        text += QStringLiteral("; %1 coin(s) held have no 31-December price and are not in it.")
                    .arg(year.wealth.coinsWithoutPrice);
    } else {
        text += QLatin1Char('.');
    }
    return text;
}

QString taxIncomeWords(const TTaxYear& year) {
    return QStringLiteral(
               "Income in coins of %1: %2 of capital income, in the savings base with your net capital "
               "income; %3 for the general base (declare it there: it is not part of this estimate).")
        .arg(year.year)
        .arg(taxMoneyText(year.savings.incomeSavings), taxMoneyText(year.incomeGeneral));
}

std::vector<TTaxStep> taxSavingsSteps(const TTaxYear& year) {
    const TTaxCoinTotals& t = year.totals;
    const TSavingsYear& s = year.savings;
    return {
        {QStringLiteral("Disposals"), QString::number(t.rows)},
        {QStringLiteral("Transmission value"), taxMoneyText(t.transmValue)},
        {QStringLiteral("Acquisition value"), taxMoneyText(t.acqValue)},
        {QStringLiteral("Gains"), taxMoneyText(t.gains)},
        {QStringLiteral("Losses"), taxMoneyText(t.losses)},
        {QStringLiteral("Net gain or loss of crypto-assets"), taxMoneyText(t.net)},
        {QStringLiteral("Other gains and losses"), taxMoneyText(s.otherGains)},
        {QStringLiteral("Net capital income"), taxMoneyText(s.otherIncome)},
        {QStringLiteral("Capital income in coins"), taxMoneyText(s.incomeSavings)},
        {QStringLiteral("Earlier losses used"), taxMoneyText(s.priorLossesUsed)},
        {QStringLiteral("Offset against income (%1 % limit)").arg(s.crossLimit),
         taxMoneyText(s.offsetVsIncome)},
        {QStringLiteral("Savings base"), taxMoneyText(s.base)},
        {QStringLiteral("Scale of the year (%)"),
         s.scale ? scaleText(s.scale) : QStringLiteral("none known")},
        {QStringLiteral("Tax estimate"), s.scale ? taxMoneyText(s.tax) : QStringLiteral("n/a"), true},
        {QStringLiteral("Losses pending for later years"), taxMoneyText(s.pendingTotal())},
        {QStringLiteral("Negative income pending for later years"), taxMoneyText(s.incomePendingTotal())},
        {QStringLiteral("Income in coins for the general base"), taxMoneyText(year.incomeGeneral)},
    };
}

TTaxM721Words taxM721Words(const TTaxYear& year) {
    const TTaxM721& m = year.m721;
    TTaxM721Words words;
    words.text = QStringLiteral("Modelo 721 (crypto-assets kept by third parties abroad), 31 December %1: ")
                     .arg(year.year);
    words.colour = QStringLiteral("white");
    switch (m.outcome) {
    case TTaxCheckResult::NoCustodialWallet:
        words.text += QStringLiteral("no wallet is marked custodial abroad.");
        break;
    case TTaxCheckResult::PriceMissing:
        words.text += QStringLiteral("a custodial wallet's coin has no 31-December price: enter it below.");
        words.colour = QStringLiteral("#f0b429");
        break;
    case TTaxCheckResult::Above:
        words.text += QStringLiteral("%1 is above %2: the Modelo 721 is likely due.")
                          .arg(taxMoneyText(m.custodialValue.value_or(0)), taxMoneyText(m.threshold));
        words.colour = QStringLiteral("#ff968c");
        break;
    case TTaxCheckResult::Below:
        words.text += QStringLiteral("%1 is not above %2.")
                          .arg(taxMoneyText(m.custodialValue.value_or(0)), taxMoneyText(m.threshold));
        words.colour = QStringLiteral("#96e696");
        break;
    case TTaxCheckResult::DueRise:
        words.text +=
            QStringLiteral("%1 has risen by more than %2 since the filing for %3 (%4): the Modelo 721 "
                           "is due again.")
                .arg(taxMoneyText(m.custodialValue.value_or(0)), taxMoneyText(m.riseThreshold))
                .arg(m.lastFiledYear.value_or(0))
                .arg(taxMoneyText(m.lastFiled.value_or(0)));
        words.colour = QStringLiteral("#ff968c");
        break;
    case TTaxCheckResult::DueDisposed: {
        QStringList coins;
        for (const QString& c : m.disposedCoins) {
            coins << c;
        }
        words.text +=
            QStringLiteral("coins reported in the filing for %1 are held no more (%2): the Modelo 721 "
                           "is due again.")
                .arg(m.lastFiledYear.value_or(0))
                .arg(coins.join(QStringLiteral(", ")));
        words.colour = QStringLiteral("#ff968c");
        break;
    }
    case TTaxCheckResult::NotDue:
        words.text += QStringLiteral("%1 has not risen by more than %2 since the filing for %3 (%4): no new "
                                     "Modelo 721 is due.")
                          .arg(taxMoneyText(m.custodialValue.value_or(0)), taxMoneyText(m.riseThreshold))
                          .arg(m.lastFiledYear.value_or(0))
                          .arg(taxMoneyText(m.lastFiled.value_or(0)));
        words.colour = QStringLiteral("#96e696");
        break;
    }
    return words;
}
