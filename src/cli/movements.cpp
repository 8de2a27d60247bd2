/*
 * Stores and removes movements, and adds coins and wallets, from the command line. addCommand()
 * parses the options and holds them against a table of what each kind takes; then addCoin() or
 * addWallet() does the work, or entryFrom() turns the words into a TMovementEntry, which is saved
 * only if canSave() agrees. Amounts stay text as typed until the build functions of the engine
 * receive them. For a movement the book is opened once the words fit the table, and a missing
 * option is found after that. Ids and keys go to stdout and notes to stderr, so a script can
 * capture the id alone.
 */
#include "commands.h"

#include "options.h"

#include "app/book.h"
#include "app/errors.h"
#include "app/format.h"
#include "engine/balanceat.h"
#include "engine/movemententry.h"
#include "storage/columns.h"

#include <cstdio>
#include <map>
#include <optional>
#include <vector>

namespace {

// One text for all kinds of add. The options it names have to agree with the two tables in
// addCommand(), which decide what is accepted.
const char* const addUsage = QT_TRANSLATE_NOOP(
    "tallvex-cli",
    "Usage: tallvex-cli [--db FILE] add buy --wallet KEY --date \"YYYY-MM-DD hh:mm:ss\" --coins N --money M\n"
    "                                [--commission C] [--concept TEXT]\n"
    "       tallvex-cli [--db FILE] add sell --wallet KEY --date ... --coins N --money M\n"
    "                                [--commission C] [--concept TEXT]\n"
    "       tallvex-cli [--db FILE] add transfer --from KEY --to KEY --date ... --coins N [--fee F]\n"
    "                                [--concept TEXT]\n"
    "       tallvex-cli [--db FILE] add income --wallet KEY --date ... --coins N [--value V]\n"
    "                                [--kind staking|lending|interest|airdrop|other] [--concept TEXT]\n"
    "       tallvex-cli [--db FILE] add payment --wallet KEY --date ... --coins N --value V\n"
    "                                [--concept TEXT]\n"
    "       tallvex-cli [--db FILE] add swap --from KEY --to KEY --date ... --coins N --received R\n"
    "                                --value V [--commission C] [--concept TEXT]\n"
    "Stores a purchase, a sale, a transfer, an income in coins, a payment with coins or a swap of\n"
    "coins for coins with the checks of its window, replays what it changes and prints the new\n"
    "movement's id (a swap: the ids of its sale and of its purchase, one per line). The date is\n"
    "local time. Coins and fees are in the wallet's coin, money, values and commissions in money;\n"
    "\".\" or \",\" is the decimal point.\n"
    "  --wallet KEY   the registered wallet the coins enter (buy, income) or leave (sell, payment)\n"
    "  --coins N      coins bought, sold, received, paid, given (swap), or that arrive (transfer)\n"
    "  --money M      money for the coins, without the commission: paid (buy; the\n"
    "                 commission is paid on top) or received (sell; it is taken off)\n"
    "  --commission C the exchange's commission, in money\n"
    "  --from KEY     the registered wallet the coins leave\n"
    "  --to KEY       a registered wallet or any other key; for a swap, the wallet of the coin received\n"
    "  --fee F        coins the origin pays on top of those sent\n"
    "  --value V      what the coins were worth then: an income's coins (default: the stored close of\n"
    "                 that day; without one the income is refused), what a payment bought, a swap\n"
    "  --kind K       the kind of income: staking, lending and interest (default) count in the savings\n"
    "                 base, airdrop and other in the general base\n"
    "  --received R   coins a swap brings into the --to wallet\n"
    "\n"
    "       tallvex-cli [--db FILE] add coin NAME SYMBOL\n"
    "       tallvex-cli [--db FILE] add wallet KEY --name NAME --coin SYMBOL\n"
    "Adds a coin to the catalog and prints its id, or registers the wallet of public key KEY and\n"
    "prints the key, with the checks of their windows; the coin then takes market prices. Both\n"
    "create the database when it is missing: a new one holds a catalog of well-known coins\n"
    "(BTC, ETH, ...), so 'add wallet' can start a book of one of them.\n"
    "  --name NAME    the wallet's name\n"
    "  --coin SYMBOL  the coin of the catalog the wallet holds, by its symbol (BTC)\n");

const char* const removeUsage = QT_TRANSLATE_NOOP(
    "tallvex-cli", "Usage: tallvex-cli [--db FILE] remove ID\n"
                   "Removes the movement ID (a whole transfer with its fee) and replays what it changes.\n");

const TCliUsage addCommandUsage{addUsage};
const TCliUsage removeCommandUsage{removeUsage};

// Takes date and time together, as local time. A date without a time is refused, and so is a day
// that does not exist, such as 2024-02-30 10:00:00. The code counts on fail() not returning;
// otherwise the invalid date would go on to the caller.
QDateTime dateOption(const TCliOptions& options) {
    const QString text = options.required("date");
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        options.fail(QStringLiteral("--date takes the form \"YYYY-MM-DD hh:mm:ss\", not \"%1\"").arg(text));
    }
    return dt;
}

