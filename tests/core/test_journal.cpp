// The journal of changes: every operation can be undone and redone exactly, refused when another
// program changed the same rows; backups before what replaces data, and their restore.
#include "fixture.h"
#include "importhelpers.h"
#include "replayhelpers.h"

#include "app/datetime.h"
#include "settings/backups.h"
#include "storage/journal.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <random>

namespace {

// Every row of the tables the user entered, each value with its stored type and every bit,
// ordered by the table's key.
QStringList storedRows(TStores& stores) {
    QStringList rows;
    for (const char* table : journaledTables()) {
        SQLite::Statement st =
            stores.connector.statement(std::string("select * from \"") + table + "\" order by 1, 2");
        while (st.executeStep()) {
            QString row = QLatin1String(table);
            for (int i = 0; i < st.getColumnCount(); ++i) {
                const SQLite::Column c = st.getColumn(i);
                switch (c.getType()) {
                case SQLITE_INTEGER:
                    row += QStringLiteral("|i:%1").arg(c.getInt64());
                    break;
                case SQLITE_FLOAT:
                    row += QStringLiteral("|f:") + QString::number(c.getDouble(), 'g', 17);
                    break;
                case SQLITE_NULL:
                    row += QStringLiteral("|null");
                    break;
                default:
                    row += QStringLiteral("|t:") +
                           QString::fromUtf8(
                               QByteArray(static_cast<const char*>(c.getBlob()), c.getBytes()).toHex());
                    break;
                }
            }
            rows << row;
        }
    }
    return rows;
}

// The stored tables and the derived ones together.
QStringList wholeBook(TStores& stores) {
    return storedRows(stores) + QStringList{QStringLiteral("--")} + derivedRows(stores);
}

// The derived rows as a full replay of the stored ones leaves them. A removed wallet's history
// lines stay where the replay found them, so after a sequence of changes only the stored rows
// are compared with an earlier state, and the derived ones with a replay of them.
QStringList fullyReplayed(TBook& book) {
    const QStringList now = wholeBook(book.stores());
    book.recompute();
    return now;
}

// The rows one book has and the other lacks, for a readable failure.
std::string differences(const QStringList& actual, const QStringList& expected) {
    QStringList out;
    for (const QString& r : actual) {
        if (!expected.contains(r)) {
            out << QStringLiteral("+ ") + r;
        }
    }
    for (const QString& r : expected) {
        if (!actual.contains(r)) {
            out << QStringLiteral("- ") + r;
        }
    }
    for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i) {
        if (actual[i] != expected[i]) {
            out << QStringLiteral("first difference at %1 of %2 / %3:\n  %4\n  %5")
                       .arg(i)
                       .arg(actual.size())
                       .arg(expected.size())
                       .arg(actual[i], expected[i]);
            break;
        }
    }
    return out.join(u'\n').toStdString();
}

#define EXPECT_SAME_BOOK(actual, expected)                                                                   \
    do {                                                                                                     \
        const QStringList a_ = (actual), e_ = (expected);                                                    \
        EXPECT_TRUE(a_ == e_) << differences(a_, e_);                                                        \
    } while (false)

TWallet walletOf(const QString& pk, int coin) {
    TWallet w;
    w.wallet_pk = pk;
    w.wallet_name = pk;
    w.wallet_crypto = coin;
    return w;
}

TMovement buy(const QString& wallet, double day, double coins, double money) {
    TMovement m;
    m.move_type = TMovement::Buy;
    m.move_datetime = day;
    m.move_wallet_input = wallet;
    m.move_input_cryptos = coins;
    m.move_cefi_output = money;
    return m;
}

} // namespace

using JournalTest = DbTest;

