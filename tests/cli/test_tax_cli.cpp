#include "../core/taxhelpers.h"
#include "clirun.h"

#include "app/book.h"
#include "settings/config.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using TRun = TCliRun;

// Compares with a file of tests/data/tax; TALLVEX_UPDATE_GOLDEN=1 rewrites the file instead.
void expectGolden(const QByteArray& actual, const QString& name) {
    QFile golden(QStringLiteral(TALLVEX_TEST_DATA "/tax/") + name);
    if (qEnvironmentVariableIntValue("TALLVEX_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(actual);
        return;
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << "missing golden file " << name.toStdString();
    EXPECT_EQ(actual.toStdString(), golden.readAll().toStdString()) << name.toStdString();
}

} // namespace

class TaxCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // "data.sql3": the worked example of the tax view, not replayed.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        resetConfig();
        {
            TBook book(QStringLiteral("data.sql3"));
            taxfixture::workedExample(book.stores());
        }
        QDir::setCurrent(previous);
    }

    TRun tax(const QStringList& arguments) {
        return runCli(dir_.path(), QStringList{QStringLiteral("--db"), QStringLiteral("data.sql3"),
                                               QStringLiteral("tax")} +
                                       arguments);
    }

    QTemporaryDir dir_;
};

TEST_F(TaxCliTest, WorkedExampleInEveryOptionSet) {
    for (const char* scope : {"global", "wallet"}) {
        for (const char* fees : {"leave", "dispose"}) {
            for (const char* year : {"2024", "2025"}) {
                const TRun r = tax({QStringLiteral("--year"), QLatin1String(year), QStringLiteral("--scope"),
                                    QLatin1String(scope), QStringLiteral("--fees"), QLatin1String(fees)});
                ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
                EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
                expectGolden(r.out, QStringLiteral("worked_%1_%2_%3.tsv")
                                        .arg(QLatin1String(scope), QLatin1String(fees), QLatin1String(year)));
            }
        }
    }
}

