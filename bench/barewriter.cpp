#include "barewriter.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

[[noreturn]] void fail(sqlite3* db, const char* what) {
    std::fprintf(stderr, "bare writer: %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
}

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail(db, sql);
    }
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        fail(db, sql);
    }
    return st;
}

struct Lot {
    double amount, value, buyfee;
};

struct Taken {
    double amount = 0, value = 0, buyfee = 0;
};

struct Wallet {
    bool registered = false;
    int lastLine = 0;
    double balance = 0, value = 0;
    std::deque<Lot> lots;

    void add(double amount, double v, double fee) {
        if (amount > 0) {
            lots.push_back({amount, v, fee});
            balance += amount;
            value += v;
        }
    }
    Taken consume(double amount) {
        Taken t;
        double r = amount;
        while (r > 0 && !lots.empty()) {
            Lot& lot = lots.front();
            if (lot.amount > r) {
                const double s = r / lot.amount;
                t.amount += r;
                t.value += s * lot.value;
                t.buyfee += s * lot.buyfee;
                lot.amount -= r;
                lot.value -= s * lot.value;
                lot.buyfee -= s * lot.buyfee;
                r = 0;
            } else {
                r -= lot.amount;
                t.amount += lot.amount;
                t.value += lot.value;
                t.buyfee += lot.buyfee;
                lots.pop_front();
            }
        }
        balance -= t.amount;
        value -= t.value;
        return t;
    }
};

struct Line {
    const char* description;
    double import = 0, importValue = 0, importBuyfee = 0, shellFee = 0, shellPrice = 0, profit = 0;
};

const char* text(sqlite3_stmt* st, int column) {
    const unsigned char* t = sqlite3_column_text(st, column);
    return t == nullptr ? "" : reinterpret_cast<const char*>(t);
}

} // namespace

sqlite3* openBareWriter(const std::string& file, long long cacheSize) {
    sqlite3* db = nullptr;
    // the flags the program's connection opens with
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        fail(db, "open");
    }
    exec(db, ("PRAGMA cache_size = " + std::to_string(cacheSize)).c_str());
    return db;
}

TBareCounts bareReplay(sqlite3* db) {
    TBareCounts counts;
    exec(db, "BEGIN IMMEDIATE");
    std::unordered_map<std::string, Wallet> wallets;
    sqlite3_stmt* keys = prepare(db, "select wallet_pk from wallets");
    while (sqlite3_step(keys) == SQLITE_ROW) {
        wallets[text(keys, 0)].registered = true;
    }
    sqlite3_finalize(keys);
    exec(db, "delete from walletshistory");
    exec(db, "delete from fifowallet");

    sqlite3_stmt* moves = prepare(
        db, "select move_id, move_type, move_datetime, move_concept, move_wallet_input, move_wallet_output, "
            "move_cefi_input, move_cefi_output, move_contable_value_input, move_contable_value_output, "
            "move_comision_buy, move_comision_shell, move_input_fee, move_output_fee, move_input_cryptos, "
            "move_output_cryptos from moves order by move_datetime");
    sqlite3_stmt* insert = prepare(
        db, "insert into walletshistory (hist_pk, hist_id, hist_datetime, hist_description, hist_concept, "
            "hist_shellprice, hist_import, hist_importvalue, hist_importbuyfee, hist_importshellfee, "
            "hist_balance, hist_value, hist_profit, hist_moveid) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Wallet unregistered;
    const auto find = [&](const char* key) -> std::pair<const std::string*, Wallet*> {
        const auto it = wallets.find(key);
        if (it == wallets.end()) {
            return {nullptr, &unregistered};
        }
        return {&it->first, &it->second};
    };
    while (sqlite3_step(moves) == SQLITE_ROW) {
        const int id = sqlite3_column_int(moves, 0);
        const int type = sqlite3_column_int(moves, 1);
        const double datetime = sqlite3_column_double(moves, 2);
        const char* conceptText = text(moves, 3);
        const auto write = [&](std::pair<const std::string*, Wallet*> w, const Line& line) {
            if (w.first == nullptr) {
                return;
            }
            sqlite3_reset(insert);
            sqlite3_bind_text(insert, 1, w.first->data(), static_cast<int>(w.first->size()), SQLITE_STATIC);
            sqlite3_bind_int(insert, 2, ++w.second->lastLine);
            sqlite3_bind_double(insert, 3, datetime);
            sqlite3_bind_text(insert, 4, line.description, -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 5, conceptText, -1, SQLITE_STATIC);
            sqlite3_bind_double(insert, 6, line.shellPrice);
            sqlite3_bind_double(insert, 7, line.import);
            sqlite3_bind_double(insert, 8, line.importValue);
            sqlite3_bind_double(insert, 9, line.importBuyfee);
            sqlite3_bind_double(insert, 10, line.shellFee);
            sqlite3_bind_double(insert, 11, w.second->balance);
            sqlite3_bind_double(insert, 12, w.second->value);
            sqlite3_bind_double(insert, 13, line.profit);
            sqlite3_bind_int(insert, 14, id);
            if (sqlite3_step(insert) != SQLITE_DONE) {
                fail(db, "insert history line");
            }
            ++counts.lines;
        };
        if (type == 0) {
            const auto w = find(text(moves, 4));
            const double coins = sqlite3_column_double(moves, 14);
            const double paid = sqlite3_column_double(moves, 7);
            const double fee = sqlite3_column_double(moves, 10);
            w.second->add(coins, paid, fee);
            write(w, {"Buy", coins, paid, fee});
        } else if (type == 1) {
            const auto from = find(text(moves, 5));
            const double fee = sqlite3_column_double(moves, 13);
            const double coins = sqlite3_column_double(moves, 15);
            from.second->consume(fee);
            write(from, {"Pay Fee", -fee});
            const Taken sent = from.second->consume(coins);
            write(from, {"Send", -coins});
            const auto to = find(text(moves, 4));
            to.second->add(sent.amount, sent.value, sent.buyfee);
            write(to, {"Input", sent.amount, sent.value, sent.buyfee});
        } else if (type == 2) {
            const auto w = find(text(moves, 5));
            const double coins = sqlite3_column_double(moves, 15);
            const double received = sqlite3_column_double(moves, 6);
            const Taken sold = w.second->consume(coins);
            Line line{"Shell", -coins, sold.value, sold.buyfee};
            line.shellFee = sqlite3_column_double(moves, 11);
            line.shellPrice = received;
            line.profit = received - sold.value;
            write(w, line);
        }
    }
    sqlite3_finalize(moves);
    sqlite3_finalize(insert);

    sqlite3_stmt* lot = prepare(db, "insert into fifowallet (fifo_pk, fifo_id, fifo_amount, fifo_value, "
                                    "fifo_buyfee) values (?, ?, ?, ?, ?)");
    const auto writeLots = [&](const std::string& key, const Wallet& w) {
        int n = 0;
        for (const Lot& l : w.lots) {
            sqlite3_reset(lot);
            sqlite3_bind_text(lot, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(lot, 2, ++n);
            sqlite3_bind_double(lot, 3, l.amount);
            sqlite3_bind_double(lot, 4, l.value);
            sqlite3_bind_double(lot, 5, l.buyfee);
            if (sqlite3_step(lot) != SQLITE_DONE) {
                fail(db, "insert lot");
            }
            ++counts.lots;
        }
    };
    for (const auto& [key, w] : wallets) {
        writeLots(key, w);
    }
    writeLots(std::string(), unregistered);
    sqlite3_finalize(lot);
    exec(db, "COMMIT");
    return counts;
}
