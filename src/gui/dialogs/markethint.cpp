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
    QString text;
    if (day == today) {
        text = QStringLiteral("Market price now: ");
        if (const auto stored = StoredPrice(book_.db(), symbol, currency)) {
            market = stored->price;
        }
    } else {
        text = QStringLiteral("Market price on %1: ").arg(QLocale().toString(day, QLocale::ShortFormat));
        market = day < today ? DailyClose(book_.db(), symbol, currency, day) : std::nullopt;
    }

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
        label_->setText(text +
                        (ask ? QStringLiteral("asking the market...") : QStringLiteral("no market data")));
        return;
    }
    text += formatLocalMoney(*market) + currencySymbol();
    if (const std::optional<double> percent = priceDifferencePercent(unitPrice_, market)) {
        // A difference that shows as 0.0 % is no difference.
        const QString amount = formatLocal(std::abs(*percent), QStringLiteral("##0.0"));
        text += amount == formatLocal(0, QStringLiteral("##0.0"))
                    ? QStringLiteral(" (typed price the same)")
                    : QStringLiteral(" (typed price %1 % %2)")
                          .arg(amount, *percent > 0 ? QStringLiteral("above") : QStringLiteral("below"));
    }
    label_->setText(text);
}
