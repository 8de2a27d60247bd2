/*
 * Prints the tax view of one year as tab-separated text. settingsFrom turns the options into a
 * TTaxSettings, checkNames compares the names in it with the opened book, and computeTaxYear then
 * works on the book's stores once bringUpToDate has run. The order matters: the form of the
 * options is checked without a database, names need the book, and the calculation needs an
 * up-to-date history. Mistakes in the options leave as TCliUsageError, so the helpers return only
 * values that passed their checks.
 */
#include "commands.h"

#include "options.h"

#include "app/book.h"
#include "app/errors.h"
#include "app/format.h"
#include "tax/taxview.h"

#include <cstdio>
#include <exception>
#include <set>

namespace {

const char* const usage = QT_TRANSLATE_NOOP(
    "tallvex-cli",
    "Usage: tallvex-cli [--db FILE] tax --year YEAR [--scope global|wallet] [--fees leave|dispose]\n"
    "           [--other-gains YEAR=EUR]... [--other-income YEAR=EUR]... [--prior-loss YEAR=EUR]...\n"
    "           [--custodial WALLET_KEY]... [--custodian WALLET_KEY=NAME]... [--price SYMBOL=EUR]...\n"
    "           [--m721-filed YEAR=EUR]...\n"
    "Replays the movements and prints the Spanish tax view of one year as tab-separated lines: the\n"
    "gains to declare with one first-in-first-out queue per coin, explained sale by sale. It is an\n"
    "estimate to prepare the return, not a tax return.\n"
    "  --year YEAR               the calendar year shown\n"
    "  --scope global|wallet     one queue per coin across all wallets (default), or one per wallet\n"
    "  --fees leave|dispose      network fees leave the books at their cost (default), or are\n"
    "                            disposals valued at the coin's last price\n"
    "  --other-gains YEAR=EUR    other gains (or, negative, losses) from transmissions of a year\n"
    "  --other-income YEAR=EUR   net capital income of a year\n"
    "  --prior-loss YEAR=EUR     losses of a year before the records, still pending\n"
    "  --custodial WALLET_KEY    a wallet whose coins a third party keeps abroad\n"
    "  --custodian KEY=NAME      the same, naming the custodian (for the Modelo 721 lines)\n"
    "  --price SYMBOL=EUR        the price of one coin on 31 December of YEAR\n"
    "  --m721-filed YEAR=EUR     the value declared in a Modelo 721 filed for a year\n"
    "Amounts and filings given more than once for the same year add up. The amounts, marks and prices kept "
    "by\n"
    "the \"Taxes (Spain)\" window are not read: give them here.\n");

const TCliUsage commandUsage{usage, "tax"};

// Gives the helpers without a TCliOptions the same error that cli.fail throws. Being noreturn, it
// lets parseEuros end in its catch block without a return value.
[[noreturn]] void fail(const QString& message) {
    throw TCliUsageError(message, commandUsage);
}

int parseYearText(const QString& text) {
    bool ok = false;
    const int year = text.toInt(&ok);
    // Four characters and the lower bound together admit 1900 to 9999. toInt also accepts a sign,
    // so "+202" has the right length but fails as 202, below 1900.
    if (!ok || text.size() != 4 || year < 1900) {
        fail(QStringLiteral("\"%1\" is not a year").arg(text));
    }
    return year;
}

double parseEuros(const QString& text, const QString& option) {
    try {
        // parseNumber reports bad text by throwing; the error is turned into a usage error that
        // names the option.
        return parseNumber(text);
    } catch (const TConversionError&) {
        fail(QStringLiteral("--%1: \"%2\" is not an amount").arg(option, text));
    }
}

// "LEFT=AMOUNT" cut at its first "=".
std::pair<QString, QString> split(const QString& value, const QString& option) {
    const qsizetype at = value.indexOf(QLatin1Char('='));
    // Refuses both a missing "=" (-1) and one with nothing before it (0). The right side may be
    // empty or hold further "=" signs: "K=A=B" gives "K" and "A=B". Whether an empty right side is
    // acceptable is left to the caller.
    if (at <= 0) {
        const QString form = option == QLatin1String("price")       ? QStringLiteral("SYMBOL=EUR")
                             : option == QLatin1String("custodian") ? QStringLiteral("WALLET_KEY=NAME")
                                                                    : QStringLiteral("YEAR=EUR");
        fail(QStringLiteral("--%1 takes the form %2, not \"%3\"").arg(option, form, value));
    }
    return {value.left(at), value.mid(at + 1)};
}

TTaxSettings settingsFrom(const TCliOptions& cli, int year) {
    TTaxSettings s;
    // Without the option, s keeps the default that TTaxSettings gives it; the same goes for the
    // fees below. When repeated, the last one counts.
    if (cli.isSet("scope")) {
        const auto scope = parseScope(cli.last("scope"));
        if (!scope) {
            fail(QStringLiteral("--scope is global or wallet"));
        }
        s.scope = *scope;
    }
    if (cli.isSet("fees")) {
        const auto fees = parseFees(cli.last("fees"));
        if (!fees) {
            fail(QStringLiteral("--fees is leave or dispose"));
        }
        s.fees = *fees;
    }
    // Each option is paired with the map it fills, so one loop serves all four, and the sign rules
    // below pick out their map by comparing the pointer.
    for (const auto& [option, target] :
         {std::pair{"other-gains", &s.otherGains}, std::pair{"other-income", &s.otherIncome},
          std::pair{"prior-loss", &s.priorLoss}, std::pair{"m721-filed", &s.m721Filed}}) {
        // Repeated years add up: --other-gains 2023=100 and --other-gains 2023=-30 leave 70 for
        // 2023.
        for (const QString& value : cli.values(option)) {
            const auto [yearText, amount] = split(value, QLatin1String(option));
            const double euros = parseEuros(amount, QLatin1String(option));
            // Other gains and capital income may be negative; a pending loss is given as the
            // amount still to offset.
            if (target == &s.priorLoss && euros < 0) {
                fail(QStringLiteral("--prior-loss: \"%1\" is negative; give the loss still pending as a "
                                    "positive amount")
                         .arg(amount));
            }
            // The sign is checked on each entry, before it is added: 500 followed by -100 for the
            // same year is refused and does not become 400.
            if (target == &s.m721Filed && euros < 0) {
                fail(QStringLiteral("--m721-filed: \"%1\" is negative; a declared value is 0 or more")
                         .arg(amount));
            }
            (*target)[parseYearText(yearText)] += euros;
        }
    }
    for (const QString& key : cli.values("custodial")) {
        s.custodial.insert(key);
    }
    // A custodian named for a key wins over its plain mark; the last one named wins.
    for (const QString& value : cli.values("custodian")) {
        const auto [key, name] = split(value, QStringLiteral("custodian"));
        // A name made of spaces counts as missing. Trimming is for this test alone; setCustodian
        // gets the name as typed.
        if (name.trimmed().isEmpty()) {
            fail(QStringLiteral("--custodian: \"%1\" names no custodian after the \"=\"").arg(value));
        }
        s.setCustodian(key, name);
    }
    for (const QString& value : cli.values("price")) {
        const auto [symbol, amount] = split(value, QStringLiteral("price"));
        const double price = parseEuros(amount, QStringLiteral("price"));
        if (price < 0) {
            fail(QStringLiteral("--price: \"%1\" is negative; a coin's price is 0 or more").arg(amount));
        }
        // Filed under the year given with --year, because the option itself carries none. Unlike
        // the yearly amounts, a repeated symbol replaces the earlier price instead of adding to
        // it.
        s.prices[year][symbol] = price;
    }
    return s;
}

// Every coin symbol and wallet key an option names must be the book's: a mistyped one would
// otherwise be a price or a mark that silently changes nothing.
void checkNames(TStores& stores, const TTaxSettings& s) {
    // Symbols are compared exactly, including case: "btc" does not match a coin stored as "BTC".
    std::set<QString> symbols;
    for (const auto& c : stores.cryptos.List()) {
        symbols.insert(c->crypto_short);
    }
    std::set<QString> keys;
    for (const auto& w : stores.wallets.List()) {
        // Wallets without a key are left out, so an empty key given on the command line matches no
        // wallet and is refused below.
        if (!w->wallet_pk.isEmpty()) {
            keys.insert(w->wallet_pk);
        }
    }
    for (const QString& key : s.custodial) {
        if (keys.count(key) == 0) {
            fail(QStringLiteral("--custodial: \"%1\" is not the key of a wallet of the book").arg(key));
        }
    }
    for (const auto& [key, name] : s.walletCustodian) {
        if (keys.count(key) == 0) {
            fail(QStringLiteral("--custodian: \"%1\" is not the key of a wallet of the book").arg(key));
        }
    }
    for (const auto& [year, prices] : s.prices) {
        for (const auto& [symbol, price] : prices) {
            if (symbols.count(symbol) == 0) {
                fail(QStringLiteral("--price: \"%1\" is not the symbol of a coin of the book").arg(symbol));
            }
        }
    }
}

} // namespace

