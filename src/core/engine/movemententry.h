#pragma once

#include "storage/movements.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// Movements as the user enters them: what was typed in the buy, transfer or sell dialog goes
// in, the movement to store comes out, or the reason it cannot be stored yet.

// What every movement carries, wherever it comes from (a dialog, the command line, a file).

// Amounts of coins and money lie below this: nobody holds more, and beyond it a double no longer
// keeps the decimals the books are written with.
inline constexpr double kAmountLimit = 1e15;
// The local dates a movement can carry: day counts start at 1899-12-30, and the dates the
// program writes have four-digit years.
QDate firstMovementDate(); // 1900-01-01
QDate lastMovementDate();  // 9999-12-30
// True when `when` is valid and its local date lies from firstMovementDate() to lastMovementDate().
bool isMovementDate(const QDateTime& when);
// True when x is finite and below kAmountLimit in size.
bool isAmountInRange(double x);
// True when x coins are more than 0 as they are stored (amountPrecision).
bool isStoredAboveZero(double x);

// Why a movement cannot be saved yet.
enum class TEntryProblem {
    None,                // it can be saved
    NoWallet,            // no wallet chosen
    NoOrigin,            // a transfer without its origin wallet
    NoDestination,       // a transfer without a destination wallet or a typed key
    DestinationIsOrigin, // a transfer to its own origin, without a typed key
    NoCounterpart,       // a swap without the wallet that receives
    CounterpartIsOrigin, // a swap into the wallet it gives from
    NotANumber,          // an amount text that is not a number
    NotPositive,         // an amount that must be greater than 0 is not
    Negative,            // a commission, a fee or money paid below 0
    TooLarge,            // an amount of kAmountLimit or more
    TooSmall,            // coins above 0 that are stored as 0 (to 12 decimals)
    DateOutOfRange,      // a local date before firstMovementDate() or after lastMovementDate()
};

// The amount a problem is about, named after its caption in the dialog.
enum class TEntryField {
    None,
    CefiImport,         // "CEFI Import": money paid for a purchase's coins, the commission left out
    CefiComision,       // "Comision": commission of a purchase, paid on top of the money
    TransactionFee,     // "Transaction fee": coins, of a purchase or a transfer
    CryptosEarned,      // "Cryptos earned": coins a purchase brings
    TransferredCryptos, // "Transfered cryptos": coins a transfer delivers
    SoldCryptos,        // "Sold cryptos"
    PaidComision,       // "Paid comision": commission of a sale, taken off its money
    TotalCefi,          // "Total import get": money a sale's coins fetch before the commission, or the
                        // value of a swap
    ReceivedCryptos,    // "Coins received": coins an income or a swap brings
    IncomeValue,        // "Value": what an income's coins were worth when received
    PaidCryptos,        // "Coins paid": coins a payment gives
    PaymentValue,       // "Value received": what a payment bought
};

// The caption of the field in its dialog.
QString entryFieldCaption(TEntryField field);

// The result of checking an entry.
struct TMovementEntry {
    TEntryProblem problem = TEntryProblem::None;
    TEntryField field = TEntryField::None;
    // What "Save" stores; complete when canSave().
    TMovement movement;
    // Purchase and sale: money per coin, the commission left out, once the coins (and for a sale
    // the money) are there.
    std::optional<double> unitPrice;
    // Purchase: the money paid with the commission on top; sale: the money received once the
    // commission is taken off; once a wallet is chosen.
    std::optional<double> moneyTotal;
    // Transfer: coins that leave the origin (sent plus fee), once origin and destination are known.
    std::optional<double> outputCryptos;
    // Swap: the purchase of the coins received, stored with `movement` (the coins given).
    std::optional<TMovement> counterpart;

    bool canSave() const { return problem == TEntryProblem::None; }
    // One sentence for the user; empty when the movement can be saved.
    QString reason() const;
};

// Amount texts are read as typed: "." and "," both the decimal point, surrounding blanks
// ignored, an empty text 0. Anything else that is not a number stops the save; the figures
// shown meanwhile read it as 0. Every amount is below kAmountLimit, commissions, fees and money
// paid are not negative, coins are above 0 as stored, and the date is one isMovementDate takes.

