#include "fixture.h"
#include "importhelpers.h"

#include "app/datetime.h"
#include "app/format.h"
#include "importers/csv.h"
#include "importers/importer.h"
#include "importers/values.h"
#include "storage/migrations.h"

#include <QTimeZone>

#include <cmath>

namespace {

QStringList fixtures(std::initializer_list<const char*> names) {
    QStringList files;
    for (const char* name : names) {
        files << fixture(name);
    }
    return files;
}

TImportPreview previewOf(TStores& stores, const QStringList& files, const TImportOptions& options = {}) {
    return previewImport(stores, readImportFiles(files), options);
}

// A close of 200 for ETH on every day, in any currency; none for other coins.
std::optional<double> testCloses(const QString& symbol, const QString&, QDate) {
    if (symbol == QLatin1String("ETH")) {
        return 200.0;
    }
    return std::nullopt;
}

} // namespace

TEST(ImportCsv, SplitsFieldsWithQuotes) {
    const struct {
        const char* line;
        std::vector<const char*> fields;
        bool closed;
    } cases[] = {
        {"a,b,c", {"a", "b", "c"}, true},
        {R"("a,b",c)", {"a,b", "c"}, true},
        {R"("say ""hi""",x)", {R"(say "hi")", "x"}, true},
        {",,", {"", "", ""}, true},
        {R"("",x)", {"", "x"}, true},
        {R"("ab"c,d)", {"abc", "d"}, true},
        {R"(a"b,c)", {R"(a"b)", "c"}, true},
        {R"(a,"b)", {"a", "b"}, false},
        {"\"\u20AC1,000.00\",\"\"", {"\u20AC1,000.00", ""}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        bool closed = true;
        EXPECT_EQ(splitCsvLine(QString::fromUtf8(c.line), &closed), strings(c.fields));
        EXPECT_EQ(closed, c.closed);
    }
}

TEST(ImportCsv, RecordsKeepTheirLinesAcrossLineEndsAndQuotedBreaks) {
    const QString text = QStringLiteral("h1,h2\r\n\r\na,\"two\nlines\"\rb,c\n\nd,e");
    const std::vector<TCsvRecord> records = readCsvRecords(text, QStringLiteral("f.csv"));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].line, 1);
    EXPECT_EQ(records[1].line, 3);
    EXPECT_EQ(records[1].fields, (QStringList{QStringLiteral("a"), QStringLiteral("two\nlines")}));
    EXPECT_EQ(records[2].line, 5);
    EXPECT_EQ(records[3].line, 7);
    EXPECT_EQ(records[3].fields, (QStringList{QStringLiteral("d"), QStringLiteral("e")}));

    try {
        readCsvRecords(QStringLiteral("a,b\nc,\"d\ne,f\n"), QStringLiteral("open.csv"));
        FAIL() << "an unclosed quote was read";
    } catch (const TError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("open.csv, line 2: a quoted field is not closed."));
    }
}

TEST(ImportValues, Numbers) {
    const struct {
        const char* text;
        std::optional<double> value;
        bool ok;
    } cases[] = {
        {"1.5", 1.5, true},
        {"-0.0400000000", -0.04, true},
        {"1,234.56", 1234.56, true},
        {"1,234,567", 1234567, true},
        {"\u20AC23.51", 23.51, true},
        {"-\u20AC9.00", -9, true},
        {"\u20AC-9.00", -9, true},
        {"$1,234.56", 1234.56, true},
        {"1E-8", 1e-8, true},
        {"2.5e+3", 2500, true},
        {"0,5", 0.5, true},
        {"", std::nullopt, true},
        {" - ", std::nullopt, true},
        {"abc", std::nullopt, false},
        {"0.0O25", std::nullopt, false},
        {"1.2.3", std::nullopt, false},
        {"12 EUR", std::nullopt, false},
        {"1,2,3", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bool ok = false;
        const std::optional<double> v = parseFileNumber(QString::fromUtf8(c.text), &ok);
        EXPECT_EQ(ok, c.ok);
        ASSERT_EQ(v.has_value(), c.value.has_value());
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *c.value);
        }
    }
}

TEST(ImportValues, DateTimesInUtcOrWithTheirOffset) {
    const struct {
        const char* text;
        const char* utc; // ISO, or "" for none
    } cases[] = {
        {"2024-01-15 10:20:30", "2024-01-15T10:20:30.000Z"},
        {"2024-01-15T10:20:30Z", "2024-01-15T10:20:30.000Z"},
        {"2024-01-15 10:20:30.1234", "2024-01-15T10:20:30.123Z"},
        {"2024-01-15 10:20:30 UTC", "2024-01-15T10:20:30.000Z"},
        {"2021-12-31T10:37:09+01:00", "2021-12-31T09:37:09.000Z"},
        {"2022-06-01T12:00:00-0530", "2022-06-01T17:30:00.000Z"},
        {"21-03-04 12:00:00", "2021-03-04T12:00:00.000Z"},
        {"2024-02-30 10:00:00", ""},
        {"15/01/2024 10:20", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QDateTime dt = parseFileDateTime(QString::fromLatin1(c.text));
        EXPECT_EQ(dt.isValid() ? dt.toUTC().toString(Qt::ISODateWithMs) : QString(),
                  QString::fromLatin1(c.utc));
    }
}

TEST(ImportValues, KrakenAssetNames) {
    const struct {
        const char* asset;
        const char* symbol;
        const char* balance;
    } cases[] = {
        {"XXBT", "BTC", ""},
        {"XBT", "BTC", ""},
        {"BTC", "BTC", ""},
        {"XETH", "ETH", ""},
        {"ZEUR", "EUR", ""},
        {"ZUSD", "USD", ""},
        {"EUR", "EUR", ""},
        {"XXDG", "DOGE", ""},
        {"XDG", "DOGE", ""},
        {"XXLM", "XLM", ""},
        {"XTZ", "XTZ", ""},
        {"DOT", "DOT", ""},
        {"XBT.M", "BTC", ".M"},
        {"ETH2.S", "ETH2", ".S"},
        {"ETH2", "ETH2", "ETH2"},
        {"DOT.S", "DOT", ".S"},
        {"USDC.HOLD", "USDC", ".HOLD"},
        {"ADA.F", "ADA", ".F"},
        {"kfee", "KFEE", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asset);
        QString balance;
        EXPECT_EQ(krakenSymbol(QString::fromLatin1(c.asset), &balance), QString::fromLatin1(c.symbol));
        EXPECT_EQ(balance, QString::fromLatin1(c.balance));
    }
    const struct {
        const char* pair;
        const char* base;
        const char* quote;
        bool staking;
    } pairs[] = {
        {"XXBTZEUR", "BTC", "EUR", false},  {"XETHXXBT", "ETH", "BTC", false},
        {"DOTEUR", "DOT", "EUR", false},    {"XBT/EUR", "BTC", "EUR", false},
        {"USDTZUSD", "USDT", "USD", false}, {"ETH2.SETH", "ETH2", "ETH", true},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.pair);
        QString base, quote;
        bool staking = false;
        ASSERT_TRUE(splitKrakenPair(QString::fromLatin1(p.pair), base, quote, &staking));
        EXPECT_EQ(base, QString::fromLatin1(p.base));
        EXPECT_EQ(quote, QString::fromLatin1(p.quote));
        EXPECT_EQ(staking, p.staking);
    }
}

using ImportTest = DbTest;

TEST_F(ImportTest, EveryFormatAndHeaderVariantIsDetected) {
    const struct {
        const char* file;
        TImportFormat format;
        const char* name;
        int rows;
    } cases[] = {
        {"kraken_ledgers_2019.csv", TImportFormat::KrakenLedgers, "Kraken ledgers.csv", 6},
        {"kraken_ledgers_amountusd.csv", TImportFormat::KrakenLedgers, "Kraken ledgers.csv (with amountusd)",
         2},
        {"kraken_ledgers_wallet.csv", TImportFormat::KrakenLedgers, "Kraken ledgers.csv (with wallet)", 3},
        {"kraken_ledgers_2024.csv", TImportFormat::KrakenLedgers,
         "Kraken ledgers.csv (with subclass, wallet)", 6},
        {"kraken_trades.csv", TImportFormat::KrakenTrades, "Kraken trades.csv", 5},
        {"binance_trades.csv", TImportFormat::BinanceTrades, "Binance trade history", 5},
        {"binance_trades_old.csv", TImportFormat::BinanceTrades, "Binance trade history (older header)", 3},
        {"binance_transactions.csv", TImportFormat::BinanceTransactions, "Binance transaction history", 7},
        {"binance_transactions_nouser.csv", TImportFormat::BinanceTransactions,
         "Binance transaction history (without User_ID)", 3},
        {"coinbase.csv", TImportFormat::Coinbase, "Coinbase transaction history", 7},
        {"coinbase_old.csv", TImportFormat::Coinbase, "Coinbase transaction history (older header)", 4},
        {"bitpanda.csv", TImportFormat::Bitpanda, "Bitpanda (with Tax Fiat)", 6},
        {"bitpanda_notax.csv", TImportFormat::Bitpanda, "Bitpanda", 1},
        {"generic.csv", TImportFormat::Generic, "Generic", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const TImportBatch batch = readImportFiles({fixture(c.file)});
        ASSERT_EQ(batch.files.size(), 1u);
        EXPECT_EQ(batch.files[0].format, c.format);
        EXPECT_EQ(batch.files[0].formatName, QString::fromLatin1(c.name));
        EXPECT_EQ(batch.files[0].rows, c.rows);
        // Forcing the detected format reads the same.
        EXPECT_EQ(readImportFiles({fixture(c.file)}, c.format).rows.size(), static_cast<size_t>(c.rows));
    }
}

TEST_F(ImportTest, UnreadableFilesAreRefusedWithNameAndLineAndNothingIsStored) {
    writeFile(QStringLiteral("notes.csv"), "just,some\nwords,here\n");
    writeFile(QStringLiteral("short.csv"),
              "Date,Sent Amount,Sent Currency,Received Amount,Received Currency\n"
              "2023-05-01 10:00:00,1000,EUR,0.04,BTC\n2023-05-02 10:00:00,5\n");
    writeFile(QStringLiteral("baddate.csv"),
              "Date,Sent Amount,Sent Currency,Received Amount,Received Currency\n"
              "yesterday,1000,EUR,0.04,BTC\n");
    writeFile(QStringLiteral("nocurrency.csv"),
              "Date,Sent Amount,Sent Currency,Received Amount,Received Currency\n"
              "2023-05-01 10:00:00,1000,,0.04,BTC\n");
    const struct {
        QStringList files;
        std::optional<TImportFormat> format;
        QString message;
    } cases[] = {
        {{fixture("generic.csv"), fixture("kraken_malformed.csv")},
         std::nullopt,
         fixture("kraken_malformed.csv") +
             QStringLiteral(", line 3: \"0.0O25\" in the column \"amount\" is not a number.")},
        {{QStringLiteral("notes.csv")},
         std::nullopt,
         QStringLiteral(
             "notes.csv, line 1: no header line of a known exchange file in its first 50 lines (formats: "
             "kraken-ledgers, kraken-trades, binance-trades, binance-transactions, coinbase, bitpanda, "
             "generic).")},
        {{fixture("coinbase.csv")},
         TImportFormat::Bitpanda,
         fixture("coinbase.csv") +
             QStringLiteral(", line 1: no header line of the format \"bitpanda\" in its first 50 lines.")},
        {{QStringLiteral("short.csv")},
         std::nullopt,
         QStringLiteral("short.csv, line 3: 2 fields where the header line has 5.")},
        {{QStringLiteral("baddate.csv")},
         std::nullopt,
         QStringLiteral("baddate.csv, line 2: \"yesterday\" in the column \"date\" is not a date and time.")},
        {{QStringLiteral("nocurrency.csv")},
         std::nullopt,
         QStringLiteral(
             "nocurrency.csv, line 2: an amount without its currency in the column \"sent currency\".")},
        {{QStringLiteral("missing.csv")},
         std::nullopt,
         QStringLiteral("Cannot read \"missing.csv\": No such file or directory")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        try {
            readImportFiles(c.files, c.format);
            ADD_FAILURE() << "the files were read";
        } catch (const TError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    EXPECT_EQ(count(QStringLiteral("moves")), 0);
    EXPECT_EQ(count(QStringLiteral("importedrows")), 0);
}

TEST_F(ImportTest, EachFormatBecomesTheseMovements) {
    const struct {
        const char* file;
        std::vector<const char*> rows;
    } cases[] = {
        {"kraken_ledgers_2019.csv",
         {"2 deposit skipped: money paid into the exchange: ",
          "3 buy new: B kraken:BTC 0.10 for 500.00 com 1.30",
          "5 sale new: S kraken:BTC 0.04 for 200.00 com 0.52",
          "8 withdrawal new: T kraken:BTC > outside:BTC 0.02 fee 0.0005",
          "9 income needs a price: ", "10 swap needs a price: "}},
        {"kraken_ledgers_amountusd.csv",
         {"2 swap needs a price: ", "4 deposit new: B outside:DOGE 1000.00 for 0.00 com 0.00; T outside:DOGE "
                                    "> kraken:DOGE 1000.00 fee 0.00"}},
        {"kraken_ledgers_wallet.csv",
         {"2 buy new: B kraken:DOT 50.00 for 300.00 com 0.78", "4 income needs a price: ",
          "5 transfer/spottostaking skipped: a move between Kraken's spot and staked balances: "
          "nothing leaves the user: "}},
        {"kraken_ledgers_2024.csv",
         {"2 deposit skipped: money paid into the exchange: ",
          "3 buy new: B kraken:BTC 0.0025 for 100.00 com 1.50",
          "5 buy new: B kraken:ETH 0.498 for 996.00 com 4.00", "7 income needs a price: ",
          "8 earn/autoallocation skipped: a move between Kraken's spot and staked balances: nothing leaves "
          "the user: ",
          "9 withdrawal new: T kraken:ETH > outside:ETH 0.25 fee 0.003"}},
        {"kraken_trades.csv",
         {"2 buy new: B kraken:ETH 0.50 for 1000.00 com 0.00",
          "3 sale new: S kraken:DOT 10.00 for 60.00 com 0.156",
          "4 swap needs a price: ", "5 swap needs a price: ", "6 buy skipped: margin trading: "}},
        {"binance_trades.csv",
         {"2 swap needs a price: ", "3 sale new: S binance:BTC 0.001 for 40.00 com 0.04",
          "4 swap needs a price: ", "5 buy new: B binance:ETH 0.0999 for 149.85 com 0.15",
          "6 buy new: B binance:ETH 0.0999 for 149.85 com 0.15"}},
        {"binance_trades_old.csv",
         {"2 buy new: B binance:BTC 0.00999 for 34.965 com 0.035",
          "3 swap needs a price: ", "4 buy new: B binance:BNB 9.9925 for 49.9625 com 0.0375"}},
        {"binance_transactions.csv",
         {"2 deposit new: B outside:ETH 0.25 for 0.00 com 0.00; T outside:ETH > binance:ETH 0.25 fee 0.00",
          "3 swap needs a price: ", "6 sale new: S binance:BTC 0.001 for 60.00 com 0.00",
          "8 income needs a price: ", "9 withdrawal new: T binance:BTC > outside:BTC 0.003 fee 0.00",
          "10 Deposit skipped: money paid into the exchange: ",
          "11 buy new: B binance:BTC 0.001 for 60.00 com 0.00; T binance:BNB > external:binance 0.00 fee "
          "0.0001"}},
        {"binance_transactions_nouser.csv",
         {"2 Transfer Between Main and Funding Wallet skipped: moved between Binance accounts (Transfer "
          "Between Main "
          "and Funding Wallet): ",
          "3 buy new: B binance:ETH 0.01998 for 49.95 com 0.05",
          "6 deposit new: B outside:ADA 100.00 for 0.00 com 0.00; T outside:ADA > binance:ADA 100.00 fee "
          "0.00"}},
        {"coinbase.csv",
         {"4 buy new: B coinbase:BTC 0.00055 for 23.10 com 0.41",
          "5 swap new: W coinbase:ETH 0.50 for 1000.00 com 10.00; B coinbase:BTC 0.0245 for 990.00 com 0.00",
          "6 sale new: S coinbase:BTC 0.0002 for 9.00 com 0.15",
          "7 income new: I3 coinbase:ETH 0.0001 worth 0.21",
          "8 withdrawal new: T coinbase:BTC > outside:BTC 0.0001 fee 0.00001",
          "9 buy new: B coinbase:SOL 2.00 for 200.00 com 0.80",
          "10 Deposit skipped: money paid into the exchange: "}},
        {"coinbase_old.csv",
         {"7 buy new: B coinbase:ETH 0.50 for 700.00 com 10.00",
          "8 swap new: W coinbase:ETH 0.20 for 290.00 com 3.00; B coinbase:BTC 0.006 for 287.00 com 0.00",
          "9 income new: I3 coinbase:XLM 10.00 worth 3.50",
          "10 deposit new: B outside:BTC 0.01 for 0.00 com 0.00; T outside:BTC > coinbase:BTC 0.01 fee "
          "0.00"}},
        {"bitpanda.csv",
         {"5 deposit skipped: money paid into the exchange: ",
          "6 buy new: B bitpanda:BTC 0.012 for 500.00 com 0.00",
          "7 income (general) new: I4 bitpanda:ETH 0.0004 worth 1.20",
          "8 sale new: S bitpanda:BTC 0.005 for 200.00 com 0.00; T bitpanda:BEST > external:bitpanda 0.00 "
          "fee 0.10",
          "9 buy skipped: not a cryptocurrency (Metal): ",
          "10 withdrawal new: T bitpanda:BTC > outside:BTC 0.003 fee 0.0001"}},
        {"bitpanda_notax.csv",
         {"2 swap new: W bitpanda:USD 110.00 for 100.00 com 0.00; B bitpanda:ETH 0.05 for 100.00 com 0.00"}},
        {"generic.csv",
         {"2 buy new: B generic:BTC 0.04 for 1000.00 com 2.50",
          "3 swap new: W generic:BTC 0.0101 for 272.70 com 2.70; B generic:ETH 0.15 for 270.00 com 0.00",
          "4 income new: I3 generic:ADA 5.00 worth 1.50",
          "5 withdrawal new: T generic:ETH > outside:ETH 0.05 fee 0.001",
          "6 sale new: S generic:BTC 0.005 for 150.30 com 0.30",
          "7 deposit new: B outside:ETH 0.10 for 0.00 com 0.00; T outside:ETH > generic:ETH 0.10 fee 0.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(rowTexts(previewOf(stores(), {fixture(c.file)})), strings(c.rows));
    }
}

TEST_F(ImportTest, SwapsTakeTheFilesValueElseTheDaysCloseElseATypedValue) {
    // The file's own value, in the currency that counts as money.
    TImportOptions usd;
    usd.money = QStringLiteral("USD");
    EXPECT_EQ(
        rowTexts(previewOf(stores(), {fixture("kraken_ledgers_amountusd.csv")}, usd)).first(),
        QStringLiteral("2 swap new: W kraken:ETH 2.00 for 450.12 com 0.00; B kraken:BTC 0.0499 for 449.21976 "
                       "com 0.90024"));

    // The day's close of the coin received (a fee in it is part of what was worth the value).
    TImportOptions closes;
    closes.closeLookup = testCloses;
    EXPECT_EQ(
        rowTexts(previewOf(stores(), {fixture("kraken_ledgers_2019.csv")}, closes)).last(),
        QStringLiteral(
            "10 swap new: W kraken:BTC 0.01 for 60.00 com 0.00; B kraken:ETH 0.2994 for 59.88 com 0.12"));
    // Else the close of the coin given; the fee in that coin leaves with it at the same price.
    const QStringList trades = rowTexts(previewOf(stores(), {fixture("kraken_trades.csv")}, closes));
    EXPECT_EQ(trades[2], QStringLiteral("4 swap needs a price: "));
    EXPECT_EQ(
        trades[3],
        QStringLiteral(
            "5 swap new: W kraken:ETH 0.50 for 100.00 com 0.00; B kraken:BTC 0.02496 for 99.84 com 0.16"));

    // Without either, the row waits for the value the user types.
    const TImportBatch batch = readImportFiles({fixture("kraken_trades.csv")});
    TImportPreview waiting = previewImport(stores(), batch, {});
    ASSERT_EQ(waiting.rows[3].status, TImportStatus::NeedsPrice);
    EXPECT_EQ(waiting.rows[3].reason, QStringLiteral("the money value of 0.02496 BTC on 2024-02-04"));
    EXPECT_EQ(waiting.movementCount(), 2);
    TImportOptions typed;
    typed.typedValues.insert(waiting.rows[3].key, 1000);
    const TImportPreview priced = previewImport(stores(), batch, typed);
    EXPECT_EQ(
        rowTexts(priced)[3],
        QStringLiteral(
            "5 swap new: W kraken:ETH 0.50 for 1000.00 com 0.00; B kraken:BTC 0.02496 for 998.40 com 1.60"));
    EXPECT_EQ(priced.movementCount(), 4);
    EXPECT_EQ(priced.count(TImportStatus::NeedsPrice), 1);
}

TEST_F(ImportTest, AWithdrawalAndADepositOfTheSameCoinBecomeOneTransfer) {
    const TImportPreview preview =
        previewOf(stores(), fixtures({"kraken_ledgers_2024.csv", "binance_transactions.csv"}));
    QStringList transfers;
    for (const QString& row : rowTexts(preview)) {
        if (row.contains(QLatin1String("ETH 0.25")) || row.contains(QLatin1String("transfer"))) {
            transfers << row;
        }
    }
    EXPECT_EQ(transfers,
              (QStringList{QStringLiteral("9 transfer new: T kraken:ETH > binance:ETH 0.25 fee 0.003"),
                           QStringLiteral("2 transfer new: ")}));
    const TImportResult result = book().importExchangeRows(preview);
    EXPECT_EQ(result.movements, preview.movementCount());
    const TResultSet rs =
        db().openQuery(QStringLiteral("select import_move_ids from importedrows where import_source = "
                                      "'kraken' and import_external_id = 'W24-1'"));
    ASSERT_FALSE(rs.eof());
    const QString ids = rs.field(0).asString();
    EXPECT_EQ(count(QStringLiteral("importedrows where import_source = 'binance' and import_move_ids = '") +
                    ids + QStringLiteral("'")),
              1);
    const TMovement transfer = stores().movements.Load(ids.toInt());
    EXPECT_EQ(transfer.move_type, TMovement::Transfer);
    EXPECT_EQ(transfer.move_wallet_input, QStringLiteral("binance:ETH"));
    // The ether arrived with its cost: the lot left kraken:ETH with its book value.
    EXPECT_DOUBLE_EQ(stores().fifo.Sums(QStringLiteral("binance:ETH")).balance, 0.25);
}

TEST_F(ImportTest, TransferPairingNeedsTheWindowTheAmountAndAnotherAccount) {
    const struct {
        const char* depositTime;
        const char* exchange;
        const char* units;
        bool paired;
    } cases[] = {
        {"2024-03-10 17:59:00", "binance", "0.25", true},
        {"2024-03-10 18:01:00", "binance", "0.25", false},
        {"2024-03-10 12:30:00", "binance", "0.247", true},
        {"2024-03-10 12:30:00", "binance", "0.2469", false},
        {"2024-03-10 11:59:00", "binance", "0.25", false},
        {"2024-03-10 12:30:00", "kraken", "0.25", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depositTime + std::string(" ") + c.exchange + " " + c.units);
        writeFile(QStringLiteral("w.csv"),
                  "txid,refid,time,type,subtype,aclass,asset,amount,fee,balance\n"
                  "LX1,WX1,2024-03-10 12:00:00,withdrawal,,currency,XETH,-0.25,0.003,0\n");
        const QByteArray deposit =
            QByteArray(c.exchange) == "binance"
                ? QByteArray("UTC_Time,Account,Operation,Coin,Change,Remark\n") + c.depositTime +
                      ",Spot,Deposit,ETH," + c.units + ",\n"
                : QByteArray("txid,refid,time,type,subtype,aclass,asset,amount,fee,balance\nLX2,DX2,") +
                      c.depositTime + ",deposit,,currency,XETH," + c.units + ",0,0\n";
        writeFile(QStringLiteral("d.csv"), deposit);
        const TImportPreview preview =
            previewOf(stores(), {QStringLiteral("w.csv"), QStringLiteral("d.csv")});
        int transfers = 0;
        for (const TPreviewRow& row : preview.rows) {
            transfers += row.kind == QLatin1String("transfer") ? 1 : 0;
        }
        EXPECT_EQ(transfers, c.paired ? 2 : 0);
        // unpaired: a withdrawal to outside, a purchase outside and the deposit from there
        EXPECT_EQ(preview.movementCount(), c.paired ? 1 : 3);
    }
}

TEST_F(ImportTest, StoringRegistersWalletsAndCoinsRecordsTheRowsAndReplays) {
    TImportOptions options;
    options.closeLookup = testCloses;
    const TImportPreview preview =
        previewOf(stores(), fixtures({"kraken_ledgers_2019.csv", "kraken_ledgers_wallet.csv"}), options);
    ASSERT_EQ(preview.newWallets.size(), 4u);
    EXPECT_EQ(preview.newWallets[0].key, QStringLiteral("kraken:BTC"));
    EXPECT_EQ(preview.newWallets[0].name, QStringLiteral("Kraken BTC"));
    ASSERT_EQ(preview.newCoins.size(), 1u);
    EXPECT_EQ(preview.newCoins[0].symbol, QStringLiteral("DOT"));
    EXPECT_EQ(preview.newCoins[0].name, QStringLiteral("Polkadot"));
    EXPECT_EQ(preview.count(TImportStatus::New), 5);
    EXPECT_EQ(preview.count(TImportStatus::Skipped), 2);
    EXPECT_EQ(preview.count(TImportStatus::NeedsPrice), 2); // the rewards: no close that day
    EXPECT_EQ(preview.movementCount(), 6);

    const TImportResult result = book().importExchangeRows(preview);
    EXPECT_EQ(result.rows, 5);
    EXPECT_EQ(result.movements, 6);
    EXPECT_EQ(result.wallets, 4); // outside:BTC among them
    EXPECT_EQ(result.coins, 1);
    EXPECT_EQ(count(QStringLiteral("moves")), 6);
    EXPECT_EQ(count(QStringLiteral("importedrows")), 5);
    EXPECT_EQ(count(QStringLiteral("cryptocurrency where crypto_short = 'DOT' and crypto_name = 'Polkadot'")),
              1);
    TWallet btc = stores().wallets.Load(QStringLiteral("kraken:BTC"));
    EXPECT_EQ(btc.wallet_name, QStringLiteral("Kraken BTC"));
    EXPECT_EQ(btc.wallet_crypto, 1);
    // The balance the ledger itself states after its last BTC line, and the book value left.
    EXPECT_NEAR(stores().fifo.Sums(btc.wallet_pk).balance, 0.0295, 1e-12);
    EXPECT_NEAR(stores().fifo.Sums(btc.wallet_pk).value, 147.5, 1e-9);
    EXPECT_NEAR(stores().fifo.Sums(QStringLiteral("kraken:ETH")).balance, 0.2994, 1e-12);
    EXPECT_NEAR(stores().fifo.Sums(QStringLiteral("kraken:DOT")).balance, 50, 1e-12);

    // Local time: 10:00 UTC on 2 March 2019 is 11:00 in Madrid.
    const TMovement first = *stores().movements.List().Get(0);
    EXPECT_EQ(dayCountToDateTime(first.move_datetime).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
              QStringLiteral("2019-03-02 11:00:00"));
    EXPECT_EQ(first.move_concept, QStringLiteral("Kraken buy TBUY1-XXXXX-AAAAAA"));
}

TEST_F(ImportTest, OverlappingFilesAddOnlyTheRowsNotSeenBefore) {
    const QByteArray header =
        "Date,Sent Amount,Sent Currency,Received Amount,Received Currency,Fee Amount,Fee "
        "Currency,Net Worth Amount,Net Worth Currency,Label,Description,TxHash\n";
    const QByteArray a = "2023-05-01 10:00:00,1000,EUR,0.04,BTC,2.5,EUR,,,,,\n";
    const QByteArray b = "2023-05-01 10:00:00,1000,EUR,0.04,BTC,2.5,EUR,,,,,\n"; // a second, equal purchase
    const QByteArray c = "2023-05-05 10:00:00,0.005,BTC,150,EUR,0.3,EUR,,,,,\n";
    const QByteArray d = "2023-05-06 10:00:00,,,0.1,ETH,,,,,,,0xdef\n";
    writeFile(QStringLiteral("first.csv"), header + a + b + c);
    writeFile(QStringLiteral("second.csv"), header + a + b + c + d);
    book().importExchangeRows(previewOf(stores(), {QStringLiteral("first.csv")}));
    EXPECT_EQ(count(QStringLiteral("moves")), 3);

    const TImportPreview second = previewOf(stores(), {QStringLiteral("second.csv")});
    EXPECT_EQ(second.count(TImportStatus::AlreadyImported), 3);
    EXPECT_EQ(second.count(TImportStatus::New), 1);
    // the deposit from outside: bought there at a cost not known, then sent in
    EXPECT_EQ(book().importExchangeRows(second).movements, 2);
    EXPECT_EQ(count(QStringLiteral("moves")), 5);

    // The same file again, and a preview stored twice, add nothing.
    const TImportPreview again = previewOf(stores(), {QStringLiteral("second.csv")});
    EXPECT_EQ(again.movementCount(), 0);
    EXPECT_EQ(book().importExchangeRows(second).movements, 0);
    EXPECT_EQ(count(QStringLiteral("moves")), 5);
    EXPECT_NEAR(stores().fifo.Sums(QStringLiteral("generic:BTC")).balance, 0.075, 1e-12);

    // A trade in both of Kraken's files is one trade.
    const TImportPreview both =
        previewOf(stores(), fixtures({"kraken_ledgers_2024.csv", "kraken_trades.csv"}));
    EXPECT_EQ(both.count(TImportStatus::AlreadyImported), 1);
    EXPECT_TRUE(both.notes.isEmpty());
    EXPECT_EQ(previewOf(stores(), fixtures({"kraken_trades.csv"})).notes.size(), 1);
}

TEST_F(ImportTest, CoinsGoToTheWalletsTheUserMapsThemTo) {
    TWallet ledger;
    ledger.wallet_pk = QStringLiteral("bc1-ledger");
    ledger.wallet_name = QStringLiteral("Ledger");
    ledger.wallet_crypto = 1;
    stores().wallets.Save(ledger);
    TWallet eth = ledger;
    eth.wallet_pk = QStringLiteral("0xmine");
    eth.wallet_crypto = 3;
    stores().wallets.Save(eth);

    TImportOptions options;
    addWalletMapping(options, QStringLiteral("xbt=bc1-ledger"));
    addWalletMapping(options, QStringLiteral("Generic:ETH = 0xmine"));
    const TImportPreview preview = previewOf(stores(), {fixture("generic.csv")}, options);
    EXPECT_EQ(rowTexts(preview)[1],
              QStringLiteral(
                  "3 swap new: W bc1-ledger 0.0101 for 272.70 com 2.70; B 0xmine 0.15 for 270.00 com 0.00"));
    // only the coins not mapped get wallets: the staked ADA, and ether outside the exchanges
    QStringList added;
    for (const TNewWallet& w : preview.newWallets) {
        added << w.key;
    }
    EXPECT_EQ(added, QStringList({QStringLiteral("generic:ADA"), QStringLiteral("outside:ETH")}));
    book().importExchangeRows(preview);
    EXPECT_EQ(count(QStringLiteral("wallets")), 4);

    const struct {
        const char* mapping;
        const char* message;
    } errors[] = {
        {"BTC", "\"BTC\" is not of the form SYMBOL=KEY."},
        {"=bc1-ledger", "\"=bc1-ledger\" is not of the form SYMBOL=KEY."},
        {"BTC=nowhere", "There is no wallet with the key \"nowhere\" (given for BTC)."},
        {"ETH=bc1-ledger", "The wallet \"bc1-ledger\" holds BTC, not ETH."},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.mapping);
        try {
            TImportOptions o;
            addWalletMapping(o, QString::fromLatin1(e.mapping));
            previewOf(stores(), {fixture("generic.csv")}, o);
            ADD_FAILURE() << "accepted";
        } catch (const TError& error) {
            EXPECT_EQ(error.message(), QString::fromLatin1(e.message));
        }
    }
}

TEST_F(ImportTest, AWalletOfAnotherCoinUnderTheImportsKeyStopsItAndNothingIsStored) {
    TWallet wrong;
    wrong.wallet_pk = QStringLiteral("generic:ETH");
    wrong.wallet_crypto = 1;
    stores().wallets.Save(wrong);
    try {
        previewOf(stores(), {fixture("generic.csv")});
        ADD_FAILURE() << "accepted";
    } catch (const TError& e) {
        EXPECT_EQ(
            e.message(),
            QStringLiteral("The wallet \"generic:ETH\" holds BTC, not ETH: map ETH to another wallet."));
    }

    // The same found only when storing: the transaction leaves everything as it was.
    stores().wallets.Delete(QStringLiteral("generic:ETH"));
    const TImportPreview preview = previewOf(stores(), {fixture("coinbase.csv")});
    TWallet late;
    late.wallet_pk = QStringLiteral("coinbase:SOL");
    late.wallet_crypto = 1;
    stores().wallets.Save(late);
    EXPECT_THROW(book().importExchangeRows(preview), TError);
    EXPECT_EQ(count(QStringLiteral("moves")), 0);
    EXPECT_EQ(count(QStringLiteral("importedrows")), 0);
    EXPECT_EQ(count(QStringLiteral("wallets")), 1);
    EXPECT_EQ(count(QStringLiteral("cryptocurrency where crypto_short = 'SOL'")), 0);
}

TEST_F(ImportTest, TheRowTableIsPartOfTheSchemaLadder) {
    EXPECT_GE(currentSchemaVersion(), 1);
    EXPECT_EQ(count(QStringLiteral("sqlite_master where name = 'importedrows'")), 1);
}

TEST_F(ImportTest, ClearedMovementsCanBeImportedAgain) {
    book().importExchangeRows(previewOf(stores(), {fixture("generic.csv")}));
    EXPECT_EQ(previewOf(stores(), {fixture("generic.csv")}).movementCount(), 0);
    // The user empties the movements (as "Clear database" or an import of older export files do).
    stores().movements.DeleteAll();
    const TImportPreview again = previewOf(stores(), {fixture("generic.csv")});
    EXPECT_EQ(again.count(TImportStatus::New), 6);
    EXPECT_EQ(book().importExchangeRows(again).movements, 8);
    EXPECT_EQ(count(QStringLiteral("importedrows")), 6);
    EXPECT_EQ(previewOf(stores(), {fixture("generic.csv")}).movementCount(), 0);
}

TEST_F(ImportTest, CoinNamesAWalletCannotCarryAreSkipped) {
    writeFile(QStringLiteral("odd.csv"), "Date,Sent Amount,Sent Currency,Received Amount,Received Currency\n"
                                         "2023-05-01 10:00:00,100,EUR,1,BT^C\n"
                                         "2023-05-01 11:00:00,100,EUR,1,AVERYLONGNAME\n"
                                         "2023-05-01 12:00:00,100,EUR,1,1INCH\n");
    EXPECT_EQ(
        rowTexts(previewOf(stores(), {QStringLiteral("odd.csv")})),
        strings(
            {"2  skipped: the coin name \"BT^C\" is not one a wallet can hold (letters and digits, at most "
             "10): enter it by hand: ",
             "3  skipped: the coin name \"AVERYLONGNAME\" is not one a wallet can hold (letters and digits, "
             "at most 10): enter it by hand: ",
             "4 buy new: B generic:1INCH 1.00 for 100.00 com 0.00"}));
}

TEST_F(ImportTest, ConceptsFitTheirColumn) {
    const QString id = QString(60, QChar(0xE9)); // 120 bytes in UTF-8
    writeFile(QStringLiteral("long.csv"),
              QStringLiteral(
                  "\"Transaction ID\",Timestamp,\"Transaction Type\",In/Out,\"Amount Fiat\",Fiat,\"Amount "
                  "Asset\",Asset\n%1,2022-06-01T12:00:00+02:00,buy,incoming,100.00,EUR,0.05,ETH\n")
                  .arg(id)
                  .toUtf8());
    const TImportPreview preview = previewOf(stores(), {QStringLiteral("long.csv")});
    ASSERT_EQ(preview.rows.size(), 1u);
    const QString text = preview.rows[0].movements.at(0).move_concept;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Bitpanda buy ") + QChar(0xE9)));
    EXPECT_EQ(text.toUtf8().size(), 99); // 13 bytes, then 43 whole characters of 2 bytes
}
