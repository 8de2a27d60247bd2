#include "fixture.h"
#include "replayhelpers.h"
#include "settings/exchange.h"

using ExchangeTest = DbTest;

namespace {

void sampleData(TStores& stores) {
    TCrypto coin;
    coin.crypto_name = QString::fromUtf8("Caf\u00E9 Coin");
    coin.crypto_short = QStringLiteral("CAF");
    stores.cryptos.Save(coin);
    for (auto [pk, name, crypto] :
         std::vector<std::tuple<const char*, const char*, int>>{{"K2", "Second", 1}, {"K1", "Savings", 25}}) {
        TWallet w;
        w.wallet_pk = QString::fromUtf8(pk);
        w.wallet_name = QString::fromUtf8(name);
        w.wallet_crypto = crypto;
        stores.wallets.Save(w);
    }
    TMovement buy;
    buy.move_datetime = 45000.25;
    buy.move_concept = QStringLiteral("first 'one'");
    buy.move_wallet_input = QStringLiteral("K1");
    buy.move_input_cryptos = 0.123456789012;
    buy.move_cefi_output = 1234.56;
    buy.move_comision_buy = 1.5;
    buy.move_input_fee = 0.0001;
    stores.movements.Save(buy);
    TMovement sell;
    sell.move_id = 9;
    sell.move_type = TMovement::Sell;
    sell.move_datetime = 45001.75;
    sell.move_wallet_output = QStringLiteral("K1");
    sell.move_output_cryptos = 0.1;
    sell.move_cefi_input = 2000;
    sell.move_contable_value_input = 2001;
    stores.movements.Save(sell);
}

QStringList userRows(TDatabaseConnector& db) {
    QStringList rows;
    for (const char* sql :
         {"select * from wallets order by wallet_pk", "select * from moves order by move_id",
          "select crypto_id, crypto_name, crypto_short from cryptocurrency order by crypto_id"}) {
        TResultSet rs = db.openQuery(QString::fromLatin1(sql));
        for (; !rs.eof(); rs.next()) {
            QStringList cells;
            for (int c = 0; c < rs.columnCount(); ++c) {
                cells << rs.field(c).asString();
            }
            rows << cells.join(QLatin1Char('|'));
        }
    }
    return rows;
}

} // namespace

