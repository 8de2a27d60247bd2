#include "clirun.h"

#include "app/book.h"
#include "app/datetime.h"
#include "prices/pricestore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PricesCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        for (const char* suffix : {"_cryp.exp", "_wall.exp", "_movs.exp"}) {
            const QString name = QStringLiteral("saved") + QString::fromLatin1(suffix);
            ASSERT_TRUE(QFile::copy(QStringLiteral(TALLVEX_TEST_DATA "/cli/") + name, dir_.filePath(name)));
        }
        ASSERT_EQ(run({QStringLiteral("import"), QStringLiteral("saved")}).code, 0);
    }

    struct TResult {
        int code;
        QString out;
        QString err;
    };
    TResult run(const QStringList& arguments) {
        const TCliRun r = runCli(dir_.path(), arguments);
        return {r.exitCode, r.outText(), r.err};
    }
    void writeConfig(const QByteArray& text) {
        QFile f(dir_.filePath(QStringLiteral("config.cfg")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(PricesCliTest, ListsStoredPricesAndKeepsThemWhenTheRefreshFails) {
    {
        TBook book(dir_.filePath(QStringLiteral("myfile.sql3")));
        StorePrice(book.db(), {QStringLiteral("BTC"), euro}, 61234.5, nowDayCount() - 2.5,
                   QStringLiteral("kraken"));
        StorePrice(book.db(), {QStringLiteral("BTC"), dollar}, 66500.1, nowDayCount() - 0.5,
                   QStringLiteral("coinbase"));
    }

    const QString table = QStringLiteral("BTC\t61234.50\t66500.10\t2 d\tkraken,coinbase\nETH\t-\t-\t-\t-\n");
    TResult r = run({QStringLiteral("prices")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, table);
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();

    // Nothing listens there: every pair fails, the output still shows what is known.
    writeConfig("marketDataUrl=https://127.0.0.1:1\n");
    r = run({QStringLiteral("prices"), QStringLiteral("--refresh")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, table);
    EXPECT_TRUE(r.err.contains(QStringLiteral("prices: asking for 4 prices"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("prices: BTC-EUR: "))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("https://127.0.0.1:1/0/public/Ticker"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("prices: 0 of 4 received"))) << r.err.toStdString();

    writeConfig("useMarketSync=false\n");
    r = run({QStringLiteral("prices"), QStringLiteral("--refresh")});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("turned off"))) << r.err.toStdString();

    r = run({QStringLiteral("prices"), QStringLiteral("--now")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("unexpected argument"))) << r.err.toStdString();
}