// An absent or empty --kind means interest. Other texts are compared with the names of
// kIncomeKinds without regard to letter case, so "Staking" is accepted. There is no return at the
// end because fail() does not come back.
TIncomeKind incomeKindOption(const TCliOptions& options) {
    const QString text = options.optional("kind");
    if (text.isEmpty()) {
        return TIncomeKind::Interest;
    }
    for (const TIncomeKind kind : kIncomeKinds) {
        if (text.compare(incomeKindName(kind), Qt::CaseInsensitive) == 0) {
            return kind;
        }
    }
    options.fail(
        QStringLiteral("--kind takes staking, lending, interest, airdrop or other, not \"%1\"").arg(text));
}

// Fills the input of the given kind and leaves its checks to the matching build function. A kind
// that no branch names is treated as a transfer, so the caller must have checked it first, and a
// new kind needs its branch above that last part. The book is consulted only for an income without
// a value and for the destination of a transfer.
TMovementEntry entryFrom(TBook& book, const QString& kind, const TCliOptions& options) {
    const QString conceptText = options.optional("concept");
    // Checked once here, as each kind of movement carries a concept.
    checkColumnBytes(conceptText, kConceptBytes, "the concept");
    if (kind == QLatin1String("buy")) {
        TPurchaseInput input;
        input.wallet = options.required("wallet");
        input.dateTime = dateOption(options);
        input.conceptText = conceptText;
        input.cryptosEarned = options.required("coins");
        input.cefiImport = options.required("money");
        input.cefiComision = options.optional("commission");
        return buildPurchase(input);
    }
    if (kind == QLatin1String("sell")) {
        TSaleInput input;
        input.wallet = options.required("wallet");
        input.dateTime = dateOption(options);
        input.conceptText = conceptText;
        input.soldCryptos = options.required("coins");
        input.totalCefi = options.required("money");
        input.comision = options.optional("commission");
        return buildSale(input);
    }
    if (kind == QLatin1String("income")) {
        TIncomeInput input;
        input.wallet = options.required("wallet");
        input.dateTime = dateOption(options);
        input.conceptText = conceptText;
        input.receivedCryptos = options.required("coins");
        input.kind = incomeKindOption(options);
        input.value = options.optional("value");
        // Asks whether the option was given, not whether its text is empty, so whatever was typed
        // after --value goes to buildIncome as it is.
        if (!options.isSet("value")) {
            // valued at the day's close; never stored at 0
            book.requireWallet(*input.wallet);
            // input.wallet is an optional, filled a few lines above, so it can be dereferenced.
            // The wallet is checked first, so that a problem with it is reported before a missing
            // close.
            const std::optional<double> close = book.dailyClose(*input.wallet, input.dateTime.date());
            if (!close) {
                throw TError(
                    QStringLiteral("no close of the wallet's coin is stored for %1: give the income's "
                                   "value with --value")
                        .arg(input.dateTime.date().toString(Qt::ISODate)));
            }
            try {
                // The value goes back to text, the form a typed --value has. With a close of 20000
                // and 0.5 coins it is 10000.
                input.value = formatSqlNumber(*close * parseNumber(input.receivedCryptos));
            } catch (const TConversionError&) {
                // the coins are refused below, naming their field
            }
        }
        return buildIncome(input);
    }
    if (kind == QLatin1String("payment")) {
        TPaymentInput input;
        input.wallet = options.required("wallet");
        input.dateTime = dateOption(options);
        input.conceptText = conceptText;
        input.paidCryptos = options.required("coins");
        // Required, unlike the value of an income: no stored close stands in for it.
        input.value = options.required("value");
        return buildPayment(input);
    }
    if (kind == QLatin1String("swap")) {
        TSwapInput input;
        // The half that is given away is filled in as a sale: the coins leave the --from wallet
        // and --value takes the place of the money received. The wallet and the amount of the
        // other coin go in separately, and the entry comes back with a counterpart to be saved
        // along with it.
        input.given.wallet = options.required("from");
        input.given.dateTime = dateOption(options);
        input.given.conceptText = conceptText;
        input.given.soldCryptos = options.required("coins");
        input.given.totalCefi = options.required("value");
        input.given.comision = options.optional("commission");
        input.counterpart = options.required("to");
        input.receivedCryptos = options.required("received");
        return buildSwap(input);
    }
    TTransferInput input;
    input.origin = options.required("from");
    const QString to = options.required("to");
    // The key may be one that no wallet has, so its length is checked here, before it is looked
    // up.
    checkColumnBytes(to, kWalletKeyBytes, "the destination key");
    // a registered wallet is chosen from the list; any other key is typed
    if (book.wallets().Exists(to)) {
        // Only one of destiny and typedDestiny is set; the other keeps its initial state.
        input.destiny = to;
    } else {
        input.typedDestiny = to;
    }
    input.dateTime = dateOption(options);
    input.conceptText = conceptText;
    input.transferredCryptos = options.required("coins");
    input.transactionFee = options.optional("fee");
    return buildTransfer(input);
}