// Random sequences of every kind of operation, undone one by one and all at once, leave every
// stored row as it was, bit for bit, and redone, as they were after the operations; the lots and
// history lines are always those a full replay gives.
TEST_F(JournalTest, RandomOperationsUndoneAndRedoneLeaveTheBookExactly) {
    const QStringList keys = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    for (const QString& k : keys) {
        book().saveWallet(walletOf(k, 1));
    }
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937_64 rng(seed);
        std::uniform_int_distribution<int> pick(0, 99);
        auto key = [&] { return keys[pick(rng) % keys.size()]; };
        auto someMovement = [&]() -> int {
            const TMovementList all = book().movements().List();
            return all.Count() == 0 ? 0 : all.Get(pick(rng) % all.Count())->move_id;
        };
        for (int i = 0; i < 5; ++i) {
            book().saveMovement(buy(key(), 45000 + pick(rng), 1 + pick(rng) / 10.0, 100 + pick(rng)));
        }
        const QStringList before = storedRows(stores());
        const int entriesBefore = static_cast<int>(book().journal().size());
        const int operations = 12;
        for (int i = 0; i < operations; ++i) {
            const int what = pick(rng) % 8;
            if (book().wallets().List().Count() == 0) {
                // after a clearing, coins and wallets anew
                TCrypto coin;
                coin.crypto_name = coin.crypto_short = QStringLiteral("BTC");
                const int id = book().saveCrypto(coin);
                for (const QString& k : keys) {
                    book().saveWallet(walletOf(k, id));
                }
            }
            if (what <= 1) {
                TMovement m = buy(key(), 45000 + pick(rng) + 0.25, pick(rng) / 7.0, pick(rng) * 3.3);
                if (pick(rng) < 40) {
                    m.move_type = TMovement::Transfer;
                    m.move_wallet_output = key();
                    m.move_output_cryptos = m.move_input_cryptos / 3;
                    m.move_output_fee = 0.001;
                }
                book().saveMovement(m);
            } else if (what == 2 && someMovement() > 0) {
                TMovement m = *book().movements().Find(someMovement());
                m.move_datetime -= 3;
                m.move_cefi_output = 1.0 / 3.0;
                book().saveMovement(m);
            } else if (what == 3 && someMovement() > 0) {
                book().removeMovement(someMovement());
            } else if (what == 4) {
                TCrypto coin;
                coin.crypto_name = QStringLiteral("Coin %1").arg(pick(rng));
                coin.crypto_short = QStringLiteral("C%1-%2").arg(seed).arg(i); // one coin per symbol
                book().saveCrypto(coin);
            } else if (what == 5) {
                const TCryptoList coins = book().cryptos().List();
                // a wallet's coin edited
                const TWallet w = walletOf(key(), coins.Get(pick(rng) % coins.Count())->crypto_id);
                book().saveWallet(w, w.wallet_pk);
            } else if (what == 6) {
                TTaxSettings settings = book().taxSettings();
                settings.otherGains[2020 + pick(rng) % 5] += 12.5;
                book().setTaxSettings(settings);
            } else {
                book().clear();
            }
        }
        const QStringList after = storedRows(stores());
        const int entries = static_cast<int>(book().journal().size()) - entriesBefore;
        ASSERT_GE(entries, 3);

        // one by one, then the rest at once
        book().undo();
        book().undo();
        book().undo(entries - 2);
        EXPECT_SAME_BOOK(storedRows(stores()), before);
        EXPECT_SAME_BOOK(fullyReplayed(book()), wholeBook(stores()));
        book().redo(entries);
        EXPECT_SAME_BOOK(storedRows(stores()), after);
        EXPECT_SAME_BOOK(fullyReplayed(book()), wholeBook(stores()));
        book().undo(entries);
        EXPECT_SAME_BOOK(storedRows(stores()), before);
        EXPECT_SAME_BOOK(fullyReplayed(book()), wholeBook(stores()));
        // the next seed starts from here, with nothing left to redo
        book().saveMovement(buy(key(), 45100, 1, 1));
        EXPECT_FALSE(book().nextRedo());
    }
}

TEST_F(JournalTest, EntriesSayWhatTheyUndoAndANewChangeEndsRedo) {
    book().saveWallet(walletOf(QStringLiteral("w"), 1));
    const int id = book().saveMovement(buy(QStringLiteral("w"), 45000, 1, 100));
    book().removeMovement(id);
    ASSERT_TRUE(book().nextUndo());
    EXPECT_EQ(book().nextUndo()->description, QStringLiteral("remove movement %1").arg(id));
    EXPECT_EQ(book().undo(), QStringList{QStringLiteral("remove movement %1").arg(id)});
    EXPECT_TRUE(book().movements().Find(id));
    EXPECT_EQ(book().nextRedo()->description, QStringLiteral("remove movement %1").arg(id));
    EXPECT_EQ(book().nextUndo()->description, QStringLiteral("add movement %1").arg(id));
    QStringList kinds;
    for (const TJournalEntry& e : book().journal()) {
        kinds << e.kind + QLatin1Char(':') + e.description +
                     (e.undone ? QStringLiteral(" (undone)") : QString());
    }
    EXPECT_EQ(kinds,
              (QStringList{QStringLiteral("wallet:add wallet w"), QStringLiteral("movement:add movement 1"),
                           QStringLiteral("movement:remove movement 1 (undone)")}));
    book().saveMovement(buy(QStringLiteral("w"), 45001, 2, 200));
    EXPECT_FALSE(book().nextRedo());
    EXPECT_TRUE(book().redo().isEmpty());
    // undoing up to an entry takes back it and everything after it
    EXPECT_EQ(book().undoUpTo(2).size(), 2);
    EXPECT_EQ(book().movements().List().Count(), 0);
    EXPECT_EQ(book().nextUndo()->description, QStringLiteral("add wallet w"));
}

