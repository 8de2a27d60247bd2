#pragma once

#include "ownedlist.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

class TDatabaseConnector;

// A purchase (0), transfer (1) or sale (2); income in coins for the savings base (3: staking,
// lending, interest) or for the general base (4: airdrops, forks, learning and referral rewards),
// the given leg of a swap (5) and a payment for goods or services (6). Code 7 is kept but never
// replayed. An income uses a purchase's columns (its value in move_cefi_output, no commission);
// the given leg of a swap and a payment use a sale's (their value in move_cefi_input).
class TMovement {
public:
    enum { Buy = 0, Transfer = 1, Sell = 2, SavingsIncome = 3, GeneralIncome = 4, Swap = 5, Payment = 6 };

    // Coins enter move_wallet_input: a purchase or an income.
    static bool bringsCoins(int code) {
        return code == Buy || code == SavingsIncome || code == GeneralIncome;
    }
    // Coins leave move_wallet_output for money or its worth: a sale, a swap's given leg, a payment.
    static bool disposes(int code) { return code == Sell || code == Swap || code == Payment; }

    int move_id = 0;
    int move_type = Buy;
    double move_datetime = 0;
    QString move_concept;
    QString move_wallet_output;
    QString move_wallet_input;
    double move_cefi_input = 0;
    double move_cefi_output = 0;
    double move_comision_buy = 0;
    double move_comision_shell = 0;
    double move_contable_value_output = 0;
    double move_contable_value_input = 0;
    double move_input_fee = 0;
    double move_output_fee = 0;
    double move_input_cryptos = 0;
    double move_output_cryptos = 0;

    int TypeCode() const { return move_type; }
    // Codes outside 0 to 7 leave the type unchanged.
    void SetTypeCode(int code);
    // Sixteen fields, each followed by "^".
    void ExportLine(QStringList& lines) const;
    // Exactly sixteen fields fill the record; any other number leaves it as it was. A number
    // that does not parse, or a text too long for its column, throws TError.
    void ImportLine(const QString& line);
};

using TMovementList = TOwnedList<TMovement>;

class TMovementsController {
public:
    explicit TMovementsController(TDatabaseConnector& connector) : connector_(connector) {}

    int NextId();
    void Delete(int id);
    void DeleteAll();
    // Inserts or replaces the movement's row; one without an id (0 or below) is stored under
    // NextId(), which is then set in the record.
    void Save(TMovement& movement);
    TMovement Load(int id);
    // The stored movement with this id, read as List() reads it; none when there is no such row.
    std::optional<TMovement> Find(int id);
    // Every movement in replay order: ascending move_datetime, ties by ascending move_id.
    TMovementList List();
    // The same movements in the same order, one at a time, without holding them all. The
    // callback may list movements itself.
    void ForEach(const std::function<void(const TMovement&)>& each);
    // Those dated from `from` to `to`, both included, in the same order.
    void ForEachDated(double from, double to, const std::function<void(const TMovement&)>& each);
    // How many movements take coins from or bring them to the wallet of exactly this key.
    int CountOfWallet(const QString& pk);

private:
    // The one reader of the table: every row the query gives, read with the read-back rules.
    void read(const char* where, const QVariantList& params,
              const std::function<void(const TMovement&)>& each);

    TDatabaseConnector& connector_;
};
