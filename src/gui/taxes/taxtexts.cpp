#include "taxtexts.h"

#include "app/format.h"
#include "app/language.h"
#include "settings/config.h"

#include <QCoreApplication>
#include <QDate>

QString taxMoneyText(double x) {
    return formatLocalMoney(x) + currencySymbol();
}

QString taxAcquiredWords(const QString& dates) {
    if (interfaceLanguage() != TLanguage::Spanish) {
        return dates;
    }
    QStringList shown;
    for (const QString& part : dates.split(QLatin1Char(','))) {
        const QDate date = QDate::fromString(part, Qt::ISODate);
        if (date.isValid()) {
            shown << date.toString(QStringLiteral("dd/MM/yyyy"));
        } else if (part == QLatin1String("none")) {
            shown << QCoreApplication::translate("TaxTexts", "none");
        } else {
            shown << part; // "?": units no lot covered
        }
    }
    return shown.join(QLatin1Char(','));
}

QString taxMovedReasonWords(const TTaxMovedRow& row) {
    switch (row.reasonKind) {
    case TTaxMoveReason::NetworkFee:
        return QCoreApplication::translate("TaxTexts", "network fee, left at its cost");
    case TTaxMoveReason::ToUnregistered:
        return QCoreApplication::translate("TaxTexts",
                                           "to \"%1\", not a registered wallet: off the books with its cost")
            .arg(row.reasonKey);
    case TTaxMoveReason::ToOtherCoin:
        return QCoreApplication::translate("TaxTexts",
                                           "to \"%1\", a wallet of another coin: off the books with its cost")
            .arg(row.reasonKey);
    case TTaxMoveReason::FromUnregistered:
        return QCoreApplication::translate("TaxTexts", "from \"%1\", not a registered wallet")
            .arg(row.reasonKey);
    case TTaxMoveReason::FromOtherCoin:
        return QCoreApplication::translate("TaxTexts", "from \"%1\", a wallet of another coin")
            .arg(row.reasonKey);
    }
    return row.reason;
}

QString taxIncomeBaseWords(TTaxIncomeBase base) {
    return base == TTaxIncomeBase::Savings ? QCoreApplication::translate("TaxTexts", "savings base")
                                           : QCoreApplication::translate("TaxTexts", "general base");
}

QString taxWealthWords(const TTaxYear& year) {
    if (year.wealth.coinsWithoutPrice > 0) {
        return QCoreApplication::translate(
                   "TaxTexts",
                   "Wealth tax: every holding with a price is worth %1 on 31 December %2; %3 coin(s) "
                   "held have no 31-December price and are not in it.")
            .arg(taxMoneyText(year.wealth.value), QString::number(year.year),
                 QString::number(year.wealth.coinsWithoutPrice));
    }
    return QCoreApplication::translate(
               "TaxTexts", "Wealth tax: every holding with a price is worth %1 on 31 December %2.")
        .arg(taxMoneyText(year.wealth.value), QString::number(year.year));
}

QString taxIncomeWords(const TTaxYear& year) {
    return QCoreApplication::translate(
               "TaxTexts",
               "Income in coins of %1: %2 of capital income, in the savings base with your net "
               "capital income; %3 for the general base (declare it there: it is not part of this "
               "estimate).")
        .arg(QString::number(year.year), taxMoneyText(year.savings.incomeSavings),
             taxMoneyText(year.incomeGeneral));
}

