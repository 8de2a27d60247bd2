#include "markethint.h"

#include "app/book.h"
#include "app/datetime.h"
#include "app/format.h"
#include "prices/marketprices.h"
#include "prices/priceservice.h"
#include "prices/pricestore.h"
#include "settings/config.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QPointer>

#include <cmath>

TMarketHint::TMarketHint(TBook& book, QWidget* dialog, QDateTimeEdit* when, const QRect& geometry)
    : QObject(dialog), book_(book), label_(new QLabel(dialog)), when_(when) {
    label_->setObjectName(QStringLiteral("lblMarketPrice"));
    label_->setTextFormat(Qt::PlainText);
    label_->setGeometry(geometry);
    connect(when_, &QDateTimeEdit::dateTimeChanged, this, [this] { update(); });
}

void TMarketHint::show(const QString& cryptoShort, double unitPrice) {
    cryptoShort_ = cryptoShort;
    unitPrice_ = unitPrice;
    update();
}

void TMarketHint::update() {
    const QString symbol = marketSymbol(cryptoShort_);
    if (symbol.isEmpty()) {
        label_->clear();
        return;
    }
    const QDate day = when_->dateTime().date();
    const QDate today = currentDateTime().date();
    const QString currency = configuredCurrency();
    std::optional<double> market;
    const bool now = day == today;
    if (now) {
        if (const auto stored = StoredPrice(book_.db(), symbol, currency)) {
            market = stored->price;
        }
    } else {
        market = day < today ? DailyClose(book_.db(), symbol, currency, day) : std::nullopt;
    }
    // The whole line for the price, or for what stands in its place.
    const auto priceLine = [&](const QString& price) {
        return now ? tr("Market price now: %1").arg(price)
                   : tr("Market price on %1: %2").arg(QLocale().toString(day, QLocale::ShortFormat), price);
    };

    TPriceService* prices = book_.priceService();
    // A day recorded as having had no market is not asked again.
    const bool ask = !market && day < today && prices != nullptr &&
                     !MissingCloseDays(book_.db(), {symbol, currency}, day, day, nowDayCount()).isEmpty() &&
                     asked_.emplace(symbol, dayNumber(day)).second;
    if (ask) {
        prices->fillDailyCloses({symbol, currency}, day, day, [self = QPointer(this)](bool) {
            if (self) {
                self->update();
            }
        });
    }
    if (!market) {
        label_->setText(priceLine(ask ? tr("asking the market...") : tr("no market data")));
        return;
    }
    QString text = priceLine(formatLocalMoney(*market) + currencySymbol());
    if (const std::optional<double> percent = priceDifferencePercent(unitPrice_, market)) {
        // A difference that shows as 0.0 % is no difference.
        const QString amount = formatLocal(std::abs(*percent), QStringLiteral("##0.0"));
        text = amount == formatLocal(0, QStringLiteral("##0.0")) ? tr("%1 (typed price the same)").arg(text)
               : *percent > 0 ? tr("%1 (typed price %2 % above)").arg(text, amount)
                              : tr("%1 (typed price %2 % below)").arg(text, amount);
    }
    label_->setText(text);
}