// "add coin": the new coin's id on standard output.
int addCoin(const QString& database, const QString& name, const QString& symbol) {
    // All checks of the coin come before the book is opened, because opening may create the file:
    // a refused coin leaves no new database behind.
    checkColumnBytes(name, kCryptoNameBytes, "the coin name");
    checkColumnBytes(symbol, kCryptoShortBytes, "the coin symbol");
    TCrypto crypto;
    // stored exactly as typed, blanks included, as the window stores it
    crypto.crypto_name = name;
    crypto.crypto_short = symbol;
    if (!crypto.IsValid()) {
        throw TCliUsageError(QStringLiteral("add coin needs a NAME and a SYMBOL that are not blank"),
                             addCommandUsage);
    }
    TBook book(database, TOpenMode::CreateIfMissing);
    // The coin is saved while the arguments of printf are evaluated. If saving throws, nothing has
    // been printed, so an id on stdout means a stored coin.
    std::printf("%d\n", book.saveCrypto(crypto));
    return 0;
}

// The coin of the catalog a typed symbol names: the one of exactly that symbol, else the only one
// whose symbol differs from it in letter case or blanks around it.
TCrypto coinOfSymbol(TBook& book, const QString& symbol) {
    // Collects the looser matches while looking for the exact one, which wins at once wherever it
    // stands in the list. In a catalog with "BTC" and "btc", typing "btc" gives the second, while
    // "Btc" matches both loosely and is refused.
    std::vector<TCrypto> alike;
    for (const auto& coin : book.cryptos().List()) {
        if (coin->crypto_short == symbol) {
            return *coin;
        }
        if (coin->crypto_short.trimmed().compare(symbol.trimmed(), Qt::CaseInsensitive) == 0) {
            alike.push_back(*coin);
        }
    }
    // A single loose match is accepted. None or several end in the error below, where the several
    // are listed so that the user can copy one exactly.
    if (alike.size() == 1) {
        return alike.front();
    }
    QStringList names;
    for (const TCrypto& coin : alike) {
        names << QStringLiteral("\"%1\" (%2)")
                     .arg(valueForMessage(coin.crypto_name), valueForMessage(coin.crypto_short));
    }
    // The symbol and the names are filled in by one arg call, so a "%2" typed inside the symbol is
    // not replaced by the list.
    throw TError(
        alike.empty()
            ? QStringLiteral("no coin of the catalog has the symbol \"%1\": add it with 'tallvex-cli add "
                             "coin NAME SYMBOL'")
                  .arg(valueForMessage(symbol))
            : QStringLiteral("the symbol \"%1\" names several coins of the catalog: %2; give it as "
                             "one of them writes it")
                  .arg(valueForMessage(symbol), names.join(QStringLiteral(", "))));
}