TEST_F(ExchangeTest, ExportWritesTheThreeFiles) {
    sampleData(stores());
    ExportData(stores(), QStringLiteral("saved"));
    const QByteArray crypto = readFile(QStringLiteral("saved_cryp.exp"));
    EXPECT_TRUE(
        crypto.startsWith("10^Aave^AAVE\r\n17^Algorand^ALGO\r\n1^Bitcoin^BTC\r\n2^Bitcoin Cash^BCH\r\n"
                          "25^Caf\xC3\xA9 Coin^CAF\r\n"));
    EXPECT_TRUE(crypto.contains("25^Caf\xC3\xA9 Coin^CAF\r\n"));
    EXPECT_TRUE(crypto.endsWith("\r\n"));
    EXPECT_FALSE(crypto.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(readFile(QStringLiteral("saved_wall.exp")), QByteArray("K1^Savings^0^25\r\nK2^Second^0^1\r\n"));
    EXPECT_EQ(
        readFile(QStringLiteral("saved_movs.exp")),
        QByteArray(
            "1^0^45000.250000000000^first \xC2\xB4one\xC2\xB4^K1^^0.00^1234.56^1.50^0.00^0.0001^0.00^"
            "0.123456789012^0.00^0.00^0.00^\r\n"
            "9^2^45001.750000000000^^^K1^2000.00^0.00^0.00^0.00^0.00^0.00^0.00^0.10^2001.00^0.00^\r\n"));
}

TEST_F(ExchangeTest, ExportThenImportGivesBackTheSameData) {
    sampleData(stores());
    const QStringList before = userRows(db());
    ExportData(stores(), QStringLiteral("saved"));
    stores().movements.DeleteAll();
    stores().wallets.DeleteAll();
    stores().cryptos.DeleteAll();
    ImportData(stores(), QStringLiteral("saved"));
    EXPECT_EQ(userRows(db()), before);
    // prices and the refresh flag start again from a new record's values
    EXPECT_TRUE(stores().cryptos.Load(25).crypto_usesync);
}

TEST_F(ExchangeTest, EmptyDatabaseExportsEmptyFilesAndImportsThem) {
    stores().movements.DeleteAll();
    stores().wallets.DeleteAll();
    stores().cryptos.DeleteAll();
    ExportData(stores(), QStringLiteral("saved"));
    for (const char* f : {"saved_cryp.exp", "saved_wall.exp", "saved_movs.exp"}) {
        EXPECT_TRUE(QFile::exists(QString::fromLatin1(f)));
        EXPECT_TRUE(readFile(QString::fromLatin1(f)).isEmpty());
    }
    sampleData(stores());
    ImportData(stores(), QStringLiteral("saved"));
    EXPECT_EQ(count(QStringLiteral("cryptocurrency")), 0);
    EXPECT_EQ(count(QStringLiteral("moves")), 0);
}

TEST_F(ExchangeTest, FailedImportLeavesEverythingAsItWas) {
    sampleData(stores());
    ExportData(stores(), QStringLiteral("saved"));
    const QByteArray goodMoves = readFile(QStringLiteral("saved_movs.exp"));
    TMovement extra;
    extra.move_wallet_input = QStringLiteral("K2");
    stores().movements.Save(extra);
    const QStringList before = userRows(db());

    struct Case {
        const char* file;
        QByteArray content;
        const char* message;
    };
    const Case cases[] = {
        {"saved_movs.exp", goodMoves + "3^0^1,5.2^^a^^0^0^0^0^0^0^0^0^0^0^\r\n", "saved_movs.exp, line 3:"},
        {"saved_movs.exp", goodMoves + "3^0^1^^a^^0^0^0^0^0^0^0^0^0^\r\n",
         "saved_movs.exp, line 3: 15 fields"},
        {"saved_wall.exp", "K1^Savings^zero^1\r\n", "saved_wall.exp, line 1:"},
        {"saved_cryp.exp", "1^Bitcoin\n", "saved_cryp.exp, line 1: 2 fields"},
        {"saved_wall.exp", QByteArray(), "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ExportData(stores(), QStringLiteral("saved"));
        if (c.content.isNull()) {
            QFile::remove(QString::fromLatin1(c.file));
        } else {
            writeFile(QString::fromLatin1(c.file), c.content);
        }
        try {
            ImportData(stores(), QStringLiteral("saved"));
            ADD_FAILURE() << "no error";
        } catch (const TError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.message))) << e.message().toStdString();
        }
        EXPECT_EQ(userRows(db()), before);
    }
}

TEST_F(ExchangeTest, ImportSkipsBlankLinesAndReadsEveryLineEnd) {
    writeFile(QStringLiteral("saved_cryp.exp"), "1^Bitcoin^BTC\r\n\r\n2^Ether^ETH\r3^Lite^LTC\n");
    writeFile(QStringLiteral("saved_wall.exp"), "\n");
    writeFile(QStringLiteral("saved_movs.exp"), "");
    ImportData(stores(), QStringLiteral("saved"));
    EXPECT_EQ(count(QStringLiteral("cryptocurrency")), 3);
    EXPECT_EQ(stores().cryptos.Load(2).crypto_name, QStringLiteral("Ether"));
}

TEST_F(ExchangeTest, ExportRefusesTextsThatCannotBeReadBack) {
    sampleData(stores());
    ExportData(stores(), QStringLiteral("saved"));
    const QByteArray previous = readFile(QStringLiteral("saved_wall.exp"));
    TWallet bad;
    bad.wallet_pk = QStringLiteral("K3");
    bad.wallet_name = QStringLiteral("a^b");
    bad.wallet_crypto = 1;
    stores().wallets.Save(bad);
    try {
        ExportData(stores(), QStringLiteral("saved"));
        ADD_FAILURE() << "no error";
    } catch (const TError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("K3"))) << e.message().toStdString();
    }
    EXPECT_EQ(readFile(QStringLiteral("saved_wall.exp")), previous);
}