int taxCommand(const QString& database, const QStringList& arguments) {
    TCliOptions cli("tax", commandUsage);
    cli.addValueOptions({"year", "scope", "fees", "other-gains", "other-income", "prior-loss", "custodial",
                         "custodian", "price", "m721-filed"});
    // Comes before the required options are read, so "tax --help" works without --year.
    if (!cli.parse(arguments)) {
        return 0;
    }
    if (!cli.positionalArguments().isEmpty()) {
        cli.fail(QStringLiteral("unexpected argument \"%1\"").arg(cli.positionalArguments().first()));
    }
    // Read before the other settings, because settingsFrom needs the year to file the prices. It
    // must be given exactly once.
    const int year = parseYearText(cli.required("year"));
    const TTaxSettings settings = settingsFrom(cli, year);

    // The per-wallet profit beside each sale comes from the per-wallet history: it is read as
    // the book's operations left it, and replayed first only when something else wrote since.
    TBook book(database, TOpenMode::MustExist);
    // Done before bringUpToDate, so a mistyped key or symbol is reported without waiting for a
    // replay.
    checkNames(book.stores(), settings);
    book.bringUpToDate();
    // The whole text is built before the first byte is written, so an exception in the calculation
    // leaves standard output empty. The size compared below is that of the UTF-8 bytes, not of the
    // characters.
    const QByteArray out = taxTsv(computeTaxYear(book.stores(), settings, year)).toUtf8();
    // fwrite may merely fill a buffer, so the flush is part of the test: without it, a full disk
    // could go unnoticed until after status 0 had been returned.
    if (std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout) !=
            static_cast<size_t>(out.size()) ||
        std::fflush(stdout) != 0) {
        throw TFileError(QStringLiteral("cannot write the output"));
    }
    return 0;
}
