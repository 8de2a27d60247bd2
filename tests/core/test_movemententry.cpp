/*
 * Checks the functions that turn the texts typed into an entry form into a movement to store:
 * purchases, transfers, sales, incomes, payments and swaps. A build function returns a
 * TMovementEntry with the problem found, the field at fault, preview numbers and the movement
 * itself. Previews can be filled even when the entry is refused, with an unreadable text counted
 * as 0. Tables of cases fix the rules for refusing and the arithmetic; later tests compare
 * exported lines, ids, the wording of reasons and what the store returns after a save.
 */
#include "app/datetime.h"
#include "app/format.h"
#include "engine/movemententry.h"
#include "fixture.h"

#include <optional>

namespace {

using P = TEntryProblem;
using F = TEntryField;

// The last second of a leap day, so a build function that dropped the time or slipped a day would
// no longer match the day count expected in the exported lines.
const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 59));

// Returns an optional so that a case can put a key or std::nullopt, meaning no wallet chosen, in
// the same column.
std::optional<QString> key(const char* pk) {
    return QString::fromLatin1(pk);
}

// Prints a case's name when one of its checks fails.
std::string caseName(const char* name) {
    return std::string("case: ") + name;
}

} // namespace

// The price of a coin is the import divided by the coins, without the commission, while the money
// paid includes it: 20000 for 0.5 coins with a commission of 10 gives 20000 / 0.5 = 40000 and
// 20000 + 10 = 20010. The fee is in coins and enters neither number.
TEST(MovementEntry, Purchases) {
    const std::string nines(309, '9'); // beyond the largest double
    struct Case {
        const char* name;
        std::optional<QString> wallet;
        const char *import, *comision, *fee, *earned;
        P problem;
        // Stays None for a missing wallet, since that problem belongs to no amount.
        F field;
        std::optional<double> unitPrice;
        std::optional<double> paid; // the commission on top
    };
    // Money of 0 is accepted if there are coins, at a price of 0, but coins of 0 are not. An empty
    // text reads as 0 and a comma as a decimal point. The limit of 10^15 is itself refused, while
    // 999999999999999.9 passes. No price is given when the coins are 0, negative, unreadable or
    // would be stored as 0: 4e-13 rounds to 0 at 12 decimals, while 1e-12 is kept and gives 1 /
    // 1e-12 = 1e12.
    const Case cases[] = {
        {"no wallet", std::nullopt, "20000", "10", "0.0001", "0.5", P::NoWallet, F::None, std::nullopt,
         std::nullopt},
        {"initial texts", key("a"), "0.00000", "0.00000", "0.00000", "0.00000", P::NotPositive,
         F::CryptosEarned, std::nullopt, 0.0},
        {"coins only", key("a"), "0", "0", "0", "1", P::None, F::None, 0.0, 0.0},
        {"fee and commission", key("a"), "20000", "10", "0.0001", "0.5", P::None, F::None, 40000.0, 20010.0},
        {"comma as decimal point", key("a"), "20000", "10", "0,0001", "0,5", P::None, F::None, 40000.0,
         20010.0},
        {"empty texts read 0", key("a"), "1234567.891", "", " ", "1", P::None, F::None, 1234567.891,
         1234567.891},
        {"blanks around a number", key("a"), " 300 ", "0", "0", "\t2 ", P::None, F::None, 150.0, 300.0},
        {"commission above import", key("a"), "5", "10", "0", "1", P::None, F::None, 5.0, 15.0},
        {"no coins", key("a"), "100", "0", "0", "0.0", P::NotPositive, F::CryptosEarned, std::nullopt, 100.0},
        {"empty coins", key("a"), "100", "0", "0", "", P::NotPositive, F::CryptosEarned, std::nullopt, 100.0},
        {"negative coins", key("a"), "100", "0", "0", "-1", P::NotPositive, F::CryptosEarned, std::nullopt,
         100.0},
        {"two decimal points in the coins", key("a"), "100", "0", "0", "1.2.3", P::NotANumber,
         F::CryptosEarned, std::nullopt, 100.0},
        {"pasted letters", key("a"), "100", "0", "0", "abc", P::NotANumber, F::CryptosEarned, std::nullopt,
         100.0},
        // A money text that is not a number is never stored as 0; the price reads it as 0.
        {"grouped money", key("a"), "1.500.25", "0", "0", "1", P::NotANumber, F::CefiImport, 0.0, 0.0},
        {"bad commission", key("a"), "100", "1,,5", "0", "2", P::NotANumber, F::CefiComision, 50.0, 100.0},
        {"bad fee", key("a"), "100", "0", "0.0.1", "1", P::NotANumber, F::TransactionFee, 100.0, 100.0},
        {"the first bad amount is named", key("a"), "x", "y", "0", "1", P::NotANumber, F::CefiImport, 0.0,
         0.0},
        // A fee, a commission or money paid below 0 would create coins or money from nothing.
        {"a pasted negative fee", key("a"), "100", "0", "-1", "1", P::Negative, F::TransactionFee, 100.0,
         100.0},
        {"a negative commission", key("a"), "100", "-0.5", "0", "1", P::Negative, F::CefiComision, 100.0,
         99.5},
        {"negative money paid", key("a"), "-100", "0", "0", "1", P::Negative, F::CefiImport, -100.0, -100.0},
        {"money of 10^15", key("a"), "1000000000000000", "0", "0", "1", P::TooLarge, F::CefiImport, 1e15,
         1e15},
        {"money just below 10^15", key("a"), "999999999999999.9", "0", "0", "1", P::None, F::None,
         999999999999999.9, 999999999999999.9},
        {"a commission of 10^15", key("a"), "100", "1000000000000000", "0", "1", P::TooLarge, F::CefiComision,
         100.0, 100 + 1e15},
        {"coins of 10^15", key("a"), "100", "0", "0", "1000000000000000", P::TooLarge, F::CryptosEarned,
         100 / 1e15, 100.0},
        {"a fee of 10^15", key("a"), "100", "0", "1000000000000000", "1", P::TooLarge, F::TransactionFee,
         100.0, 100.0},
        // Coins are stored to 12 decimals: fewer than that would be a purchase of no coins.
        {"coins stored as 0", key("a"), "1000", "0", "0", "0.0000000000004", P::TooSmall, F::CryptosEarned,
         std::nullopt, 1000.0},
        {"the smallest coins stored", key("a"), "1", "0", "0", "0.000000000001", P::None, F::None, 1e12, 1.0},
        {"an exponent is no number", key("a"), "1e308", "0", "0", "1", P::NotANumber, F::CefiImport, 0.0,
         0.0},
        {"309 digits are no number", key("a"), "1", "0", "0", nines.c_str(), P::NotANumber, F::CryptosEarned,
         std::nullopt, 1.0},
        {"the wallet comes first", std::nullopt, "x", "0", "0", "0", P::NoWallet, F::None, std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(caseName(c.name));
        TPurchaseInput input;
        input.wallet = c.wallet;
        // A date within the accepted range, so a case is judged by its wallet and amounts alone.
        input.dateTime = when;
        input.cefiImport = QString::fromLatin1(c.import);
        input.cefiComision = QString::fromLatin1(c.comision);
        input.transactionFee = QString::fromLatin1(c.fee);
        input.cryptosEarned = QString::fromLatin1(c.earned);
        const TMovementEntry entry = buildPurchase(input);
        EXPECT_EQ(entry.problem, c.problem);
        EXPECT_EQ(entry.field, c.field);
        // Saving is allowed exactly when no problem is set, and a refused entry must have a reason
        // to show.
        EXPECT_EQ(entry.canSave(), c.problem == P::None);
        EXPECT_EQ(entry.reason().isEmpty(), c.problem == P::None);
        // Stops the test here on a mismatch, because the optional is dereferenced below on the
        // strength of the expected one.
        ASSERT_EQ(entry.unitPrice.has_value(), c.unitPrice.has_value());
        if (c.unitPrice) {
            // Allows a few units in the last place, since divisions such as 100 / 1e15 need not
            // round to the same double on both sides.
            EXPECT_DOUBLE_EQ(*entry.unitPrice, *c.unitPrice);
        }
        ASSERT_EQ(entry.moneyTotal.has_value(), c.paid.has_value());
        if (c.paid) {
            EXPECT_DOUBLE_EQ(*entry.moneyTotal, *c.paid);
        }
        // The total of coins leaving a wallet is a preview for transfers, so a purchase leaves it
        // unset.
        EXPECT_FALSE(entry.outputCryptos.has_value());
    }
}

// The origin is checked first, then the destination, then the amounts. A typed key takes the place
// of the chosen destination, so a transfer whose chosen destination is the origin passes once a
// key is typed. A typed key made of blanks counts as none.
TEST(MovementEntry, Transfers) {
    struct Case {
        const char* name;
        std::optional<QString> origin, destiny;
        const char *typed, *fee, *amount;
        P problem;
        F field;
        // The coins sent plus the fee, as 0.5 + 0.001 = 0.501. It is unset while the wallets are
        // not settled, but stays filled when an amount is refused: a fee of "0..1" counts as 0 and
        // leaves 1.0, and a fee of -0.5 on 1 coin gives 0.5.
        std::optional<double> output;
    };
    const Case cases[] = {
        {"no origin", std::nullopt, key("c"), "", "0.001", "0.5", P::NoOrigin, F::None, std::nullopt},
        {"no origin, key typed", std::nullopt, std::nullopt, "bc1q", "0", "1", P::NoOrigin, F::None,
         std::nullopt},
        {"no destination", key("a"), std::nullopt, "", "0.001", "0.5", P::NoDestination, F::None,
         std::nullopt},
        {"blank typed key", key("a"), std::nullopt, " \t ", "0", "1", P::NoDestination, F::None,
         std::nullopt},
        {"origin is destination", key("a"), key("a"), "", "0.001", "0.5", P::DestinationIsOrigin, F::None,
         std::nullopt},
        {"origin is destination, key typed", key("a"), key("a"), "bc1q", "0.001", "0.5", P::None, F::None,
         0.501},
        {"typed key only", key("a"), std::nullopt, "bc1q", "0", "1", P::None, F::None, 1.0},
        {"wallet to wallet", key("a"), key("c"), "", "0.001", "0.5", P::None, F::None, 0.501},
        {"comma as decimal point", key("a"), key("c"), "", "0,001", "0,5", P::None, F::None, 0.501},
        {"empty fee", key("a"), key("c"), "", "", "0.5", P::None, F::None, 0.5},
        {"nothing sent", key("a"), key("c"), "", "0.001", "0", P::NotPositive, F::TransferredCryptos, 0.001},
        {"two decimal points", key("a"), key("c"), "", "0.001", "0.5.1", P::NotANumber, F::TransferredCryptos,
         0.001},
        {"bad fee", key("a"), key("c"), "", "0..1", "1", P::NotANumber, F::TransactionFee, 1.0},
        {"a negative fee", key("a"), key("c"), "", "-0.5", "1", P::Negative, F::TransactionFee, 0.5},
        {"coins of 10^15", key("a"), key("c"), "", "0", "1000000000000000", P::TooLarge,
         F::TransferredCryptos, 1e15},
        {"a fee of 10^15", key("a"), key("c"), "", "1000000000000000", "1", P::TooLarge, F::TransactionFee,
         1e15 + 1},
        {"coins stored as 0", key("a"), key("c"), "", "0", "0.0000000000001", P::TooSmall,
         F::TransferredCryptos, 0.0000000000001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(caseName(c.name));
        TTransferInput input;
        input.origin = c.origin;
        input.destiny = c.destiny;
        input.typedDestiny = QString::fromLatin1(c.typed);
        input.dateTime = when;
        input.transactionFee = QString::fromLatin1(c.fee);
        input.transferredCryptos = QString::fromLatin1(c.amount);
        const TMovementEntry entry = buildTransfer(input);
        EXPECT_EQ(entry.problem, c.problem);
        EXPECT_EQ(entry.field, c.field);
        EXPECT_EQ(entry.reason().isEmpty(), c.problem == P::None);
        ASSERT_EQ(entry.outputCryptos.has_value(), c.output.has_value());
        if (c.output) {
            // The comparison is still sharp for the largest case: doubles near 1e15 lie 0.125
            // apart, so 1e15 + 1 is held exactly and a result that lost the 1 would fail.
            EXPECT_DOUBLE_EQ(*entry.outputCryptos, *c.output);
        }
        EXPECT_FALSE(entry.unitPrice.has_value());
    }
}

// The price is the total before commission divided by the coins, and the money received has the
// commission taken off: 100 for 2 coins with a commission of 10 gives 50 and 90. Unlike a
// purchase, a sale needs money above 0 as well as coins.
TEST(MovementEntry, Sales) {
    struct Case {
        const char* name;
        std::optional<QString> wallet;
        const char *sold, *comision, *total;
        P problem;
        F field;
        // Unset when the coins or the total are not above 0, and when the coins would be stored as
        // 0. A bad commission does not matter here: 100 / 2 stays 50.
        std::optional<double> unitPrice;
        // Can go below 0 in a refused entry: with no total and a commission of 10 it is 0 - 10 =
        // -10.
        std::optional<double> received; // the commission taken off
    };
    const Case cases[] = {
        {"no wallet", std::nullopt, "0.5", "5", "20000", P::NoWallet, F::None, std::nullopt, std::nullopt},
        {"half a coin", key("a"), "0.5", "5", "20000", P::None, F::None, 40000.0, 19995.0},
        {"two coins", key("a"), "2", "10", "100", P::None, F::None, 50.0, 90.0},
        {"no commission", key("a"), "2", "0", "100", P::None, F::None, 50.0, 100.0},
        {"empty commission", key("a"), "2", "", "100", P::None, F::None, 50.0, 100.0},
        {"comma as decimal point", key("a"), "0,5", "5", "20000", P::None, F::None, 40000.0, 19995.0},
        {"nothing sold", key("a"), "0", "10", "100", P::NotPositive, F::SoldCryptos, std::nullopt, 90.0},
        {"no money", key("a"), "2", "10", "0", P::NotPositive, F::TotalCefi, std::nullopt, -10.0},
        {"empty money", key("a"), "2", "10", "", P::NotPositive, F::TotalCefi, std::nullopt, -10.0},
        {"two decimal points", key("a"), "2..", "10", "100", P::NotANumber, F::SoldCryptos, std::nullopt,
         90.0},
        {"bad commission", key("a"), "2", "1..0", "100", P::NotANumber, F::PaidComision, 50.0, 100.0},
        {"a negative commission", key("a"), "2", "-10", "100", P::Negative, F::PaidComision, 50.0, 110.0},
        {"money of 10^15", key("a"), "2", "0", "1000000000000000", P::TooLarge, F::TotalCefi, 5e14, 1e15},
        {"coins of 10^15", key("a"), "1000000000000000", "0", "100", P::TooLarge, F::SoldCryptos, 1e-13,
         100.0},
        {"coins stored as 0", key("a"), "0.0000000000001", "0", "100", P::TooSmall, F::SoldCryptos,
         std::nullopt, 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(caseName(c.name));
        TSaleInput input;
        input.wallet = c.wallet;
        input.dateTime = when;
        input.soldCryptos = QString::fromLatin1(c.sold);
        input.comision = QString::fromLatin1(c.comision);
        input.totalCefi = QString::fromLatin1(c.total);
        const TMovementEntry entry = buildSale(input);
        EXPECT_EQ(entry.problem, c.problem);
        EXPECT_EQ(entry.field, c.field);
        EXPECT_EQ(entry.reason().isEmpty(), c.problem == P::None);
        ASSERT_EQ(entry.unitPrice.has_value(), c.unitPrice.has_value());
        if (c.unitPrice) {
            EXPECT_DOUBLE_EQ(*entry.unitPrice, *c.unitPrice);
        }
        ASSERT_EQ(entry.moneyTotal.has_value(), c.received.has_value());
        if (c.received) {
            EXPECT_DOUBLE_EQ(*entry.moneyTotal, *c.received);
        }
    }
}

// A movement's date, in local time, lies from 1900-01-01 to 9999-12-30: the day counts start at
// 1899-12-30 and dates are written with four-digit years.
TEST(MovementEntry, DatesOutsideTheBooksAreRefused) {
    struct Case {
        const char* name;
        QDateTime when;
        bool refused;
    };
    // The limits are whole local days, tried from both sides: 23:59:59 on 1899-12-31 is refused
    // and midnight of the next day passes. The UTC case needs a local time zone at least 30
    // minutes ahead of UTC, because 23:30 must fall on the next day there. A null QDateTime is
    // refused in the same way.
    const Case cases[] = {
        {"year 1", QDateTime(QDate(1, 1, 1), QTime(12, 0)), true},
        {"the day before the first", QDateTime(QDate(1899, 12, 31), QTime(23, 59, 59)), true},
        {"the first day", QDateTime(QDate(1900, 1, 1), QTime(0, 0)), false},
        {"the last day", QDateTime(QDate(9999, 12, 30), QTime(23, 59, 59)), false},
        {"the day after the last", QDateTime(QDate(9999, 12, 31), QTime(0, 0)), true},
        // 9999-12-30 23:30 UTC is already 9999-12-31 in Madrid
        {"the last day in UTC, the next one here", QDateTime(QDate(9999, 12, 30), QTime(23, 30), Qt::UTC),
         true},
        {"no date", QDateTime(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(caseName(c.name));
        TPurchaseInput purchase;
        purchase.wallet = key("a");
        purchase.dateTime = c.when;
        // The three inputs get just enough to pass the other checks. A purchase may leave the
        // money out, but the sale below must have a total above 0.
        purchase.cryptosEarned = QStringLiteral("1");
        TTransferInput transfer;
        transfer.origin = key("a");
        transfer.destiny = key("c");
        transfer.dateTime = c.when;
        transfer.transferredCryptos = QStringLiteral("1");
        TSaleInput sale;
        sale.wallet = key("a");
        sale.dateTime = c.when;
        sale.soldCryptos = QStringLiteral("1");
        sale.totalCefi = QStringLiteral("1");
        // The braced list keeps the three results alive for the whole loop, so a reference to them
        // is enough.
        for (const TMovementEntry& entry :
             {buildPurchase(purchase), buildTransfer(transfer), buildSale(sale)}) {
            EXPECT_EQ(entry.problem, c.refused ? P::DateOutOfRange : P::None);
            EXPECT_EQ(entry.reason(), c.refused ? QStringLiteral("The date must lie between 01/01/1900 and "
                                                                 "30/12/9999.")
                                                : QString());
        }
    }
}

// Follows one purchase from its texts to the line it is exported as, which shows the field each
// amount ends up in.
TEST(MovementEntry, ThePurchaseToStore) {
    TPurchaseInput input;
    input.wallet = key("b-eth");
    input.dateTime = when;
    input.conceptText = QStringLiteral("first buy");
    input.cefiImport = QStringLiteral("1500.5");
    input.cefiComision = QStringLiteral("2.25");
    input.transactionFee = QStringLiteral("0.0001");
    input.cryptosEarned = QStringLiteral("0.75");
    const TMovement m = buildPurchase(input).movement;
    QStringList line;
    m.ExportLine(line);
    // The line starts with the id, 0 for a new entry, and the type, 0 for a purchase. The wallet
    // that receives comes before the one that gives, which is empty here. Amounts have at least
    // two decimals and more where needed: 1500.5 is written as 1500.50, while 0.0001 keeps its
    // four.
    EXPECT_EQ(
        line.value(0),
        QStringLiteral("0^0^") + formatSqlNumber(dateTimeToDayCount(when)) +
            QStringLiteral("^first buy^b-eth^^0.00^1500.50^2.25^0.00^0.0001^0.00^0.75^0.00^0.00^0.00^"));
}

// The destination stored is the typed key if there is one, without the blanks around it, and
// otherwise the chosen wallet.
TEST(MovementEntry, TheTransferToStore) {
    struct Case {
        const char* name;
        std::optional<QString> destiny;
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"a registered wallet", key("c-btc"), "", "c-btc"},
        {"a typed key besides a chosen wallet", key("c-btc"), "bc1qexternal", "bc1qexternal"},
        {"a typed key with blanks around it", std::nullopt, "  bc1qexternal\t ", "bc1qexternal"},
        {"a typed key where the origin is chosen", key("a-btc"), "bc1qexternal", "bc1qexternal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(caseName(c.name));
        TTransferInput input;
        input.origin = key("a-btc");
        input.destiny = c.destiny;
        input.typedDestiny = QString::fromLatin1(c.typed);
        input.dateTime = when;
        input.conceptText = QStringLiteral("to the Trezor");
        input.transactionFee = QStringLiteral("0.001");
        input.transferredCryptos = QStringLiteral("0.5");
        const TMovementEntry entry = buildTransfer(input);
        ASSERT_TRUE(entry.canSave());
        QStringList line;
        // The fee is stored apart from the coins: both coin amounts are 0.50, and the total of
        // 0.501 appears in the preview alone. The fee is the sixth amount of the line, while a
        // purchase has its fee in the fifth, so the two must not be read from the same field.
        entry.movement.ExportLine(line);
        // The origin pays the fee on top; the destination receives what was sent.
        EXPECT_EQ(line.value(0),
                  QStringLiteral("0^1^") + formatSqlNumber(dateTimeToDayCount(when)) +
                      QStringLiteral("^to the Trezor^") + QString::fromLatin1(c.stored) +
                      QStringLiteral("^a-btc^0.00^0.00^0.00^0.00^0.00^0.001^0.50^0.50^0.00^0.00^"));
    }
}

// The commission of a sale is the fourth amount of the line, while that of a purchase is the
// third.
TEST(MovementEntry, TheSaleBooksMoneyAndCommission) {
    TSaleInput input;
    input.wallet = key("c-btc");
    input.dateTime = when;
    input.conceptText = QStringLiteral("year end");
    input.soldCryptos = QStringLiteral("2");
    input.comision = QStringLiteral("10");
    input.totalCefi = QStringLiteral("100");
    const TMovementEntry entry = buildSale(input);
    ASSERT_TRUE(entry.canSave());
    // The total plus the commission, 100 + 10. This is not the money preview, which takes the
    // commission off and gives 90 for the same texts.
    EXPECT_EQ(entry.movement.move_contable_value_input, 110);
    QStringList line;
    entry.movement.ExportLine(line);
    EXPECT_EQ(line.value(0),
              QStringLiteral("0^2^") + formatSqlNumber(dateTimeToDayCount(when)) +
                  QStringLiteral("^year end^^c-btc^100.00^0.00^0.00^10.00^0.00^0.00^0.00^2.00^110.00^0.00^"));
}

// An id of 0 or below means a new movement and is stored as 0, while 7 stays 7. The inputs have no
// wallet, so these entries are refused, yet their movement must still carry the id.
TEST(MovementEntry, AnEditedMovementKeepsItsId) {
    for (const auto& [moveId, stored] : {std::pair{0, 0}, {-1, 0}, {7, 7}}) {
        TPurchaseInput purchase;
        purchase.moveId = moveId;
        TTransferInput transfer;
        transfer.moveId = moveId;
        TSaleInput sale;
        sale.moveId = moveId;
        EXPECT_EQ(buildPurchase(purchase).movement.move_id, stored);
        EXPECT_EQ(buildTransfer(transfer).movement.move_id, stored);
        EXPECT_EQ(buildSale(sale).movement.move_id, stored);
    }
}

// Reasons quote the label of a field rather than its name in the code. The purchase input is
// reused from step to step, so a step has to undo an earlier bad amount before it can expect
// another reason.
TEST(MovementEntry, ReasonsNameTheField) {
    TPurchaseInput input;
    input.wallet = key("a");
    input.cryptosEarned = QStringLiteral("1.2.3");
    EXPECT_EQ(buildPurchase(input).reason(), QStringLiteral("\"Cryptos earned\" is not a number."));
    TSaleInput sale;
    sale.wallet = key("a");
    sale.soldCryptos = QStringLiteral("1");
    EXPECT_EQ(buildSale(sale).reason(), QStringLiteral("\"Total import get\" must be greater than 0."));
    // Nothing is filled in, and of all that is missing the origin wallet is named.
    TTransferInput transfer;
    EXPECT_EQ(buildTransfer(transfer).reason(), QStringLiteral("Choose the origin wallet."));
    input.cryptosEarned = QStringLiteral("1");
    input.cefiComision = QStringLiteral("-1");
    EXPECT_EQ(buildPurchase(input).reason(), QStringLiteral("\"Comision\" cannot be negative."));
    input.cefiComision = QStringLiteral("1000000000000000");
    EXPECT_EQ(buildPurchase(input).reason(),
              QStringLiteral("\"Comision\" must be below 1000000000000000 (10^15)."));
    // An empty commission reads as 0, which leaves the coins as the amount to refuse.
    input.cefiComision.clear();
    input.cryptosEarned = QStringLiteral("0.0000000000001");
    EXPECT_EQ(buildPurchase(input).reason(),
              QStringLiteral("\"Cryptos earned\" is too small: coins are kept to 12 decimals."));
}

// What a dialog saves ends up stored under the id it names.
using MovementEntryStoreTest = DbTest;

// Takes a sale through build, save and load twice. The second round differs in its id and total,
// so it must replace the first row instead of adding one.
TEST_F(MovementEntryStoreTest, SavingANewEntryThenAnEditedOne) {
    TSaleInput input;
    input.wallet = key("c-btc");
    input.dateTime = when;
    input.soldCryptos = QStringLiteral("2");
    input.totalCefi = QStringLiteral("100");
    TMovement first = buildSale(input).movement;
    stores().movements.Save(first);
    // Save writes the id given by the database back into the movement passed to it; the first row
    // of an empty table gets 1.
    EXPECT_EQ(first.move_id, 1);
    input.moveId = 1;
    input.totalCefi = QStringLiteral("120");
    TMovement edited = buildSale(input).movement;
    stores().movements.Save(edited);
    // One row after two saves shows that an id above 0 updates the movement it names.
    EXPECT_EQ(stores().movements.List().Count(), 1);
    EXPECT_EQ(stores().movements.Load(1).move_cefi_input, 120);
    // With the commission left empty this equals the total, 120 + 0, so a value left over from the
    // first save would show as 100.
    EXPECT_EQ(stores().movements.Load(1).move_contable_value_input, 120);
}

// One table serves incomes, payments and the given side of a swap, because the three refuse the
// same coins and values for the same problem. A complete case then shows where the amounts are
// stored.
TEST(MovementEntry, IncomesPaymentsAndSwaps) {
    struct Case {
        const char* name;
        std::optional<QString> wallet;
        const char *coins, *value;
        P problem;
        F field;
    };
    // An income or a payment is never stored at a value of 0: it would hide income or a gain.
    const Case cases[] = {
        {"complete", key("a"), "0.5", "150", P::None, F::None},
        {"no wallet", std::nullopt, "0.5", "150", P::NoWallet, F::None},
        {"no coins", key("a"), "0", "150", P::NotPositive, F::None},
        {"no value", key("a"), "0.5", "", P::NotPositive, F::None},
        {"negative value", key("a"), "0.5", "-1", P::NotPositive, F::None},
        {"value too large", key("a"), "0.5", "1000000000000000", P::TooLarge, F::None},
        {"coins stored as 0", key("a"), "0.0000000000001", "150", P::TooSmall, F::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(caseName(c.name));
        TIncomeInput income;
        income.wallet = c.wallet;
        income.dateTime = when;
        // The concept is left blank, so the movement must take its text from this kind.
        income.kind = TIncomeKind::Lending;
        income.receivedCryptos = QString::fromLatin1(c.coins);
        income.value = QString::fromLatin1(c.value);
        const TMovementEntry in = buildIncome(income);
        EXPECT_EQ(in.problem, c.problem);
        TPaymentInput payment;
        payment.wallet = c.wallet;
        payment.dateTime = when;
        payment.paidCryptos = income.receivedCryptos;
        payment.value = income.value;
        const TMovementEntry out = buildPayment(payment);
        EXPECT_EQ(out.problem, c.problem);
        TSwapInput swap;
        swap.given.wallet = c.wallet;
        swap.given.dateTime = when;
        swap.given.soldCryptos = income.receivedCryptos;
        swap.given.totalCefi = income.value;
        // The receiving side is valid in all cases, with a wallet other than "a" and 10 coins, so
        // a problem can come from the given side alone.
        swap.counterpart = key("e");
        swap.receivedCryptos = QStringLiteral("10");
        EXPECT_EQ(buildSwap(swap).problem, c.problem);
        if (c.problem == P::None) {
            EXPECT_EQ(in.movement.TypeCode(), TMovement::SavingsIncome);
            EXPECT_EQ(in.movement.move_concept, QStringLiteral("Lending")); // a blank concept names the kind
            EXPECT_EQ(in.movement.move_input_cryptos, 0.5);
            // An income keeps its value in the field a purchase uses for the money paid, and a
            // payment keeps it where a sale has its total. Swapping the two would turn a cost into
            // proceeds.
            EXPECT_EQ(in.movement.move_cefi_output, 150);
            EXPECT_EQ(out.movement.TypeCode(), TMovement::Payment);
            EXPECT_EQ(out.movement.move_output_cryptos, 0.5);
            EXPECT_EQ(out.movement.move_cefi_input, 150);
        }
    }
}

// A movement has no field of its own for the kind of income: incomeKindOf works it out from the
// type and the concept. With a blank concept the name of the kind is stored there and the exact
// kind comes back.
TEST(MovementEntry, IncomeKindsAndTheirBase) {
    for (const TIncomeKind kind : kIncomeKinds) {
        TIncomeInput input;
        input.wallet = key("a");
        input.dateTime = when;
        input.kind = kind;
        input.receivedCryptos = QStringLiteral("1");
        input.value = QStringLiteral("10");
        const TMovement m = buildIncome(input).movement;
        // A kind added to kIncomeKinds is expected to be savings income unless it is named here
        // too.
        const bool general = kind == TIncomeKind::Airdrop || kind == TIncomeKind::Other;
        EXPECT_EQ(m.TypeCode(), general ? TMovement::GeneralIncome : TMovement::SavingsIncome);
        EXPECT_EQ(incomeKindOf(m), kind);
        // A concept typed by the user replaces the name of the kind, so the type is all that is
        // left to tell by. General income then reads back as Other and savings income as Staking,
        // even if it was entered as Lending.
        input.conceptText = QStringLiteral("from the node");
        EXPECT_EQ(incomeKindOf(buildIncome(input).movement),
                  general ? TIncomeKind::Other : TIncomeKind::Staking);
    }
}

// First fills in a swap step by step, with a refusal for no receiving wallet, for the same wallet
// on both sides and for no coins received. Then checks the two movements that a complete swap
// gives: the coins handed over, of type Swap, and the coins received, an ordinary purchase.
TEST(MovementEntry, TheSwapStoresASaleForAnotherCoinAndAPurchase) {
    TSwapInput input;
    input.given.wallet = key("a-btc");
    input.given.dateTime = when;
    input.given.conceptText = QStringLiteral("to ether");
    input.given.soldCryptos = QStringLiteral("0.5");
    input.given.comision = QStringLiteral("3");
    input.given.totalCefi = QStringLiteral("30000");
    input.receivedCryptos = QStringLiteral("10");
    EXPECT_EQ(buildSwap(input).reason(), QStringLiteral("Choose the wallet that receives the coins."));
    input.counterpart = key("a-btc");
    EXPECT_EQ(buildSwap(input).problem, P::CounterpartIsOrigin);
    input.counterpart = key("e-eth");
    input.receivedCryptos.clear();
    EXPECT_EQ(buildSwap(input).reason(), QStringLiteral("\"Coins received\" must be greater than 0."));
    input.receivedCryptos = QStringLiteral("10");
    // The id of the receiving movement, separate from that of the given one, so an edited swap can
    // keep both rows.
    input.counterpartId = 8;
    const TMovementEntry entry = buildSwap(input);
    ASSERT_TRUE(entry.canSave());
    // The second movement is optional, so it has to be checked before it is dereferenced below.
    ASSERT_TRUE(entry.counterpart);
    const TMovement& given = entry.movement;
    const TMovement& got = *entry.counterpart;
    EXPECT_EQ(given.TypeCode(), TMovement::Swap);
    EXPECT_EQ(given.move_output_cryptos, 0.5);
    EXPECT_EQ(given.move_cefi_input, 30000);
    // The commission is booked on the given side, and the value of 30000 is stored there without
    // taking the 3 off.
    EXPECT_EQ(given.move_comision_shell, 3);
    EXPECT_EQ(got.TypeCode(), TMovement::Buy);
    EXPECT_EQ(got.move_id, 8);
    EXPECT_EQ(got.move_wallet_input, QStringLiteral("e-eth"));
    EXPECT_EQ(got.move_input_cryptos, 10);
    EXPECT_EQ(got.move_cefi_output, 30000); // both legs carry the swap's value
    // Both movements carry the same time and concept, taken from the given side, as the input has
    // no others for the receiving side.
    EXPECT_EQ(got.move_datetime, given.move_datetime);
    EXPECT_EQ(got.move_concept, given.move_concept);
}
