#include "commands.h"

#include "app/datetime.h"
#include "app/errors.h"
#include "app/format.h"
#include "app/services.h"
#include "engine/balanceat.h"
#include "engine/movemententry.h"
#include "engine/replay.h"
#include "storage/columns.h"

#include <QCommandLineParser>

#include <cstdio>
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

class TCliUsageError : public std::runtime_error {
public:
    explicit TCliUsageError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

QString required(const QCommandLineParser& parser, const char* name) {
    const QStringList values = parser.values(QLatin1String(name));
    if (values.isEmpty()) {
        throw TCliUsageError(QStringLiteral("--%1 is missing").arg(QLatin1String(name)));
    }
    if (values.size() > 1) {
        throw TCliUsageError(QStringLiteral("--%1 is given more than once").arg(QLatin1String(name)));
    }
    return values.front();
}

QString optional(const QCommandLineParser& parser, const char* name) {
    const QStringList values = parser.values(QLatin1String(name));
    if (values.size() > 1) {
        throw TCliUsageError(QStringLiteral("--%1 is given more than once").arg(QLatin1String(name)));
    }
    return values.isEmpty() ? QString() : values.front();
}

QDateTime dateOption(const QCommandLineParser& parser) {
    const QString text = required(parser, "date");
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        throw TCliUsageError(
            QStringLiteral("--date takes the form \"YYYY-MM-DD hh:mm:ss\", not \"%1\"").arg(text));
    }
    return dt;
}

// A wallet the windows would offer in their lists.
QString registeredWallet(const QCommandLineParser& parser, const char* name) {
    QString key = required(parser, name);
    if (walletController->Load(key).wallet_pk != key) {
        throw TError(
            QStringLiteral("no wallet is registered under the key \"%1\"").arg(valueForMessage(key)));
    }
    return key;
}

TMovementEntry entryFrom(const QString& kind, const QCommandLineParser& parser) {
    const QString conceptText = optional(parser, "concept");
    checkColumnBytes(conceptText, kConceptBytes, "the concept");
    if (kind == QLatin1String("buy")) {
        TPurchaseInput input;
        input.wallet = registeredWallet(parser, "wallet");
        input.dateTime = dateOption(parser);
        input.conceptText = conceptText;
        input.cryptosEarned = required(parser, "coins");
        input.cefiImport = required(parser, "money");
        input.cefiComision = optional(parser, "commission");
        return buildPurchase(input);
    }
    if (kind == QLatin1String("sell")) {
        TSaleInput input;
        input.wallet = registeredWallet(parser, "wallet");
        input.dateTime = dateOption(parser);
        input.conceptText = conceptText;
        input.soldCryptos = required(parser, "coins");
        input.totalCefi = required(parser, "money");
        input.comision = optional(parser, "commission");
        return buildSale(input);
    }
    TTransferInput input;
    input.origin = registeredWallet(parser, "from");
    const QString to = required(parser, "to");
    checkColumnBytes(to, kWalletKeyBytes, "the destination key");
    // a registered wallet is chosen from the list; any other key is typed
    if (walletController->Load(to).wallet_pk == to) {
        input.destiny = to;
    } else {
        input.typedDestiny = to;
    }
    input.dateTime = dateOption(parser);
    input.conceptText = conceptText;
    input.transferredCryptos = required(parser, "coins");
    input.transactionFee = optional(parser, "fee");
    return buildTransfer(input);
}

int usageError(const QString& message, const char* usage) {
    std::fprintf(stderr, "tallvex-cli: %s\n\n%s", qPrintable(message), usage);
    return 2;
}

} // namespace

int addCommand(const QString& database, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(help);
    for (const char* name :
         {"wallet", "from", "to", "date", "coins", "money", "commission", "fee", "concept"}) {
        parser.addOption(QCommandLineOption(QLatin1String(name), QString(), QStringLiteral("VALUE")));
    }
    if (!parser.parse(QStringList{QStringLiteral("add")} + arguments)) {
        return usageError(parser.errorText(), addUsage);
    }
    if (parser.isSet(help)) {
        std::fputs(addUsage, stdout);
        return 0;
    }
    const QStringList kinds = parser.positionalArguments();
    if (kinds.size() != 1 || (kinds[0] != QLatin1String("buy") && kinds[0] != QLatin1String("sell") &&
                              kinds[0] != QLatin1String("transfer"))) {
        return usageError(QStringLiteral("add takes one of buy, sell or transfer"), addUsage);
    }
    static const std::vector<const char*> transferOnly = {"from", "to", "fee"};
    static const std::vector<const char*> tradeOnly = {"wallet", "money", "commission"};
    const bool transfer = kinds[0] == QLatin1String("transfer");
    for (const char* name : transfer ? tradeOnly : transferOnly) {
        if (parser.isSet(QLatin1String(name))) {
            return usageError(QStringLiteral("add %1 takes no --%2").arg(kinds[0], QLatin1String(name)),
                              addUsage);
        }
    }
    openDatabase(database, TOpenMode::MustExist);
    TMovementEntry entry;
    try {
        entry = entryFrom(kinds[0], parser);
    } catch (const TCliUsageError& e) {
        return usageError(QString::fromUtf8(e.what()), addUsage);
    }
    if (!entry.canSave()) {
        throw TError(entry.reason());
    }
    TMovement& m = entry.movement;
    const double leaving = coinsLeaving(m);
    if (leaving > 0) {
        const double held = walletBalanceAt(m.move_wallet_output, m.move_datetime);
        if (amountPrecision(leaving) > amountPrecision(held)) {
            std::fprintf(
                stderr,
                "tallvex-cli: note: the wallet holds %s then, less than the %s this movement takes out\n",
                qPrintable(formatAmount(held)), qPrintable(formatAmount(leaving)));
        }
    }
    {
        // stored and replayed together, or not at all
        TTransaction tx(connector());
        m.Save();
        UpdateBalances();
        tx.commit();
    }
    std::printf("%d\n", m.move_id);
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
        return usageError(QStringLiteral("remove takes one movement id"), removeUsage);
    }
    openDatabase(database, TOpenMode::MustExist);
    TTransaction tx(connector());
    if (!movementsController->Find(id)) {
        throw TError(QStringLiteral("there is no movement %1").arg(id));
    }
    movementsController->Delete(id);
    UpdateBalances();
    tx.commit();
    return 0;
}
