#include "commands.h"

#include "options.h"

#include "app/book.h"
#include "app/errors.h"
#include "app/format.h"
#include "engine/balanceat.h"
#include "engine/movemententry.h"
#include "storage/columns.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace {

const char* const addUsage =
    "Usage: tallvex-cli [--db FILE] add buy --wallet KEY --date \"YYYY-MM-DD hh:mm:ss\" --coins N --money M\n"
    "                                [--commission C] [--concept TEXT]\n"
    "       tallvex-cli [--db FILE] add sell --wallet KEY --date ... --coins N --money M\n"
    "                                [--commission C] [--concept TEXT]\n"
    "       tallvex-cli [--db FILE] add transfer --from KEY --to KEY --date ... --coins N [--fee F]\n"
    "                                [--concept TEXT]\n"
    "Stores a purchase, a sale or a transfer with the checks of its window, replays what it changes\n"
    "and prints the new movement's id. The date is local time. Coins and fees are in the wallet's\n"
    "coin, money and commissions in money; \".\" or \",\" is the decimal point.\n"
    "  --wallet KEY   the registered wallet the coins enter (buy) or leave (sell)\n"
    "  --coins N      coins bought, sold, or that arrive at the destination (transfer)\n"
    "  --money M      money paid (buy) or received (sell)\n"
    "  --commission C the exchange's commission, in money\n"
    "  --from KEY     the registered wallet the coins leave\n"
    "  --to KEY       a registered wallet or any other key\n"
    "  --fee F        coins the origin pays on top of those sent\n";

const char* const removeUsage =
    "Usage: tallvex-cli [--db FILE] remove ID\n"
    "Removes the movement ID (a whole transfer with its fee) and replays what it changes.\n";

const TCliUsage addCommandUsage{addUsage};
const TCliUsage removeCommandUsage{removeUsage};

QDateTime dateOption(const TCliOptions& options) {
    const QString text = options.required("date");
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        options.fail(QStringLiteral("--date takes the form \"YYYY-MM-DD hh:mm:ss\", not \"%1\"").arg(text));
    }
    return dt;
}

TMovementEntry entryFrom(TBook& book, const QString& kind, const TCliOptions& options) {
    const QString conceptText = options.optional("concept");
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
    TTransferInput input;
    input.origin = options.required("from");
    const QString to = options.required("to");
    checkColumnBytes(to, kWalletKeyBytes, "the destination key");
    // a registered wallet is chosen from the list; any other key is typed
    if (book.wallets().Exists(to)) {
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

} // namespace

int addCommand(const QString& database, const QStringList& arguments) {
    TCliOptions options("add", addCommandUsage);
    options.addValueOptions(
        {"wallet", "from", "to", "date", "coins", "money", "commission", "fee", "concept"});
    if (!options.parse(arguments)) {
        return 0;
    }
    const QStringList kinds = options.positionalArguments();
    if (kinds.size() != 1 || (kinds[0] != QLatin1String("buy") && kinds[0] != QLatin1String("sell") &&
                              kinds[0] != QLatin1String("transfer"))) {
        options.fail(QStringLiteral("add takes one of buy, sell or transfer"));
    }
    static const std::vector<const char*> transferOnly = {"from", "to", "fee"};
    static const std::vector<const char*> tradeOnly = {"wallet", "money", "commission"};
    const bool transfer = kinds[0] == QLatin1String("transfer");
    for (const char* name : transfer ? tradeOnly : transferOnly) {
        if (options.isSet(name)) {
            options.fail(QStringLiteral("add %1 takes no --%2").arg(kinds[0], QLatin1String(name)));
        }
    }
    TBook book(database, TOpenMode::MustExist);
    const TMovementEntry entry = entryFrom(book, kinds[0], options);
    if (!entry.canSave()) {
        throw TError(entry.reason());
    }
    // The movement may take out more than its wallet holds then: it is stored, and the user told.
    const std::optional<TOverdraw> overdraw = overdrawOf(book.stores(), entry.movement);
    const int id = book.saveMovement(entry.movement);
    if (overdraw) {
        std::fprintf(
            stderr, "tallvex-cli: note: the wallet holds %s then, less than the %s this movement takes out\n",
            qPrintable(formatAmount(overdraw->held)), qPrintable(formatAmount(overdraw->leaving)));
    }
    std::printf("%d\n", id);
    return 0;
}

int removeCommand(const QString& database, const QStringList& arguments) {
    if (arguments.size() == 1 &&
        (arguments[0] == QLatin1String("-h") || arguments[0] == QLatin1String("--help"))) {
        std::fputs(removeUsage, stdout);
        return 0;
    }
    bool ok = false;
    const int id = arguments.size() == 1 ? arguments[0].toInt(&ok) : 0;
    if (!ok || id <= 0) {
        throw TCliUsageError(QStringLiteral("remove takes one movement id"), removeCommandUsage);
    }
    TBook book(database, TOpenMode::MustExist);
    book.removeMovement(id);
    return 0;
}