namespace {

// The three files of an import, one record each unless a test adds more.
struct TFiles {
    QByteArray cryptos = "1^Bitcoin^BTC\r\n";
    QByteArray wallets = "K1^Savings^0^1\r\n";
    QByteArray movements =
        "1^0^45000.500000000000^c^K1^^0.00^100.00^1.00^0.00^0.00^0.00^1.00^0.00^0.00^0.00^\r\n";
};

} // namespace

// Every refusal names the file and the line, and leaves the data as it was.
TEST_F(ExchangeTest, ImportRefusesWhatCannotBeStoredWhole) {
    sampleData(stores());
    const QStringList before = userRows(db());
    const QByteArray nul(1, '\0');
    const QByteArray long101(101, 'k');
    const QByteArray euro34 = QString(34, QChar(0x20AC)).toUtf8(); // 34 characters, 102 bytes
    struct Case {
        const char* name;
        TFiles files;
        const char* message;
    };
    const auto with = [](auto change) {
        TFiles f;
        change(f);
        return f;
    };
    const Case cases[] = {
        {"NUL inside an id", with([&](TFiles& f) { f.cryptos = "2" + nul + "3^Bitcoin^BTC\r\n"; }),
         "saved_cryp.exp, line 1:"},
        {"NUL after an id", with([&](TFiles& f) { f.cryptos = "7" + nul + "^Bitcoin^BTC\r\n"; }),
         "saved_cryp.exp, line 1:"},
        {"letters after a user number", with([](TFiles& f) { f.wallets = "K1^Savings^0x^1\r\n"; }),
         "saved_wall.exp, line 1:"},
        {"a number after a blank", with([](TFiles& f) { f.wallets = "K1^Savings^0^1 2\r\n"; }),
         "saved_wall.exp, line 1:"},
        {"NUL inside an amount", with([&](TFiles& f) { f.movements.replace("^100.00^", "^1" + nul + "5^"); }),
         "saved_movs.exp, line 1:"},
        {"a type code out of range", with([](TFiles& f) { f.movements.replace("1^0^", "1^4294967296^"); }),
         "saved_movs.exp, line 1:"},
        {"a wallet key of 101 bytes", with([&](TFiles& f) { f.wallets = long101 + "^Savings^0^1\r\n"; }),
         "saved_wall.exp, line 1: the wallet key"},
        {"a wallet name of 102 bytes in 34 characters",
         with([&](TFiles& f) { f.wallets = "K1^" + euro34 + "^0^1\r\n"; }),
         "saved_wall.exp, line 1: the wallet name"},
        {"a coin symbol of 11 bytes", with([](TFiles& f) { f.cryptos = "1^Bitcoin^ABCDEFGHIJK\r\n"; }),
         "saved_cryp.exp, line 1: the coin symbol"},
        {"a coin symbol of 4 characters in 12 bytes", with([](TFiles& f) {
             f.cryptos = "1^Bitcoin^\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\r\n";
         }),
         "saved_cryp.exp, line 1: the coin symbol"},
        {"a coin name of 101 bytes", with([&](TFiles& f) { f.cryptos = "1^" + long101 + "^BTC\r\n"; }),
         "saved_cryp.exp, line 1: the coin name"},
        {"a concept that grows past 100 bytes when its quote is stored",
         with([](TFiles& f) { f.movements.replace("^c^", "^" + QByteArray(99, 'c') + "'^"); }),
         "saved_movs.exp, line 1: the concept"},
        {"a receiving wallet of 101 bytes",
         with([&](TFiles& f) { f.movements.replace("^K1^", "^" + long101 + "^"); }),
         "saved_movs.exp, line 1: the receiving wallet"},
        {"a sending wallet of 101 bytes",
         with([&](TFiles& f) { f.movements.replace("^K1^^", "^^" + long101 + "^"); }),
         "saved_movs.exp, line 1: the sending wallet"},
        {"a movement id that no id can follow", with([](TFiles& f) {
             f.movements =
                 "2147483647^0^1^^K1^^0^0^0^0^0^0^0^0^0^0^\r\n\r\n0^0^2^^K1^^0^0^0^0^0^0^0^0^0^0^\r\n";
         }),
         "saved_movs.exp, line 3:"},
        {"a coin id that no id can follow",
         with([](TFiles& f) { f.cryptos = "2147483647^Top^TOP\r\n-4^Next^NXT\r\n"; }),
         "saved_cryp.exp, line 2:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(QStringLiteral("saved_cryp.exp"), c.files.cryptos);
        writeFile(QStringLiteral("saved_wall.exp"), c.files.wallets);
        writeFile(QStringLiteral("saved_movs.exp"), c.files.movements);
        try {
            ImportData(stores(), QStringLiteral("saved"));
            ADD_FAILURE() << "no error";
        } catch (const TError& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.message))) << e.what();
        }
        EXPECT_EQ(userRows(db()), before);
    }

    // At the limits everything is taken whole.
    TFiles full;
    full.cryptos = "1^" + QByteArray(100, 'n') + "^" + QString(3, QChar(0x20AC)).toUtf8() + "\r\n";
    full.wallets = QString(33, QChar(0x20AC)).toUtf8() + "^" + QByteArray(100, 'w') + "^0^1\r\n";
    full.movements = " 2147483647 ^0^1^" + QByteArray(100, 'c') + "^^^0^0^0^0^0^0^0^0^0^0^\r\n";
    writeFile(QStringLiteral("saved_cryp.exp"), full.cryptos);
    writeFile(QStringLiteral("saved_wall.exp"), full.wallets);
    writeFile(QStringLiteral("saved_movs.exp"), full.movements);
    ImportData(stores(), QStringLiteral("saved"));
    EXPECT_EQ(stores().cryptos.Load(1).crypto_short, QString(3, QChar(0x20AC)));
    EXPECT_EQ(stores().wallets.List().Get(0)->wallet_name, QString(100, QLatin1Char('w')));
    EXPECT_EQ(stores().movements.Load(2147483647).move_concept, QString(100, QLatin1Char('c')));
}

