/*
 * Prints the stored market prices of the book's coins as tab-separated lines, after asking the
 * market-data service for new ones when told to. pricesCommand checks the arguments before it
 * opens the book, and refreshPrices then runs an event loop until the answers are in. The table is
 * read from the database, not from the answers, so it is printed even after a refresh that partly
 * failed. Progress and failures go to standard error, which keeps standard output for the table.
 */
#include "commands.h"

#include "options.h"

#include "app/book.h"
#include "app/datetime.h"
#include "app/format.h"
#include "prices/marketprices.h"
#include "prices/priceservice.h"
#include "prices/pricestore.h"
#include "settings/config.h"

#include <QEventLoop>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <set>

namespace {

const char* const usage = QT_TRANSLATE_NOOP(
    "tallvex-cli", "Usage: tallvex-cli [--db FILE] prices [--refresh]\n"
                   "One line per coin that takes market prices: symbol, euro price, dollar price,\n"
                   "age of the older of the two, source (tab-separated; \"-\" when unknown).\n"
                   "  --refresh   ask the market-data service first (progress on standard error)\n");

// Asks for every coin's prices and waits for the answers; false when some failed. The book
// stores what arrives.
bool refreshPrices(TBook& book) {
    // Not an error: the command goes on to print the stored prices and ends with status 0.
    if (!getConfig().useMarketSync()) {
        std::fputs("prices: market prices are turned off (useMarketSync=false)\n", stderr);
        return true;
    }
    const std::unique_ptr<TPriceService> prices(book.makePriceService(nullptr));
    QEventLoop loop;
    bool ok = true;
    QObject::connect(prices.get(), &TPriceService::refreshStarted,
                     [](int pairs) { std::fprintf(stderr, "prices: asking for %d prices...\n", pairs); });
    QObject::connect(prices.get(), &TPriceService::refreshFinished, [&](const TRefreshOutcome& outcome) {
        for (const QString& failure : outcome.failures) {
            std::fprintf(stderr, "prices: %s\n", qPrintable(failure));
        }
        std::fprintf(stderr, "prices: %d of %d received\n", outcome.received, outcome.asked);
        ok = outcome.ok();
        loop.quit();
    });
    // The handlers are connected before this call. The loop is ended by loop.quit() in the
    // refreshFinished handler, so it is entered only when refresh() reports that it has started.
    if (!prices->refresh(true)) {
        std::fputs("prices: no coin takes market prices\n", stderr);
        return true;
    }
    loop.exec();
    return ok;
}

} // namespace

int pricesCommand(const QString& database, const QStringList& arguments) {
    bool refresh = false;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--refresh")) {
            refresh = true;
        } else if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            // Arguments are judged from left to right: "--help foo" prints the help, while "foo
            // --help" is a usage error.
            printHelp(usage);
            return 0;
        } else {
            throw TCliUsageError(QStringLiteral("unexpected argument \"%1\"").arg(argument),
                                 {usage, "prices"});
        }
    }
    TBook book(database, TOpenMode::MustExist);
    const bool ok = !refresh || refreshPrices(book);

    const double now = nowDayCount();
    QTextStream out(stdout);
    std::set<QString> shown;
    for (const auto& coin : book.cryptos().List()) {
        const QString symbol = marketSymbol(coin->crypto_short);
        // The insert comes last, so a coin skipped by the earlier tests does not reserve its
        // symbol. Two syncing coins with the same market symbol give one line.
        if (!coin->crypto_usesync || symbol.isEmpty() || !shown.insert(symbol).second) {
            continue;
        }
        // The order here fixes the columns: euro first, then dollar.
        const std::optional<TStoredPrice> prices[] = {StoredPrice(book.db(), symbol, euro),
                                                      StoredPrice(book.db(), symbol, dollar)};
        out << symbol;
        std::optional<double> oldest;
        QStringList sources;
        for (const auto& price : prices) {
            out << '\t' << (price ? formatAmount(price->price) : QStringLiteral("-"));
            if (price) {
                // The first price found is compared with itself. With dates 100 and 98, oldest
                // goes from 100 to 98, so the age shown is that of the staler price.
                oldest = std::min(oldest.value_or(price->pricedate), price->pricedate);
                // A source shared by both prices is named once; two different ones are joined by a
                // comma.
                if (!sources.contains(price->source)) {
                    sources.append(price->source);
                }
            }
        }
        out << '\t' << (oldest ? priceAgeText(*oldest, now) : QStringLiteral("-")) << '\t'
            << (sources.isEmpty() ? QStringLiteral("-") : sources.join(QLatin1Char(','))) << '\n';
    }
    return ok ? 0 : 1;
}