// "add wallet": the wallet's key on standard output.
int addWallet(const QString& database, const QString& key, const TCliOptions& options) {
    // The required options and the lengths are checked first, since opening the book may create
    // the file. The symbol can only be looked up in an open book, so that step and the check for
    // completeness follow.
    TWallet wallet;
    // stored exactly as typed, blanks included, as the window stores it
    wallet.wallet_pk = key;
    wallet.wallet_name = options.required("name");
    const QString symbol = options.required("coin");
    checkColumnBytes(wallet.wallet_pk, kWalletKeyBytes, "the wallet key");
    checkColumnBytes(wallet.wallet_name, kWalletNameBytes, "the wallet name");
    TBook book(database, TOpenMode::CreateIfMissing);
    wallet.wallet_crypto = coinOfSymbol(book, symbol).crypto_id;
    // Comes after the coin's id is in place, so that the wallet is judged with all its fields
    // filled in.
    if (!wallet.IsComplete()) {
        throw TError(QStringLiteral("a wallet needs a key and a name that are not blank"));
    }
    book.saveWallet(wallet);
    // Printed after saveWallet has returned, so a key on stdout means a registered wallet.
    std::printf("%s\n", wallet.wallet_pk.toUtf8().constData());
    return 0;
}

} // namespace

// Checks in this order: the options are known, the kind exists, the number of words fits, and no
// option belongs to another kind. Only then is a book opened. When parse() returns false there is
// nothing left to do and the status is 0.
int addCommand(const QString& database, const QStringList& arguments) {
    TCliOptions options("add", addCommandUsage);
    // The options of all kinds together, since the parser runs before the kind is known. A name
    // used in the table below has to be here too, or the parser would not know it.
    static const std::vector<const char*> all = {"wallet", "from",       "to",   "date",    "coins",
                                                 "money",  "commission", "fee",  "concept", "value",
                                                 "kind",   "received",   "name", "coin"};
    options.addValueOptions(all);
    if (!options.parse(arguments)) {
        return 0;
    }
    // the words each kind takes after its name, and its options
    struct TKind {
        qsizetype words;
        QStringList options;
    };
    // What the six kinds of movement have in common. It has to stand before the table, whose
    // initializer reads it.
    static const QStringList movement = {QStringLiteral("date"), QStringLiteral("coins"),
                                         QStringLiteral("concept")};
    // Says only what is allowed, not what is required: a missing option is found when entryFrom()
    // or addWallet() asks for it. A new option has to be added here, in the list above and where
    // it is read.
    static const std::map<QString, TKind> taken = {
        {QStringLiteral("buy"),
         {0, movement + QStringList{QStringLiteral("wallet"), QStringLiteral("money"),
                                    QStringLiteral("commission")}}},
        {QStringLiteral("sell"),
         {0, movement + QStringList{QStringLiteral("wallet"), QStringLiteral("money"),
                                    QStringLiteral("commission")}}},
        {QStringLiteral("transfer"),
         {0, movement + QStringList{QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("fee")}}},
        {QStringLiteral("income"),
         {0,
          movement + QStringList{QStringLiteral("wallet"), QStringLiteral("value"), QStringLiteral("kind")}}},
        {QStringLiteral("payment"),
         {0, movement + QStringList{QStringLiteral("wallet"), QStringLiteral("value")}}},
        {QStringLiteral("swap"),
         {0, movement + QStringList{QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("received"),
                                    QStringLiteral("value"), QStringLiteral("commission")}}},
        {QStringLiteral("coin"), {2, {}}},
        {QStringLiteral("wallet"), {1, {QStringLiteral("name"), QStringLiteral("coin")}}},
    };
    const QStringList words = options.positionalArguments();
    const auto kind = words.isEmpty() ? taken.end() : taken.find(words[0]);
    // Covers both no word at all and an unknown one; the kind is matched exactly, so "Buy" is not
    // found. The lines below read through kind, so fail() must not return here.
    if (kind == taken.end()) {
        options.fail(QStringLiteral(
            "add takes one of buy, sell, transfer, income, payment or swap (a movement), coin or wallet"));
    }
    // The 1 stands for the kind itself: "add coin Bitcoin BTC" has three words, 2 + 1. "add buy 5"
    // has two where one is expected, and the message names the "5".
    if (words.size() != kind->second.words + 1) {
        options.fail(words[0] == QLatin1String("coin") ? QStringLiteral("add coin takes a NAME and a SYMBOL")
                     : words[0] == QLatin1String("wallet")
                         ? QStringLiteral("add wallet takes one KEY")
                         : QStringLiteral("unexpected argument \"%1\"").arg(valueForMessage(words.value(1))));
    }
    for (const char* name : all) {
        const QString option = QLatin1String(name);
        // Refuses an option that the kind would otherwise ignore without a word: "add sell --fee
        // 1" ends in "add sell takes no --fee".
        if (options.isSet(name) && !kind->second.options.contains(option)) {
            options.fail(QStringLiteral("add %1 takes no --%2").arg(words[0], option));
        }
    }
    if (words[0] == QLatin1String("coin")) {
        // words[1] and words[2] exist because the number of words was checked above.
        return addCoin(database, words[1], words[2]);
    }
    if (words[0] == QLatin1String("wallet")) {
        return addWallet(database, words[1], options);
    }
    // A movement never creates the database, unlike a coin or a wallet.
    TBook book(database, TOpenMode::MustExist);
    const TMovementEntry entry = entryFrom(book, words[0], options);
    if (!entry.canSave()) {
        // Thrown as a TError and not as a usage error, so the reason is printed alone, without the
        // usage text, and the status is 1.
        throw TError(entry.reason());
    }
    // The movement may take out more than its wallet holds then: it is stored, and the user told.
    const std::optional<TOverdraw> overdraw = overdrawOf(book.stores(), entry.movement);
    // A swap has its second half in counterpart. Both go to saveMovements in one call rather than
    // one by one, and the sale comes first in the list.
    std::vector<TMovement> movements{entry.movement};
    if (entry.counterpart) {
        movements.push_back(*entry.counterpart);
    }
    const std::vector<int> ids = book.saveMovements(movements);
    // The overdraw was worked out before saving, while the stores did not yet hold this movement;
    // afterwards its own coins would count in the balance. The note waits until the movement is
    // saved, so a failed save does not print it. The status stays 0.
    if (overdraw) {
        std::fprintf(
            stderr, "tallvex-cli: note: the wallet holds %s then, less than the %s this movement takes out\n",
            qPrintable(formatAmount(overdraw->held)), qPrintable(formatAmount(overdraw->leaving)));
    }
    // A swap prints two lines, the other kinds one.
    for (const int id : ids) {
        std::printf("%d\n", id);
    }
    return 0;
}

// Checks the word before it opens the book, so the help and a wrong id need no database. Removal
// itself reports failure by exception, so reaching the end means success.
int removeCommand(const QString& database, const QStringList& arguments) {
    if (arguments.size() == 1 &&
        (arguments[0] == QLatin1String("-h") || arguments[0] == QLatin1String("--help"))) {
        printHelp(removeUsage);
        return 0;
    }
    bool ok = false;
    // With no word or several, toInt is not called and ok stays false, so a wrong number of words
    // and a wrong number end in the same message. "12x", "0", "-3" and a number too large for an
    // int are all refused.
    const int id = arguments.size() == 1 ? arguments[0].toInt(&ok) : 0;
    if (!ok || id <= 0) {
        throw TCliUsageError(QStringLiteral("remove takes one movement id"), removeCommandUsage);
    }
    TBook book(database, TOpenMode::MustExist);
    book.removeMovement(id);
    return 0;
}
