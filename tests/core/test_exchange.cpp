#include "fixture.h"
#include "replayhelpers.h"
#include "settings/exchange.h"

using ExchangeTest = DbTest;

namespace {

void sampleData() {
    TCrypto coin;
    coin.crypto_name = QString::fromUtf8("Caf\u00E9 Coin");
    coin.crypto_short = QStringLiteral("CAF");
    coin.Save();
    for (auto [pk, name, crypto] :
         std::vector<std::tuple<const char*, const char*, int>>{{"K2", "Second", 1}, {"K1", "Savings", 25}}) {
        TWallet w;
        w.wallet_pk = QString::fromUtf8(pk);
        w.wallet_name = QString::fromUtf8(name);
        w.wallet_crypto = crypto;
        w.Save();
    }
    TMovement buy;
    buy.move_datetime = 45000.25;
    buy.move_concept = QStringLiteral("first 'one'");
    buy.move_wallet_input = QStringLiteral("K1");
    buy.move_input_cryptos = 0.123456789012;
    buy.move_cefi_output = 1234.56;
    buy.move_comision_buy = 1.5;
    buy.move_input_fee = 0.0001;
    buy.Save();
    TMovement sell;
    sell.move_id = 9;
    sell.move_type = TMovement::Sell;
    sell.move_datetime = 45001.75;
    sell.move_wallet_output = QStringLiteral("K1");
    sell.move_output_cryptos = 0.1;
    sell.move_cefi_input = 2000;
    sell.move_contable_value_input = 2001;
    sell.Save();
}

QStringList userRows() {
    QStringList rows;
    for (const char* sql :
         {"select * from wallets order by wallet_pk", "select * from moves order by move_id",
          "select crypto_id, crypto_name, crypto_short from cryptocurrency order by crypto_id"}) {
        TResultSet rs = connector().openQuery(QString::fromLatin1(sql));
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
    sampleData();
    ExportData(QStringLiteral("saved"));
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
    sampleData();
    const QStringList before = userRows();
    ExportData(QStringLiteral("saved"));
    movementsController->DeleteAll();
    walletController->DeleteAll();
    cryptoController->DeleteAll();
    ImportData(QStringLiteral("saved"));
    EXPECT_EQ(userRows(), before);
    // prices and the refresh flag start again from a new record's values
    EXPECT_TRUE(cryptoController->Load(25).crypto_usesync);
}

TEST_F(ExchangeTest, EmptyDatabaseExportsEmptyFilesAndImportsThem) {
    movementsController->DeleteAll();
    walletController->DeleteAll();
    cryptoController->DeleteAll();
    ExportData(QStringLiteral("saved"));
    for (const char* f : {"saved_cryp.exp", "saved_wall.exp", "saved_movs.exp"}) {
        EXPECT_TRUE(QFile::exists(QString::fromLatin1(f)));
        EXPECT_TRUE(readFile(QString::fromLatin1(f)).isEmpty());
    }
    sampleData();
    ImportData(QStringLiteral("saved"));
    EXPECT_EQ(count(QStringLiteral("cryptocurrency")), 0);
    EXPECT_EQ(count(QStringLiteral("moves")), 0);
}

TEST_F(ExchangeTest, FailedImportLeavesEverythingAsItWas) {
    sampleData();
    ExportData(QStringLiteral("saved"));
    const QByteArray goodMoves = readFile(QStringLiteral("saved_movs.exp"));
    TMovement extra;
    extra.move_wallet_input = QStringLiteral("K2");
    extra.Save();
    const QStringList before = userRows();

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
        ExportData(QStringLiteral("saved"));
        if (c.content.isNull()) {
            QFile::remove(QString::fromLatin1(c.file));
        } else {
            writeFile(QString::fromLatin1(c.file), c.content);
        }
        try {
            ImportData(QStringLiteral("saved"));
            ADD_FAILURE() << "no error";
        } catch (const TError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.message))) << e.message().toStdString();
        }
        EXPECT_EQ(userRows(), before);
    }
}

TEST_F(ExchangeTest, ImportSkipsBlankLinesAndReadsEveryLineEnd) {
    writeFile(QStringLiteral("saved_cryp.exp"), "1^Bitcoin^BTC\r\n\r\n2^Ether^ETH\r3^Lite^LTC\n");
    writeFile(QStringLiteral("saved_wall.exp"), "\n");
    writeFile(QStringLiteral("saved_movs.exp"), "");
    ImportData(QStringLiteral("saved"));
    EXPECT_EQ(count(QStringLiteral("cryptocurrency")), 3);
    EXPECT_EQ(cryptoController->Load(2).crypto_name, QStringLiteral("Ether"));
}

TEST_F(ExchangeTest, ExportRefusesTextsThatCannotBeReadBack) {
    sampleData();
    ExportData(QStringLiteral("saved"));
    const QByteArray previous = readFile(QStringLiteral("saved_wall.exp"));
    TWallet bad;
    bad.wallet_pk = QStringLiteral("K3");
    bad.wallet_name = QStringLiteral("a^b");
    bad.wallet_crypto = 1;
    bad.Save();
    try {
        ExportData(QStringLiteral("saved"));
        ADD_FAILURE() << "no error";
    } catch (const TError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("K3"))) << e.message().toStdString();
    }
    EXPECT_EQ(readFile(QStringLiteral("saved_wall.exp")), previous);
}