// An exchange import (its coins, wallets, movements and the record of its rows) is one change:
// undone, the file can be imported again as new.
TEST_F(JournalTest, AnExchangeImportIsUndoneAndRedoneWhole) {
    const QStringList before = storedRows(stores());
    TImportOptions options;
    options.closeLookup = closesOf({{QStringLiteral("BEST@2024-07-15"), 0.5}});
    const TImportBatch batch = readImportFiles({fixture("bitpanda_month_2024.csv")});
    book().importExchangeRows(previewImport(stores(), batch, options));
    const QStringList after = wholeBook(stores());
    EXPECT_EQ(book().nextUndo()->kind, QStringLiteral("exchange import"));
    book().undo();
    EXPECT_SAME_BOOK(storedRows(stores()), before);
    EXPECT_EQ(previewImport(stores(), batch, options).count(TImportStatus::New), 7);
    book().redo();
    EXPECT_SAME_BOOK(wholeBook(stores()), after);
    EXPECT_EQ(previewImport(stores(), batch, options).count(TImportStatus::New), 0);
}

// An undo whose rows another program changed since is refused, and changes nothing.
TEST_F(JournalTest, AnUndoOfRowsChangedElsewhereIsRefused) {
    book().saveWallet(walletOf(QStringLiteral("w"), 1));
    const int id = book().saveMovement(buy(QStringLiteral("w"), 45000, 1, 100));
    {
        TBook other(QStringLiteral("myfile.sql3"));
        TMovement m = *other.movements().Find(id);
        m.move_cefi_output = 150;
        other.stores().movements.Save(m); // below the other book's journal, as another program would
    }
    book().catchUpWithOtherPrograms();
    const QStringList before = wholeBook(stores());
    try {
        book().undo();
        ADD_FAILURE() << "undone";
    } catch (const TError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Cannot undo \"add movement %1\": the movements it changed are no "
                                 "longer as it left them (another program or an earlier version of "
                                 "the file changed them). Nothing was changed.")
                      .arg(id));
    }
    EXPECT_SAME_BOOK(wholeBook(stores()), before);
    EXPECT_EQ(book().nextUndo()->description, QStringLiteral("add movement %1").arg(id));
}

// Clearing by mistake: a backup was made first, and both the undo and the backup's restore bring
// every row back.
TEST_F(JournalTest, AClearedBookComesBackFromTheUndoAndFromItsBackup) {
    book().saveWallet(walletOf(QStringLiteral("w"), 1));
    book().saveMovement(buy(QStringLiteral("w"), 45000, 1, 100));
    book().saveMovement(buy(QStringLiteral("w"), 45001, 0.5, 70));
    const QStringList before = wholeBook(stores());
    book().clear();
    const QStringList copies = listBackups(QStringLiteral("myfile.sql3"));
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(copies.front().endsWith(QStringLiteral("_before-clear.sql3")))
        << copies.front().toStdString();
    EXPECT_EQ(book().undo(), QStringList{QStringLiteral("clear database")});
    EXPECT_SAME_BOOK(wholeBook(stores()), before);

    book().clear();
    book().restoreBackup(listBackups(QStringLiteral("myfile.sql3")).back()); // the first clear's
    EXPECT_SAME_BOOK(wholeBook(stores()), before);
    EXPECT_TRUE(book().nextUndo()->description.startsWith(QStringLiteral("restore backup ")));
    // the restore itself is undone like any change
    book().undo();
    EXPECT_EQ(book().movements().List().Count(), 0);
}

TEST_F(JournalTest, DamagedOrForeignBackupsAreRefusedBeforeAnythingIsReplaced) {
    book().saveWallet(walletOf(QStringLiteral("w"), 1));
    book().saveMovement(buy(QStringLiteral("w"), 45000, 1, 100));
    const QString good = book().backup(QStringLiteral("test"));
    QFile whole(good);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    writeFile(QStringLiteral("cut.sql3"), bytes.left(bytes.size() / 2));
    QByteArray scrambled = bytes;
    for (qsizetype i = 4096; i < scrambled.size(); i += 7) {
        scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5a);
    }
    writeFile(QStringLiteral("scrambled.sql3"), scrambled);
    writeFile(QStringLiteral("text.sql3"), "not a database at all\n");
    {
        SQLite::Database other("other.sql3", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        other.exec("create table t(x)");
    }
    const QStringList before = wholeBook(stores());
    for (const char* file : {"cut.sql3", "scrambled.sql3", "text.sql3", "other.sql3", "missing.sql3"}) {
        SCOPED_TRACE(file);
        EXPECT_THROW(book().restoreBackup(QString::fromLatin1(file)), TError);
        EXPECT_SAME_BOOK(wholeBook(stores()), before);
    }
    EXPECT_EQ(listBackups(QStringLiteral("myfile.sql3")).size(), 1); // no copy made for a refusal
}

TEST_F(JournalTest, TheBackupsFolderKeepsTheNewestCopies) {
    writeFile(QStringLiteral("config.cfg"), "backupsKept=3\n");
    resetConfig();
    QStringList made;
    for (int i = 0; i < 5; ++i) {
        made << book().backup(QStringLiteral("copy %1").arg(i));
    }
    const QStringList kept = listBackups(QStringLiteral("myfile.sql3"));
    EXPECT_EQ(kept, (QStringList{made[4], made[3], made[2]}));
    EXPECT_TRUE(backedUpToday(QStringLiteral("myfile.sql3")));
    EXPECT_FALSE(book().backupOncePerDay());
}