// A wallet or coin line that reads but does not make a valid record is refused with an error
// naming the file and the line, and the data stays as it was.
TEST_F(ExchangeTest, ImportRefusesAWalletOrCoinThatDoesNotValidate) {
    sampleData(stores());
    const QStringList before = userRows(db());
    struct Case {
        const char* name;
        QByteArray cryptos;
        QByteArray wallets;
        const char* message;
    };
    const TFiles good;
    const Case cases[] = {
        {"a wallet without a coin", good.cryptos, "K1^Savings^0^1\r\n\r\nK2^Other^0^0\r\n",
         "saved_wall.exp, line 3: The wallet \"K2\" needs a coin."},
        {"a wallet of a coin below 1", good.cryptos, "K1^Savings^0^-1\r\n",
         "saved_wall.exp, line 1: The wallet \"K1\" needs a coin."},
        {"a wallet without a key", good.cryptos, "^Savings^0^1\r\n",
         "saved_wall.exp, line 1: A wallet needs a public key."},
        {"a coin without a name", "1^Bitcoin^BTC\r\n2^ \t^ETH\r\n", good.wallets,
         "saved_cryp.exp, line 2: A coin needs a name and a symbol."},
        {"a coin of a blank symbol", "1^Bitcoin^ \r\n", good.wallets,
         "saved_cryp.exp, line 1: A coin needs a name and a symbol."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(QStringLiteral("saved_cryp.exp"), c.cryptos);
        writeFile(QStringLiteral("saved_wall.exp"), c.wallets);
        writeFile(QStringLiteral("saved_movs.exp"), good.movements);
        try {
            ImportData(stores(), QStringLiteral("saved"));
            ADD_FAILURE() << "no error";
        } catch (const TError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(userRows(db()), before);
    }
}

TEST_F(ExchangeTest, ErrorsQuoteOnlyTheStartOfAHugeValue) {
    const QByteArray huge(1 << 20, '7');
    TFiles files;
    files.wallets = "K1^Savings^0^" + huge + "x\r\n";
    writeFile(QStringLiteral("saved_cryp.exp"), files.cryptos);
    writeFile(QStringLiteral("saved_wall.exp"), files.wallets);
    writeFile(QStringLiteral("saved_movs.exp"), files.movements);
    try {
        ImportData(stores(), QStringLiteral("saved"));
        ADD_FAILURE() << "no error";
    } catch (const TError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("saved_wall.exp, line 1: '7777"))) << e.what();
        EXPECT_LT(e.message().size(), 200) << e.what();
    }
}

