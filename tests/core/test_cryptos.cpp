#include "fixture.h"

using CryptoTest = DbTest;

TEST_F(CryptoTest, NextIdAndSave) {
    EXPECT_EQ(stores().cryptos.NextId(), 25);
    TCrypto fresh;
    fresh.crypto_name = QStringLiteral("Polkadot");
    fresh.crypto_short = QStringLiteral("DOT");
    fresh.crypto_usesync = false;
    stores().cryptos.Save(fresh);
    EXPECT_EQ(fresh.crypto_id, 25);
    TCrypto loaded = stores().cryptos.Load(25);
    EXPECT_EQ(loaded.crypto_name, QStringLiteral("Polkadot"));
    EXPECT_FALSE(loaded.crypto_usesync); // the insert stores the flag

    loaded.crypto_marketvalueeuro = 1.0 / 3.0;
    loaded.crypto_updatedate = 45000.123456789012345;
    stores().cryptos.Save(loaded); // the update stores the flag on
    TCrypto again = stores().cryptos.Load(25);
    EXPECT_TRUE(again.crypto_usesync);
    EXPECT_EQ(again.crypto_marketvalueeuro, 0.3333); // money reads back at 4 decimals
    EXPECT_EQ(again.crypto_updatedate, 45000.123456789012);

    TCrypto thirty;
    thirty.crypto_id = 30;
    thirty.crypto_name = QStringLiteral("x");
    thirty.crypto_short = QStringLiteral("X");
    stores().cryptos.Save(thirty);
    EXPECT_EQ(stores().cryptos.Load(30).crypto_name, QStringLiteral("x"));
    EXPECT_EQ(stores().cryptos.NextId(), 31);

    stores().cryptos.DeleteAll();
    EXPECT_EQ(stores().cryptos.NextId(), 1);
}

// A coin with a blank name is refused with an error and keeps its id.
TEST_F(CryptoTest, BlankRecordsAreNotSaved) {
    TCrypto blank;
    blank.crypto_name = QStringLiteral("  \t");
    blank.crypto_short = QStringLiteral("B");
    EXPECT_THROW(stores().cryptos.Save(blank), TError);
    EXPECT_EQ(blank.crypto_id, -1);
    EXPECT_EQ(count(QStringLiteral("cryptocurrency")), 24);
}

TEST_F(CryptoTest, LoadOfMissingIdGivesCreationValues) {
    const TCrypto c = stores().cryptos.Load(99);
    EXPECT_EQ(c.crypto_id, -1);
    EXPECT_TRUE(c.crypto_name.isEmpty());
    EXPECT_EQ(c.crypto_marketvalueeuro, 0);
    EXPECT_TRUE(c.crypto_usesync);
    EXPECT_FALSE(stores().cryptos.Load(1).crypto_usesync); // seeded rows carry 0
}

TEST_F(CryptoTest, ListIsInByteWiseNameOrder) {
    TCrypto lower;
    lower.crypto_name = QStringLiteral("aave lower");
    lower.crypto_short = QStringLiteral("al");
    stores().cryptos.Save(lower);
    TCrypto dup;
    dup.crypto_name = QStringLiteral("Bitcoin");
    dup.crypto_short = QStringLiteral("BTC2");
    stores().cryptos.Save(dup);
    const TCryptoList list = stores().cryptos.List();
    ASSERT_EQ(list.Count(), 26);
    EXPECT_EQ(list.Get(0)->crypto_name, QStringLiteral("Aave"));
    EXPECT_EQ(list.Get(25)->crypto_name, QStringLiteral("aave lower"));
    EXPECT_EQ(list.Get(-1), nullptr);
    EXPECT_EQ(list.Get(26), nullptr);
}

TEST_F(CryptoTest, ExportAndImportLines) {
    QStringList lines;
    stores().cryptos.Load(1).ExportLine(lines);
    EXPECT_EQ(lines, QStringList{QStringLiteral("1^Bitcoin^BTC")});

    TCrypto c;
    c.ImportLine(QStringLiteral("7^^ETH"));
    EXPECT_EQ(c.crypto_id, 7);
    EXPECT_TRUE(c.crypto_name.isEmpty());
    EXPECT_EQ(c.crypto_short, QStringLiteral("ETH"));
    for (const char* ignored : {"7^Foo^", "1^a", "1^a^b^c", ""}) {
        c.ImportLine(QString::fromLatin1(ignored));
        EXPECT_EQ(c.crypto_id, 7) << ignored;
        EXPECT_EQ(c.crypto_short, QStringLiteral("ETH")) << ignored;
    }
    EXPECT_THROW(c.ImportLine(QStringLiteral("x^a^b")), TConversionError);
    EXPECT_EQ(c.crypto_id, 7);
}
