// Exchange files with values no movement can carry: each is refused whole, with the file and the
// line, and the books stay as they were.
#include "fixture.h"
#include "importhelpers.h"

#include "importers/csv.h"
#include "importers/importer.h"
#include "importers/table.h"

#include <string>

namespace {

const char* const genericHeader =
    "Date,Sent Amount,Sent Currency,Received Amount,Received Currency,Fee Amount,"
    "Fee Currency,Net Worth Amount,Net Worth Currency,Label,Description,TxHash\n";
const char* const bitpandaHeader =
    "Disclaimer: All data is without guarantee, errors and changes are reserved.\n"
    "id,jane@example.com\n"
    "created at,2022-01-05T10:00:00+01:00\n"
    "\"Transaction ID\",Timestamp,\"Transaction Type\",In/Out,\"Amount Fiat\",Fiat,\"Amount Asset\",Asset,"
    "\"Asset market price\",\"Asset market price currency\",\"Asset class\",\"Product ID\",Fee,\"Fee asset\","
    "Spread,\"Spread Currency\",\"Tax Fiat\"\n";
// The same without the column that names the coin of the fee.
const char* const bitpandaHeaderWithoutFeeAsset =
    "\"Transaction ID\",Timestamp,\"Transaction Type\",In/Out,\"Amount Fiat\",Fiat,\"Amount Asset\",Asset,"
    "\"Asset market price\",\"Asset market price currency\",\"Asset class\",\"Product ID\",Fee\n";
const char* const coinbaseHeader =
    "Transactions\n"
    "User,Jane Doe,a1b2c3d4-0000-0000-0000-000000000000\n"
    "ID,Timestamp,Transaction Type,Asset,Quantity Transacted,Price Currency,Price at Transaction,Subtotal,"
    "Total (inclusive of fees and/or spread),Fees and/or Spread,Notes\n";
const char* const binanceHeader = "Date(UTC),Pair,Side,Price,Executed,Amount,Fee\n";
const char* const krakenHeader =
    "txid,refid,time,type,subtype,aclass,subclass,asset,wallet,amount,fee,balance\n";

// Every row of every table, as stored.
QStringList everyRow(TDatabaseConnector& db) {
    QStringList tables;
    for (TResultSet rs = db.openQuery(QStringLiteral("select name from sqlite_master where type = 'table' "
                                                     "order by name"));
         !rs.eof(); rs.next()) {
        tables << rs.field(0).asString();
    }
    QStringList out;
    for (const QString& table : tables) {
        out << QStringLiteral("-- ") + table;
        for (TResultSet rs = db.openQuery(QStringLiteral("select * from \"%1\" order by 1").arg(table));
             !rs.eof(); rs.next()) {
            QStringList cells;
            for (int c = 0; c < rs.columnCount(); ++c) {
                cells << rs.field(c).asString();
            }
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

class ImportRefusalsTest : public DbTest {
protected:
    // Reads, previews and stores the files as the window and the command line do.
    void importFiles(const QStringList& files) {
        TImportOptions options;
        options.money = QStringLiteral("EUR");
        book().importExchangeRows(previewImport(stores(), readImportFiles(files), options));
    }
};

} // namespace

TEST_F(ImportRefusalsTest, ValuesNoMovementCanCarryRefuseTheWholeFile) {
    struct Case {
        const char* name;
        std::string content;
        const char* message; // after "<file>, line "
    };
    const std::string g = genericHeader;
    const std::string b = bitpandaHeader;
    const std::string c = coinbaseHeader;
    const std::string goodGeneric = "2023-05-01 10:00:00,1000,EUR,0.04,BTC,2.5,EUR,,,,,\n";
    const Case cases[] = {
        // The program's own layout.
        {"a negative fee", g + "2023-05-01 10:00:00,1000,EUR,0.04,BTC,-2.5,EUR,,,,,\n",
         "2: \"-2.5\" in the column \"fee amount\" is negative: a fee never is."},
        {"a negative money value", g + "2023-05-02 10:00:00,0.01,BTC,0.15,ETH,,,-270,EUR,,swap,\n",
         "2: the money value of -270 EUR is negative."},
        {"an amount of 1e308", g + "2023-05-01 10:00:00,1e308,EUR,0.04,BTC,,,,,,,\n",
         "2: \"1e308\" in the column \"sent amount\" is out of range: amounts must be below 1000000000000000 "
         "(10^15)."},
        {"an amount of 10^15", g + "2023-05-01 10:00:00,1000,EUR,1000000000000000,BTC,,,,,,,\n",
         "2: \"1000000000000000\" in the column \"received amount\" is out of range"},
        {"an amount beyond a double", g + "2023-05-01 10:00:00,1e309,EUR,0.04,BTC,,,,,,,\n",
         "2: \"1e309\" in the column \"sent amount\" is not a number."},
        {"coins that read as 0", g + "2023-05-01 10:00:00,1000,EUR,5e-324,BTC,,,,,,,\n",
         "2: the amount received, 5e-324 BTC, is too small: amounts are kept to 12 decimals."},
        {"coins sent that read as 0", g + "2023-05-04 10:00:00,0.0000000000001,ETH,,,,,,,,,\n",
         "2: the amount given, 1e-13 ETH, is too small"},
        {"a fee without its coin", g + "2023-05-01 10:00:00,1000,EUR,0.04,BTC,2.5,,,,,,\n",
         "2: an amount without its currency in the column \"fee currency\"."},
        {"year 1", g + "0001-01-01 10:00:00,1000,EUR,0.04,BTC,,,,,,,\n",
         "2: \"0001-01-01 10:00:00\" in the column \"date\" is out of range: dates must lie between "
         "1900-01-01 and 9999-12-30."},
        {"year 9999, the next year here", g + "9999-12-31 23:30:00,1000,EUR,0.04,BTC,,,,,,,\n",
         "2: \"9999-12-31 23:30:00\" in the column \"date\" is out of range"},
        {"the last hour of 9999-12-30 in UTC", g + "9999-12-30 23:30:00,1000,EUR,0.04,BTC,,,,,,,\n",
         "2: \"9999-12-30 23:30:00\" in the column \"date\" is out of range"},
        {"a skipped row out of range", g + "2023-05-03 10:00:00,,,1e20,ADA,,,1.5,EUR,staking,,\n",
         "2: \"1e20\" in the column \"received amount\" is out of range"},
        {"a bad row after a good one",
         g + goodGeneric + "2023-05-01 11:00:00,1000,EUR,0.04,BTC,-1,EUR,,,,,\n",
         "3: \"-1\" in the column \"fee amount\" is negative"},
        // Values each in range whose movements are not: the fee's share of the price.
        {"a commission out of range",
         g + "2023-05-02 10:00:00,0.000000000001,BTC,0.15,ETH,900000000000000,BTC,270,EUR,,swap,\n",
         "2: the movements of this line would carry a value of "},

        // Bitpanda.
        {"a negative fee in coins",
         b + "T-1,2022-01-02T09:00:00+01:00,buy,incoming,500.00,EUR,0.5,ETH,1000.00,EUR,Cryptocurrency,5,-0."
             "5,"
             "ETH,-,-,0.00\n",
         "5: \"-0.5\" in the column \"fee\" is negative: a fee never is."},
        {"a fee whose coin is not given",
         std::string(bitpandaHeaderWithoutFeeAsset) + "T-1,2022-01-02T09:00:00+01:00,buy,incoming,500.00,EUR,"
                                                      "0.5,ETH,1000.00,EUR,Cryptocurrency,5,0.001\n",
         "2: the fee of 0.001 has no coin: the file does not name it."},
        {"negative coins bought",
         b + "T-1,2022-01-02T09:00:00+01:00,buy,incoming,500.00,EUR,-0.5,ETH,1000.00,EUR,Cryptocurrency,5,-,-"
             ","
             "-,-,0.00\n",
         "5: the amount received, -0.5 ETH, is negative."},
        {"negative money paid",
         b + "T-1,2022-01-02T09:00:00+01:00,buy,incoming,-500.00,EUR,0.5,ETH,1000.00,EUR,Cryptocurrency,5,-,-"
             ","
             "-,-,0.00\n",
         "5: the amount given, -500 EUR, is negative."},
        {"a market value out of range",
         b + "T-1,2022-01-02T09:00:00+01:00,buy,incoming,500.00,EUR,100,ETH,100000000000000,EUR,"
             "Cryptocurrency,"
             "5,-,-,-,-,0.00\n",
         "5: the money value of 1e+16 EUR is out of range: amounts must be below 1000000000000000 (10^15)."},
        {"year 1 with its offset",
         b + "T-1,0001-01-01T09:00:00+01:00,buy,incoming,500.00,EUR,0.5,ETH,1000.00,EUR,Cryptocurrency,5,-,-,"
             "-,"
             "-,0.00\n",
         "5: \"0001-01-01T09:00:00+01:00\" in the column \"timestamp\" is out of range"},

        // Coinbase.
        {"a quantity of 1e308",
         c + "X1,2024-01-15 10:20:30 UTC,Buy,BTC,1e308,EUR,€42000.00,€23.10,€23.51,€0.41,\n",
         "4: \"1e308\" in the column \"quantity transacted\" is out of range"},
        {"a quantity that reads as 0",
         c + "X1,2024-01-15 10:20:30 UTC,Buy,BTC,5e-324,EUR,€42000.00,€23.10,€23.51,€0.41,\n",
         "4: the amount received, 5e-324 BTC, is too small"},
        {"a negative fee in money",
         c + "X1,2024-01-15 10:20:30 UTC,Buy,BTC,0.00055,EUR,€42000.00,€23.10,€22.69,-€0.41,\n",
         "4: \"-€0.41\" in the column \"fees and/or spread\" is negative"},
        {"a network fee over a tiny price",
         c + "X1,2024-02-12 09:00:00 UTC,Send,BTC,-0.0001,EUR,€1e-300,€4.50,€4.95,€0.45,\n",
         "4: the fee of "},
        {"year 1 in UTC",
         c + "X1,0001-01-01 00:00:00 UTC,Buy,BTC,0.00055,EUR,€42000.00,€23.10,€23.51,€0.41,\n",
         "4: \"0001-01-01 00:00:00 UTC\" in the column \"timestamp\" is out of range"},

        // Every layout's rows pass the same checks: a deposit whose negative fee would add to the
        // coins that arrived, and Binance cells that carry their coin.
        {"a negative fee in a Kraken ledger",
         std::string(krakenHeader) +
             "L1,Q1,2024-01-15 10:20:30,deposit,,currency,crypto,BTC,spot / main,0.5,-0.5,1.0\n",
         "2: \"-0.5\" in the column \"fee\" is negative"},
        {"a negative fee in a Binance cell",
         std::string(binanceHeader) + "2021-03-05 13:00:00,BTCEUR,SELL,40000,0.00100000BTC,40.00000000EUR,"
                                      "-0.04000000EUR\n",
         "2: the fee of -0.04 EUR is negative."},
        {"coins of 1e20 in a Binance cell",
         std::string(binanceHeader) + "2021-03-05 13:00:00,BTCEUR,SELL,40000,1e20BTC,40.00000000EUR,0EUR\n",
         "2: the amount given, 1e+20 BTC, is out of range: amounts must be below 1000000000000000 (10^15)."},
    };

    importFiles({fixture("generic.csv")});
    const QStringList before = everyRow(db());
    ASSERT_GT(count(QStringLiteral("moves")), 0);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString file = QStringLiteral("fuzzed.csv");
        writeFile(file, QByteArray::fromStdString(k.content));
        try {
            importFiles({fixture("bitpanda.csv"), file});
            ADD_FAILURE() << "imported";
        } catch (const TError& e) {
            const QString expected = file + QStringLiteral(", line ") + QString::fromUtf8(k.message);
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(expected)) << e.what();
        }
        EXPECT_EQ(everyRow(db()), before);
    }
}

// The columns of a header are found by name in one look, however wide the header: a file with
// a hundred thousand columns reads like any other.
TEST(ImportWideHeader, ColumnsAreFoundInAWideHeader) {
    constexpr int extra = 100000;
    std::vector<TCsvRecord> records(2);
    records[0].line = 1;
    records[1].line = 2;
    for (int i = 0; i < extra; ++i) {
        records[0].fields << QStringLiteral("Column %1").arg(i);
        records[1].fields << QString::number(i);
    }
    // the first of two columns of one name is the one read
    records[0].fields << QStringLiteral(" DATE ") << QStringLiteral("column 7");
    records[1].fields << QStringLiteral("2024-01-15 10:20:30") << QStringLiteral("late");
    const TCsvTable table(QStringLiteral("wide.csv"), records, 0);
    ASSERT_EQ(table.rows().size(), 1u);
    const TCsvRecord& row = table.rows().front();
    EXPECT_EQ(table.text(row, "column 7"), QStringLiteral("7"));
    EXPECT_EQ(table.text(row, "column 99999"), QStringLiteral("99999"));
    EXPECT_EQ(table.number(row, "column 123"), 123.0);
    EXPECT_EQ(table.dateTime(row, "date"), QDateTime(QDate(2024, 1, 15), QTime(10, 20, 30), Qt::UTC));
    EXPECT_FALSE(table.has("column 100000"));
    EXPECT_TRUE(table.text(row, "column 100000").isEmpty());
}

TEST_F(ImportRefusalsTest, AGenericFileWithAWideHeaderImports) {
    std::string header = "Date,Sent Amount,Sent Currency,Received Amount,Received Currency";
    std::string line = "2023-05-01 10:00:00,1000,EUR,0.04,BTC";
    for (int i = 0; i < 100000; ++i) {
        header += ",Note " + std::to_string(i);
        line += ",x";
    }
    writeFile(QStringLiteral("wide.csv"), QByteArray::fromStdString(header + "\n" + line + "\n"));
    importFiles({QStringLiteral("wide.csv")});
    EXPECT_EQ(count(QStringLiteral("moves")), 1);
    EXPECT_NEAR(stores().fifo.Sums(QStringLiteral("generic:BTC")).balance, 0.04, 1e-12);
}
