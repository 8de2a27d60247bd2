#include "fixture.h"
#include "settings/config.h"

using ConfigTest = TempDirTest;

TEST_F(ConfigTest, DefaultsWithoutFile) {
    const TConfig& c = getConfig();
    EXPECT_TRUE(c.useMarketSync());
    EXPECT_TRUE(c.useCurrencyEuro());
    EXPECT_EQ(c.contableType(), TConfig::FIFO);
    EXPECT_EQ(c.colorBackground(), 4927270);
    EXPECT_EQ(c.colorAlternate(), 4401183);
    EXPECT_EQ(c.colorFixed(), 7160114);
    EXPECT_EQ(currencySymbol(), QString::fromUtf8(" \u20AC"));
}

TEST_F(ConfigTest, FileLines) {
    struct Case {
        const char* file;
        bool sync;
        bool euro;
        TConfig::TContableType type;
    };
    const Case cases[] = {
        {"useMarketSync=false\r\nuseCurrencyEuro=false\r\n", false, false, TConfig::FIFO},
        {"useMarketSync=True\n", false, true, TConfig::FIFO},
        {"useMarketSync = false\n", true, true, TConfig::FIFO},
        {"useCurrencyEuro=\n", true, true, TConfig::FIFO},
        {"useCurrencyEuro=false\nuseCurrencyEuro=true\n", true, true, TConfig::FIFO},
        {"contableType=LIFO", true, true, TConfig::LIFO},
        {"contableType=PMP\ncontableType=other\n", true, true, TConfig::PMP},
        {"usecurrencyeuro=false\nuseCurrencyEuro=false=x\n=false\n", true, true, TConfig::FIFO},
        {"useCurrencyEuro=false\rcontableType=LIFO\r", true, false, TConfig::LIFO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(QStringLiteral("config.cfg"), c.file);
        resetConfig();
        EXPECT_EQ(getConfig().useMarketSync(), c.sync);
        EXPECT_EQ(getConfig().useCurrencyEuro(), c.euro);
        EXPECT_EQ(getConfig().contableType(), c.type);
    }
    EXPECT_EQ(currencySymbol(), QStringLiteral(" $"));
}

TEST_F(ConfigTest, FileIsReadOnceOnly) {
    writeFile(QStringLiteral("config.cfg"), "useCurrencyEuro=false\n");
    EXPECT_FALSE(getConfig().useCurrencyEuro());
    writeFile(QStringLiteral("config.cfg"), "useCurrencyEuro=true\n");
    EXPECT_FALSE(getConfig().useCurrencyEuro());
}

TEST_F(ConfigTest, SettingsOfTheNetworkAndTheAboutBox) {
    writeFile(QStringLiteral("config.cfg"),
              "marketDataUrl=https://127.0.0.1:4443\ndonationBitcoin=bc1qexample\n");
    EXPECT_EQ(getConfig().marketDataUrl(), QStringLiteral("https://127.0.0.1:4443"));
    EXPECT_EQ(getConfig().donationBitcoin(), QStringLiteral("bc1qexample"));
    EXPECT_TRUE(getConfig().donationEthereum().isEmpty());
}