TEST_F(TaxCliTest, AmountsMarksAndPrices) {
    // Other losses larger than the year's gains leave a loss to carry; amounts of one year
    // add up; a loss from 2020 expires in 2024, its last year; both wallets are custodial and
    // priced.
    const TRun r = tax(
        {QStringLiteral("--year=2024"), QStringLiteral("--other-gains"), QStringLiteral("2024=-40000"),
         QStringLiteral("--other-gains"), QStringLiteral("2024=-20000,5"), QStringLiteral("--other-income"),
         QStringLiteral("2024=1000"), QStringLiteral("--prior-loss"), QStringLiteral("2020=100"),
         QStringLiteral("--custodial"), QStringLiteral("A"), QStringLiteral("--custodial"),
         QStringLiteral("B"), QStringLiteral("--price"), QStringLiteral("BTC=60000")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    expectGolden(r.out, QStringLiteral("options_2024.tsv"));
}

TEST_F(TaxCliTest, WorkedExample2WithCustodiansAndFilings) {
    // A is given two custodians in turn (the last wins) and marked plainly too (a custodian wins
    // over the mark); E is marked without a name; the filings for 2024 add up to 45,000 and the
    // one for 2025 itself does not count: a value of 50,000 is no rise of more than 20,000.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    {
        TBook book(QStringLiteral("second.sql3"));
        taxfixture::workedExample2(book.stores());
    }
    QDir::setCurrent(previous);
    const QStringList base = {QStringLiteral("--db"), QStringLiteral("second.sql3"), QStringLiteral("tax"),
                              QStringLiteral("--year"), QStringLiteral("2025")};
    const TRun plain = runCli(dir_.path(), base);
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    expectGolden(plain.out, QStringLiteral("worked2_2025.tsv"));

    const TRun r =
        runCli(dir_.path(), base + QStringList{QStringLiteral("--custodian"), QStringLiteral("A=First"),
                                               QStringLiteral("--custodian"), QStringLiteral("A=Bit=stamp"),
                                               QStringLiteral("--custodial"), QStringLiteral("A"),
                                               QStringLiteral("--custodial"), QStringLiteral("E"),
                                               QStringLiteral("--price"), QStringLiteral("BTC=100000"),
                                               QStringLiteral("--price"), QStringLiteral("ETH=0"),
                                               QStringLiteral("--m721-filed"), QStringLiteral("2024=40000"),
                                               QStringLiteral("--m721-filed"), QStringLiteral("2024=5000"),
                                               QStringLiteral("--m721-filed"), QStringLiteral("2025=1")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    expectGolden(r.out, QStringLiteral("worked2_custodians_2025.tsv"));
}

TEST_F(TaxCliTest, DatabaseOptionBeforeOrAfterTheCommand) {
    const TRun before = tax({QStringLiteral("--year"), QStringLiteral("2025")});
    const TRun after =
        runCli(dir_.path(), {QStringLiteral("tax"), QStringLiteral("--year"), QStringLiteral("2025"),
                             QStringLiteral("--db"), QStringLiteral("data.sql3")});
    ASSERT_EQ(before.exitCode, 0) << before.err.toStdString();
    EXPECT_EQ(after.exitCode, 0) << after.err.toStdString();
    EXPECT_EQ(before.out, after.out);
}

TEST_F(TaxCliTest, UsageErrorsExitWithTwoAndDatabaseErrorsWithOne) {
    const std::vector<QStringList> cases = {
        {},
        {QStringLiteral("--year"), QStringLiteral("20x4")},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--year"), QStringLiteral("2025")},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--scope"),
         QStringLiteral("exchange")},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--fees"), QStringLiteral("keep")},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--other-gains"),
         QStringLiteral("2024")},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--prior-loss"),
         QStringLiteral("24=10")},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--price"),
         QStringLiteral("BTC=lots")},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--price"),
         QStringLiteral("BTC=-1")},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--prior-loss"),
         QStringLiteral("2023=-100")},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--price"),
         QStringLiteral("DOGE=1")},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--price"),
         QStringLiteral("btc=1")},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--custodial"),
         QStringLiteral("Z")},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--custodial"), QString()},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--other-income"),
         QStringLiteral("2024=1.000,5")},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--other-gains"),
         QStringLiteral("2024=5e3")},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--price"), QStringLiteral("BTC=")},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--custodian"),
         QStringLiteral("A")},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--custodian"),
         QStringLiteral("A=")},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--custodian"),
         QStringLiteral("=X")},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--custodian"),
         QStringLiteral("Z=X")},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--m721-filed"),
         QStringLiteral("2023=-1")},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--m721-filed"),
         QStringLiteral("23=1")},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--m721-filed"),
         QStringLiteral("2023")},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--colour")},
        {QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("extra")},
    };
    for (const QStringList& args : cases) {
        const TRun r = tax(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Usage:"))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    const TRun help = tax({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--other-income"));

    const TRun missing =
        runCli(dir_.path(), {QStringLiteral("--db"), QStringLiteral("nothere.sql3"), QStringLiteral("tax"),
                             QStringLiteral("--year"), QStringLiteral("2024")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("nothere.sql3"))) << missing.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("nothere.sql3"))));
}

TEST_F(TaxCliTest, ReportWithTaxesAddsTheSection) {
    const QString out = dir_.filePath(QStringLiteral("out.html"));
    const QStringList common = {
        QStringLiteral("report"),     QStringLiteral("--db"),       QStringLiteral("data.sql3"),
        QStringLiteral("--from"),     QStringLiteral("2024-01-01"), QStringLiteral("--to"),
        QStringLiteral("2025-12-31"), QStringLiteral("--output"),   out};
    TRun r = runCli(dir_.path(), common);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile plain(out);
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    const QByteArray without = plain.readAll();
    plain.close();
    EXPECT_FALSE(without.contains("Spanish tax view"));

    r = runCli(dir_.path(), common + QStringList{QStringLiteral("--taxes")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile taxed(out);
    ASSERT_TRUE(taxed.open(QIODevice::ReadOnly));
    const QByteArray with = taxed.readAll();
    const qsizetype at = with.indexOf("<h1>Spanish tax view (estimate)</h1>");
    ASSERT_GT(at, 0);
    EXPECT_EQ(with.left(at), without.left(without.size() - qsizetype(sizeof("</body></html>\r\n") - 1)));
    EXPECT_TRUE(with.contains("<h2>2024</h2>") && with.contains("<h2>2025</h2>"));
    EXPECT_TRUE(with.endsWith("</body></html>\r\n"));
}