// A purchase of coins with money at an exchange (type 0).
struct TPurchaseInput {
    int moveId = 0;                // the stored purchase being edited; 0 for a new one
    std::optional<QString> wallet; // key of the wallet the coins enter; none chosen
    QDateTime dateTime;
    QString conceptText;    // "Concept (Optional)"
    QString cefiImport;     // money paid for the coins, the commission left out
    QString cefiComision;   // the exchange's commission, in money, paid on top
    QString transactionFee; // coins
    QString cryptosEarned;  // coins received
};
// Needs a wallet and coins earned above 0. The books take the money as the coins' price and
// the commission on top of it, as the importers and the tax view do: the price of one coin is
// import / coins earned, once the coins can be stored, and the total paid import + commission.
TMovementEntry buildPurchase(const TPurchaseInput& input);

// A transfer of coins from a wallet to a registered wallet or any typed key (type 1).
struct TTransferInput {
    int moveId = 0;
    std::optional<QString> origin;
    std::optional<QString> destiny; // the chosen destination wallet
    QString typedDestiny;           // "Use another wallet": when not blank it is the destination
    QDateTime dateTime;
    QString conceptText;        // "Concept (Optional)"
    QString transactionFee;     // coins the origin pays on top
    QString transferredCryptos; // coins that arrive
};
// Needs an origin, a destination other than the origin (or a typed key) and coins above 0.
TMovementEntry buildTransfer(const TTransferInput& input);

// A sale of coins for money at an exchange (type 2).
struct TSaleInput {
    int moveId = 0;
    std::optional<QString> wallet;
    QDateTime dateTime;
    QString conceptText; // "Concept (Optional)"
    QString soldCryptos;
    QString comision;  // the exchange's commission, in money, taken off the money
    QString totalCefi; // money the coins fetch, before the commission
};
// Needs a wallet, coins sold and money above 0. The books take the money as what the coins
// fetched and the commission as taken off it (the tax view's transmission value is money -
// commission): the price of one coin is money / coins sold, once the coins can be stored, and the
// total received money - commission. The sale books money plus commission as its book value in.
TMovementEntry buildSale(const TSaleInput& input);

// A swap: coins of one wallet given for coins of another.
struct TSwapInput {
    TSaleInput given;                   // totalCefi: the money value of the swap
    int counterpartId = 0;              // the stored purchase of the coins received, when edited
    std::optional<QString> counterpart; // the wallet the coins received enter
    QString receivedCryptos;
};
// Needs what a sale needs, a wallet that receives other than the one that gives, and coins
// received above 0. The coins given leave as a sale for another coin (type 5) and the coins
// received enter by a purchase (type 0) at the same instant, both at the swap's value.
TMovementEntry buildSwap(const TSwapInput& input);

// What an income in coins was, as the user names it: staking, lending and interest count in the
// savings base (type 3), airdrops and other rewards in the general base (type 4).
enum class TIncomeKind { Staking, Lending, Interest, Airdrop, Other };
inline constexpr TIncomeKind kIncomeKinds[] = {TIncomeKind::Staking, TIncomeKind::Lending,
                                               TIncomeKind::Interest, TIncomeKind::Airdrop,
                                               TIncomeKind::Other};
// "Staking", "Lending", "Interest", "Airdrop", "Other".
QString incomeKindName(TIncomeKind kind);
int incomeTypeCode(TIncomeKind kind);
// The kind of a stored income: the one its concept begins with, else staking (type 3) or other.
TIncomeKind incomeKindOf(const TMovement& income);

// Coins received as income (types 3 and 4).
struct TIncomeInput {
    int moveId = 0;
    std::optional<QString> wallet;
    QDateTime dateTime;
    TIncomeKind kind = TIncomeKind::Staking;
    QString conceptText;     // blank: the kind's name
    QString receivedCryptos; // coins received
    QString value;           // what they were worth then, in money
};
// Needs a wallet, coins above 0 and a value above 0: an income is never stored at 0.
TMovementEntry buildIncome(const TIncomeInput& input);

// Coins given for goods or services (type 6).
struct TPaymentInput {
    int moveId = 0;
    std::optional<QString> wallet;
    QDateTime dateTime;
    QString conceptText;
    QString paidCryptos; // coins given
    QString value;       // the market value of what was received, in money
};
// Needs a wallet, coins above 0 and a value above 0; it is booked like a sale for that value.
TMovementEntry buildPayment(const TPaymentInput& input);
