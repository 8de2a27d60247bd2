#include "clirun.h"

#include "app/book.h"
#include "app/datetime.h"
#include "settings/config.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TRun {
    int exitCode;
    QString out;
    QString err;
};

// tallvex-cli report with these options.
TRun runReport(const QString& workDir, const QStringList& arguments) {
    const TCliRun r = runCli(workDir, QStringList{QStringLiteral("report")} + arguments);
    return {r.exitCode, r.outText(), r.err};
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class ReportCliTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // "data.sql3": one wallet with a purchase and a sale at a loss, and an empty wallet; the
    // movements are not replayed.
    void writeDatabase() {
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        resetConfig();
        {
            TBook book(QStringLiteral("data.sql3"));
            for (const auto& [pk, name] : {std::pair{"k-main", "Main"}, std::pair{"k-empty", "Empty one"}}) {
                TWallet w;
                w.wallet_pk = QLatin1String(pk);
                w.wallet_name = QLatin1String(name);
                w.wallet_crypto = 3;
                book.wallets().Save(w);
            }
            TMovement b;
            b.move_type = TMovement::Buy;
            b.move_datetime = dateTimeToDayCount(QDateTime(QDate(2024, 2, 1), QTime(9, 0)));
            b.move_wallet_input = QStringLiteral("k-main");
            b.move_input_cryptos = 4;
            b.move_cefi_output = 8000;
            book.movements().Save(b);
            TMovement s;
            s.move_type = TMovement::Sell;
            s.move_datetime = dateTimeToDayCount(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
            s.move_wallet_output = QStringLiteral("k-main");
            s.move_output_cryptos = 1;
            s.move_cefi_input = 1500;
            book.movements().Save(s);
        }
        QDir::setCurrent(previous);
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

TEST_F(ReportCliTest, UsageErrors) {
    const std::vector<QStringList> cases = {
        {QStringLiteral("--from"), QStringLiteral("2024-02-30")},
        {QStringLiteral("--to"), QStringLiteral("15/06/2024")},
        {QStringLiteral("--from")},
        {QStringLiteral("--colour")},
        {QStringLiteral("extra")},
    };
    for (const QStringList& args : cases) {
        const TRun r = runReport(dir_.path(), args);
        EXPECT_EQ(r.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Usage:"))) << r.err.toStdString();
    }
    const TRun help = runReport(dir_.path(), {QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--zero-balances")));
}

TEST_F(ReportCliTest, ReplaysAndWritesTheChosenReport) {
    writeDatabase();
    const QString out = path(QStringLiteral("out.html"));
    TRun r = runReport(dir_.path(),
                       {QStringLiteral("--db"), QStringLiteral("data.sql3"), QStringLiteral("--from"),
                        QStringLiteral("2024-01-01"), QStringLiteral("--to"), QStringLiteral("2024-03-01"),
                        QStringLiteral("--moves"), QStringLiteral("--output"), out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QByteArray html = readAll(out);
    EXPECT_TRUE(html.startsWith("<html>\r\n<head>\r\n"));
    EXPECT_TRUE(html.contains("<td>3.00 ETH</td>"));                         // replayed first
    EXPECT_TRUE(html.contains(">Buy 4.00 coins by 8,000.00 \xE2\x82\xAC<")); // detailed moves
    EXPECT_TRUE(html.contains("<tr><td>Profit</td><td>-500.00  \xE2\x82\xAC</td></tr>"));
    EXPECT_FALSE(html.contains("Empty one")); // balance 0

    r = runReport(dir_.path(),
                  {QStringLiteral("--db"), QStringLiteral("data.sql3"), QStringLiteral("--from"),
                   QStringLiteral("2024-03-02"), QStringLiteral("--to"), QStringLiteral("2024-12-31"),
                   QStringLiteral("--zero-balances"), QStringLiteral("--output"), out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    html = readAll(out);
    EXPECT_TRUE(html.contains("<td>Empty one</td>"));
    EXPECT_FALSE(html.contains("Buy 4.00"));                                           // no detailed moves
    EXPECT_TRUE(html.contains("<tr><td>Profit</td><td>0.00  \xE2\x82\xAC</td></tr>")); // the sale is outside

    // The default database is "myfile.sql3" in the current directory.
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("data.sql3")), path(QStringLiteral("myfile.sql3"))));
    r = runReport(dir_.path(),
                  {QStringLiteral("--no-balances"), QStringLiteral("--from"), QStringLiteral("2024-01-01"),
                   QStringLiteral("--to"), QStringLiteral("2024-12-31"), QStringLiteral("--output"), out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    html = readAll(out);
    EXPECT_FALSE(html.contains("Wallet balances"));
    EXPECT_TRUE(html.contains("<td>-1.00</td>"));
}

TEST_F(ReportCliTest, ErrorsExitWithOne) {
    TRun r = runReport(dir_.path(), {QStringLiteral("--db"), QStringLiteral("nothere.sql3")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("nothere.sql3"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("nothere.sql3")))); // not created

    writeDatabase();
    r = runReport(dir_.path(), {QStringLiteral("--db"), QStringLiteral("data.sql3"),
                                QStringLiteral("--output"), path(QStringLiteral("no/such/folder/out.html"))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("out.html"))) << r.err.toStdString();
}