// Import, export and import again: every text comes back byte for byte, however awkward.
TEST_F(ExchangeTest, TextsRoundTripByteForByte) {
    const QChar bom(0xFEFF);
    const QString texts[] = {
        QString(bom),
        QString(bom) + QStringLiteral("BTC"),
        QString(2, bom),
        QStringLiteral("ends in a byte-order mark ") + bom,
        QStringLiteral("  blanks around  "),
        QStringLiteral("tab\tinside"),
        QString::fromUtf8("caf\u00E9 \u20AC \U0001F600 \u00B4"),
        QString::fromUtf8("\u2028line separator\u2029"),
        QString(33, QChar(0x20AC)), // 99 bytes
        QStringLiteral("NUL") + QChar(0) + QStringLiteral("inside"),
        QStringLiteral("x"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QByteArray utf8 = text.toUtf8();
        const QString symbolText = utf8.size() <= 10 ? text : QStringLiteral("S");
        const QByteArray symbol = symbolText.toUtf8();
        // Written as the export writes them: a file whose first line starts with U+FEFF gets a
        // byte-order mark of its own in front.
        const QByteArray mark = utf8.startsWith("\xEF\xBB\xBF") ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        const QByteArray cryptos = "1^" + utf8 + "^" + symbol + "\r\n";
        const QByteArray wallets = mark + utf8 + "^" + utf8 + "^0^1\r\n";
        const QByteArray movements = "1^1^45000.500000000000^" + utf8 + "^" + utf8 + "^" + utf8 +
                                     "^0.00^0.00^0.00^0.00^0.00^0.00^0.00^0.00^0.00^0.00^\r\n";
        writeFile(QStringLiteral("in_cryp.exp"), cryptos);
        writeFile(QStringLiteral("in_wall.exp"), wallets);
        writeFile(QStringLiteral("in_movs.exp"), movements);
        ImportData(stores(), QStringLiteral("in"));
        EXPECT_EQ(stores().cryptos.Load(1).crypto_name, text);
        EXPECT_EQ(stores().wallets.Load(text).wallet_name, text);
        const TMovement m = stores().movements.Load(1);
        EXPECT_EQ(m.move_concept, text);
        EXPECT_EQ(m.move_wallet_input, text);
        EXPECT_EQ(stores().movements.List().Get(0)->move_wallet_output, text);

        ExportData(stores(), QStringLiteral("out"));
        EXPECT_EQ(readFile(QStringLiteral("out_cryp.exp")), cryptos);
        EXPECT_EQ(readFile(QStringLiteral("out_wall.exp")), wallets);
        EXPECT_EQ(readFile(QStringLiteral("out_movs.exp")), movements);
        ImportData(stores(), QStringLiteral("out"));
        EXPECT_EQ(stores().wallets.Load(text).wallet_name, text);
        EXPECT_EQ(stores().cryptos.Load(1).crypto_short, symbolText);
    }
}