std::vector<TTaxStep> taxSavingsSteps(const TTaxYear& year) {
    const TTaxCoinTotals& t = year.totals;
    const TSavingsYear& s = year.savings;
    return {
        {QCoreApplication::translate("TaxTexts", "Disposals"), QString::number(t.rows)},
        {QCoreApplication::translate("TaxTexts", "Transmission value"), taxMoneyText(t.transmValue)},
        {QCoreApplication::translate("TaxTexts", "Acquisition value"), taxMoneyText(t.acqValue)},
        {QCoreApplication::translate("TaxTexts", "Gains"), taxMoneyText(t.gains)},
        {QCoreApplication::translate("TaxTexts", "Losses"), taxMoneyText(t.losses)},
        {QCoreApplication::translate("TaxTexts", "Net gain or loss of crypto-assets"), taxMoneyText(t.net)},
        {QCoreApplication::translate("TaxTexts", "Other gains and losses"), taxMoneyText(s.otherGains)},
        {QCoreApplication::translate("TaxTexts", "Net capital income"), taxMoneyText(s.otherIncome)},
        {QCoreApplication::translate("TaxTexts", "Capital income in coins"), taxMoneyText(s.incomeSavings)},
        {QCoreApplication::translate("TaxTexts", "Earlier losses used"), taxMoneyText(s.priorLossesUsed)},
        {QCoreApplication::translate("TaxTexts", "Offset against income (%1 % limit)")
             .arg(QString::number(s.crossLimit)),
         taxMoneyText(s.offsetVsIncome)},
        {QCoreApplication::translate("TaxTexts", "Savings base"), taxMoneyText(s.base)},
        {QCoreApplication::translate("TaxTexts", "Scale of the year (%)"),
         s.scale ? scaleText(s.scale) : QCoreApplication::translate("TaxTexts", "none known")},
        {QCoreApplication::translate("TaxTexts", "Tax estimate"),
         s.scale ? taxMoneyText(s.tax) : QCoreApplication::translate("TaxTexts", "n/a"), true},
        {QCoreApplication::translate("TaxTexts", "Losses pending for later years"),
         taxMoneyText(s.pendingTotal())},
        {QCoreApplication::translate("TaxTexts", "Negative income pending for later years"),
         taxMoneyText(s.incomePendingTotal())},
        {QCoreApplication::translate("TaxTexts", "Income in coins for the general base"),
         taxMoneyText(year.incomeGeneral)},
    };
}

TTaxM721Words taxM721Words(const TTaxYear& year) {
    const TTaxM721& m = year.m721;
    const QString value = taxMoneyText(m.custodialValue.value_or(0));
    const QString filedYear = QString::number(m.lastFiledYear.value_or(0));
    const QString filed = taxMoneyText(m.lastFiled.value_or(0));
    TTaxM721Words words;
    words.colour = QStringLiteral("white");
    QString outcome;
    switch (m.outcome) {
    case TTaxCheckResult::NoCustodialWallet:
        outcome = QCoreApplication::translate("TaxTexts", "no wallet is marked custodial abroad.");
        break;
    case TTaxCheckResult::PriceMissing:
        outcome = QCoreApplication::translate(
            "TaxTexts", "a custodial wallet's coin has no 31-December price: enter it below.");
        words.colour = QStringLiteral("#f0b429");
        break;
    case TTaxCheckResult::Above:
        outcome = QCoreApplication::translate("TaxTexts", "%1 is above %2: the Modelo 721 is likely due.")
                      .arg(value, taxMoneyText(m.threshold));
        words.colour = QStringLiteral("#ff968c");
        break;
    case TTaxCheckResult::Below:
        outcome = QCoreApplication::translate("TaxTexts", "%1 is not above %2.")
                      .arg(value, taxMoneyText(m.threshold));
        words.colour = QStringLiteral("#96e696");
        break;
    case TTaxCheckResult::DueRise:
        outcome = QCoreApplication::translate(
                      "TaxTexts", "%1 has risen by more than %2 since the filing for %3 (%4): the "
                                  "Modelo 721 is due again.")
                      .arg(value, taxMoneyText(m.riseThreshold), filedYear, filed);
        words.colour = QStringLiteral("#ff968c");
        break;
    case TTaxCheckResult::DueDisposed: {
        QStringList coins;
        for (const QString& c : m.disposedCoins) {
            coins << c;
        }
        outcome = QCoreApplication::translate(
                      "TaxTexts", "coins reported in the filing for %1 are held no more (%2): the "
                                  "Modelo 721 is due again.")
                      .arg(filedYear, coins.join(QStringLiteral(", ")));
        words.colour = QStringLiteral("#ff968c");
        break;
    }
    case TTaxCheckResult::NotDue:
        outcome = QCoreApplication::translate(
                      "TaxTexts", "%1 has not risen by more than %2 since the filing for %3 (%4): no "
                                  "new Modelo 721 is due.")
                      .arg(value, taxMoneyText(m.riseThreshold), filedYear, filed);
        words.colour = QStringLiteral("#96e696");
        break;
    }
    words.text =
        QCoreApplication::translate(
            "TaxTexts", "Modelo 721 (crypto-assets kept by third parties abroad), 31 December %1: %2")
            .arg(QString::number(year.year), outcome);
    return words;
}
