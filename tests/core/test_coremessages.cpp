#include "app/datafolder.h"
#include "app/errors.h"
#include "app/language.h"
#include "engine/movemententry.h"
#include "fixture.h"
#include "importers/formats.h"
#include "settings/exchange.h"

#include <functional>

namespace {

// The core's messages reach the windows in the installed language; installing English takes the
// translation back. Always left in English, so that the other tests read their English texts.
class CoreMessages : public ::testing::Test {
protected:
    void TearDown() override { installLanguage(TLanguage::English); }
};

QString thrownMessage(const std::function<void()>& action) {
    try {
        action();
    } catch (const TError& e) {
        return e.message();
    }
    return QStringLiteral("(nothing thrown)");
}

// The skip reason of a margin trade: the readers translate their texts once per file.
QString marginReason() {
    const TParsedFile parsed =
        parseExchangeFile(QStringLiteral("trades.csv"),
                          u"txid,ordertxid,pair,time,type,ordertype,price,cost,fee,vol,margin\n"
                          u"T1,O1,XXBTZEUR,2024-01-15 10:20:30,buy,limit,40000,400,1,0.01,100\n",
                          std::nullopt);
    return parsed.rows.size() == 1 ? parsed.rows.front().skipReason : QStringLiteral("(no row)");
}

class FileNameMessages : public DbTest {};

} // namespace

TEST_F(CoreMessages, ComeOutInTheInstalledLanguage) {
    struct Case {
        const char* name;
        std::function<QString()> message;
        QString english, spanish;
    };
    const Case cases[] = {
        {"a reason Save is disabled", [] { return buildPurchase({}).reason(); },
         QStringLiteral("Choose a wallet."), QStringLiteral("Elija una cartera.")},
        {"a reason naming its field",
         [] {
             TPurchaseInput input;
             input.wallet = QStringLiteral("a");
             input.cryptosEarned = QStringLiteral("abc");
             return buildPurchase(input).reason();
         },
         QStringLiteral("\"Cryptos earned\" is not a number."),
         QStringLiteral("El valor de \"Monedas obtenidas\" no es un número.")},
        {"an error thrown", [] { return thrownMessage([] { enterDataFolder(QString()); }); },
         QStringLiteral("No data folder given."),
         QStringLiteral("No se ha indicado ninguna carpeta de datos.")},
        {"an import row skipped", marginReason, QStringLiteral("margin trading"),
         QStringLiteral("operaciones con margen")},
    };
    installLanguage(TLanguage::Spanish);
    for (const Case& c : cases) {
        EXPECT_EQ(c.message(), c.spanish) << c.name;
    }
    installLanguage(TLanguage::English);
    for (const Case& c : cases) {
        EXPECT_EQ(c.message(), c.english) << c.name;
    }
}

// A "%1" in a file's name is the name's own text: the line and the reason go to their places.
TEST_F(FileNameMessages, APlaceholderInTheNameStaysAsItIs) {
    const auto parseError = [](QStringView text, std::optional<TImportFormat> format) {
        return thrownMessage([&] { parseExchangeFile(QStringLiteral("f%1.csv"), text, format); });
    };
    const QString krakenTrades =
        QStringLiteral("txid,ordertxid,pair,time,type,ordertype,price,cost,fee,vol\n");
    struct Case {
        const char* name;
        std::function<QString()> message;
        QString expected;
    };
    const Case cases[] = {
        {"a line of an export file",
         [this] {
             ExportData(stores(), QStringLiteral("p%1"));
             writeFile(QStringLiteral("p%1_cryp.exp"), "1^Bitcoin\n");
             return thrownMessage([this] { ImportData(stores(), QStringLiteral("p%1")); });
         },
         QStringLiteral("p%1_cryp.exp, line 1: 2 fields where 3 were expected.")},
        {"a cell of an exchange file",
         [&] {
             const QString text =
                 krakenTrades + QStringLiteral("T1,O1,XXBTZEUR,2024-13-15 10:20:30,buy,limit,1,1,0,1\n");
             return parseError(text, std::nullopt);
         },
         QStringLiteral(
             "f%1.csv, line 2: \"2024-13-15 10:20:30\" in the column \"time\" is not a date and time.")},
        {"a quoted field left open", [&] { return parseError(u"a,b\n\"1,2\n", std::nullopt); },
         QStringLiteral("f%1.csv, line 2: a quoted field is not closed.")},
        {"no known header",
         [&] { return parseError(u"a,b\n", std::nullopt).section(QLatin1Char('('), 0, 0); },
         QStringLiteral("f%1.csv, line 1: no header line of a known exchange file in its first 50 lines ")},
        {"not the header asked for", [&] { return parseError(u"a,b\n", TImportFormat::KrakenLedgers); },
         QStringLiteral(
             "f%1.csv, line 1: no header line of the format \"kraken-ledgers\" in its first 50 lines.")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.message(), c.expected) << c.name;
    }
}
