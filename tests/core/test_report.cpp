/*
 * Checks the HTML report: the balances section with its movement tables, the profits section, and
 * the writing of the finished lines to a file. Most data goes in as wallets and movements, which a
 * replay turns into the lots and history lines that the two sections read; where an exact balance,
 * date or profit matters, tests store those derived rows themselves and skip the replay. The
 * section writers append to a list of lines, so a test can look for a whole line in the list or
 * join it and search for a fragment. Language, configuration and default locale are shared by the
 * process, and tests that change them do so before the text is built.
 */
#include "fixture.h"
#include "referencereplay.h"

#include "app/datetime.h"
#include "app/language.h"
#include "engine/replay.h"
#include "reports/report.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QScopeGuard>

#include <vector>

namespace {

// Turns wall-clock fields into the day count that movements and history lines store; day 0 is
// 30/12/1899 at midnight.
double at(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return dateTimeToDayCount(QDateTime(QDate(y, m, d), QTime(h, mi, s)));
}

void addWallet(TStores& stores, const QString& pk, const QString& name, int crypto) {
    TWallet w;
    w.wallet_pk = pk;
    w.wallet_name = name;
    w.wallet_crypto = crypto;
    stores.wallets.Save(w);
}

void buy(TStores& stores, double when, const QString& wallet, double coins, double money, double commission) {
    TMovement m;
    m.move_type = TMovement::Buy;
    m.move_datetime = when;
    m.move_wallet_input = wallet;
    m.move_input_cryptos = coins;
    m.move_cefi_output = money;
    m.move_comision_buy = commission;
    stores.movements.Save(m);
}

// The same amount leaves and arrives, and the network fee is charged to the sender on top: sending
// 0.5 with a fee of 0.001 takes 0.501 from the source wallet.
void transfer(TStores& stores, double when, const QString& from, const QString& to, double coins,
              double fee) {
    TMovement m;
    m.move_type = TMovement::Transfer;
    m.move_datetime = when;
    m.move_wallet_output = from;
    m.move_wallet_input = to;
    m.move_output_cryptos = coins;
    m.move_input_cryptos = coins;
    m.move_output_fee = fee;
    stores.movements.Save(m);
}

void sell(TStores& stores, double when, const QString& wallet, double coins, double money,
          double commission) {
    TMovement m;
    m.move_type = TMovement::Sell;
    m.move_datetime = when;
    m.move_wallet_output = wallet;
    m.move_output_cryptos = coins;
    m.move_cefi_input = money;
    m.move_comision_shell = commission;
    // The sum of the money received and the commission: 45000 with 22.5 gives 45022.5.
    m.move_contable_value_input = money + commission;
    stores.movements.Save(m);
}

// A history line as the replay leaves it for a sale, stored directly.
void addSaleLine(TStores& stores, const QString& pk, double when, double profit) {
    THistoryLine line;
    line.hist_pk = pk;
    line.hist_datetime = when;
    line.hist_description = QStringLiteral("Shell");
    line.hist_import = -1;
    // A fixed book value of 10 keeps the line consistent, as price less book value is the profit:
    // a profit of -4 is stored with a price of 6.
    line.hist_importvalue = 10;
    line.hist_shellprice = 10 + profit;
    line.hist_profit = profit;
    SaveHistoryLine(stores, line);
}

QString joined(const QStringList& lines) {
    return lines.join(QLatin1Char('\n'));
}

// The classes of the table rows (or cells) in a text, in order: "2" for tableline2, "1" for tableline1.
QString rowClasses(const QString& text, const QString& element) {
    QString out;
    // Matches only when the class directly follows the element name and is its sole attribute, so
    // "tableheader" rows and cells with a width do not count.
    const QRegularExpression re(QStringLiteral("<%1 class=\"tableline([12])\">").arg(element));
    for (auto it = re.globalMatch(text); it.hasNext();) {
        out += it.next().captured(1);
    }
    return out;
}

} // namespace

class ReportTest : public DbTest {
protected:
    // Two coins, three wallets: purchases, a transfer with a network fee, a sale at a profit,
    // one at a loss and one at exactly its book value. The exchange wallet ends empty.
    void buildFixture() {
        addWallet(stores(), QStringLiteral("bc1q-cold-7f3a"), QStringLiteral("Cold storage"), 1);
        addWallet(stores(), QStringLiteral("bc1q-exch-19d2"), QStringLiteral("Exchange BTC"), 1);
        addWallet(stores(), QStringLiteral("0xEth-main-44c1"), QStringLiteral("Savings & more"), 3);
        buy(stores(), at(2024, 1, 10, 10, 0, 0), QStringLiteral("bc1q-exch-19d2"), 1, 30000, 30);
        buy(stores(), at(2024, 1, 15, 12, 30, 0), QStringLiteral("bc1q-exch-19d2"), 0.5, 20000, 20);
        transfer(stores(), at(2024, 2, 1, 9, 0, 0), QStringLiteral("bc1q-exch-19d2"),
                 QStringLiteral("bc1q-cold-7f3a"), 0.5, 0.001);
        buy(stores(), at(2024, 2, 10, 18, 45, 30), QStringLiteral("0xEth-main-44c1"), 2, 4000, 4);
        // Empties the wallet: 1 + 0.5 bought, less 0.5 sent and the 0.001 fee, is 0.999. The
        // transfer and the fee use up the oldest lot first, leaving 0.499 worth 14970 and 0.5
        // worth 20000, so the profit is 45000 - 34970 = 10030. The commission is not deducted.
        sell(stores(), at(2024, 3, 5, 11, 15, 0), QStringLiteral("bc1q-exch-19d2"), 0.999, 45000, 22.5);
        // Half of the 4000 lot goes for 1500, a loss of 500. The next sale gives 0.5 worth 1000
        // for 1000, so its profit is 0 and the total is 10030 - 500 = 9530, the figure that later
        // tests look for.
        sell(stores(), at(2024, 4, 20, 16, 0, 0), QStringLiteral("0xEth-main-44c1"), 1, 1500, 1.5);
        sell(stores(), at(2024, 5, 2, 8, 5, 9), QStringLiteral("0xEth-main-44c1"), 0.5, 1000, 1);
        book().replay().RecomputeBalances();
    }

    // The default period is the whole of 2024, which holds the date of each movement in
    // buildFixture().
    static TReportOptions options(QDate from = QDate(2024, 1, 1), QDate to = QDate(2024, 12, 31)) {
        TReportOptions o;
        o.from = from;
        o.to = to;
        return o;
    }
};

// The whole document, byte for byte, for a few choices. TALLVEX_UPDATE_GOLDEN=1 rewrites the
// files (read every changed line before committing one).
TEST_F(ReportTest, GoldenDocuments) {
    buildFixture();
    struct Case {
        const char* file;
        TReportOptions options;
    };
    TReportOptions noBalances = options();
    noBalances.showAcounts = false;
    TReportOptions movesAndZero = options();
    movesAndZero.showAcountMoves = true;
    movesAndZero.showAcountsCeroBalance = true;
    TReportOptions movesOnly = options();
    movesOnly.showAcountMoves = true;
    // The dates are swapped on purpose: such a period must still produce a document, and this
    // fixes which one.
    TReportOptions reversed = options(QDate(2024, 12, 31), QDate(2024, 1, 1));
    reversed.showAcounts = false;
    const std::vector<Case> cases = {
        {"balances.html", options()},
        {"no_balances.html", noBalances},
        {"moves_zero_balances.html", movesAndZero},
        {"moves.html", movesOnly},
        {"empty_period.html", options(QDate(2023, 1, 1), QDate(2023, 12, 31))},
        {"to_before_from.html", reversed},
    };
    const bool update = qEnvironmentVariableIntValue("TALLVEX_UPDATE_GOLDEN") == 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray actual = reportBytes(buildReport(stores(), c.options));
        QFile golden(QStringLiteral(TALLVEX_TEST_DATA "/report/") + QLatin1String(c.file));
        // In update mode nothing is compared: each file is overwritten with the current output and
        // the test passes whatever that is.
        if (update) {
            ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
            golden.write(actual);
            continue;
        }
        // A missing file ends the whole test, so the cases after it are not compared in that run.
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << "missing golden file";
        const QByteArray expected = golden.readAll();
        if (actual != expected) {
            const QList<QByteArray> a = actual.split('\n');
            const QList<QByteArray> e = expected.split('\n');
            // Only the first differing line is reported, since one inserted line would shift all
            // that follow. The loop runs to the longer of the two, and the shorter is padded with
            // "<end>", so a document that merely stops early is reported as well.
            for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i) {
                const QByteArray al = i < a.size() ? a[i] : QByteArray("<end>");
                const QByteArray el = i < e.size() ? e[i] : QByteArray("<end>");
                if (al != el) {
                    ADD_FAILURE() << "line " << i + 1 << "\n  expected: " << el.toStdString()
                                  << "\n  actual:   " << al.toStdString();
                    break;
                }
            }
        }
    }
}

// In Spanish every heading is Spanish and amounts of coins take the decimal comma; money keeps
// its form.
TEST_F(ReportTest, InSpanishHeadingsAndAmountsAreSpanish) {
    buildFixture();
    installLanguage(TLanguage::Spanish);
    // Restores English however the test is left, by an exception too; otherwise later tests would
    // look for English headings in a Spanish report.
    const auto english = qScopeGuard([] { installLanguage(TLanguage::English); });
    TReportOptions o = options();
    o.showAcountMoves = true;
    const QString text = joined(buildReport(stores(), o));
    for (const QString& expected : {
             QStringLiteral("<h1>Saldos de las carteras</h1><br>"),
             QStringLiteral("<td width=\"15%\">Nombre de la cartera</td>"),
             QStringLiteral("<td width=\"50%\">Clave pública</td>"),
             QStringLiteral("<td  class=\"tableheader\" width=\"15%\">Fecha/hora</td>"),
             QStringLiteral("<td>0,50 BTC</td>"),
             QStringLiteral("<h1>Informe de beneficios</h1><br>"),
             QStringLiteral("<td width=\"14%\">Comisiones de venta</td>"),
             QStringLiteral("<td width=300>Totales</td>"),
             QStringLiteral("<tr><td>Beneficio</td><td>9.530,00  \u20AC</td></tr>"),
         }) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    }
    // The English texts must be absent as well, because a heading written in both languages would
    // pass the loop above. The odd spellings are the report's own.
    for (const char* word : {"Wallet balances", "Acount name", "Report profits", "Sumatory", "0.50 BTC"}) {
        EXPECT_FALSE(text.contains(QLatin1String(word))) << word;
    }
}

TEST_F(ReportTest, DollarsShowAfterTwoSpaces) {
    // The setting has to be on disk before resetConfig(), and both steps come before the report is
    // built.
    writeFile(QStringLiteral("config.cfg"), "useCurrencyEuro=false\n");
    resetConfig();
    buildFixture();
    const QString text = joined(buildReport(stores(), options()));
    EXPECT_TRUE(text.contains(QStringLiteral("<tr><td>Profit</td><td>9.530,00  $</td></tr>")));
    // The book value of the cold wallet: it received 0.5 of the coin bought for 30000.
    EXPECT_TRUE(text.contains(QStringLiteral("<td>15.000,00  $</td>")));
    EXPECT_FALSE(text.contains(QStringLiteral("€")));
}

// The period runs from the midnight starting "From" to the midnight ending "To", both included.
TEST_F(ReportTest, ProfitPeriodEdges) {
    addWallet(stores(), QStringLiteral("w"), QStringLiteral("W"), 1);
    struct Case {
        double when;
        double profit;
        bool listed;
    };
    // The whole-number profits are powers of two apart from their sign, so a total tells exactly
    // which lines were counted: 2 - 4 + 8 + 16 = 22. Had the line one second too late slipped in,
    // it would be 54.
    const std::vector<Case> cases = {
        {at(2024, 3, 9, 23, 59, 59), 1, false},   // the second before "From"
        {at(2024, 3, 10, 0, 0, 0), 2, true},      // "From" at midnight
        {at(2024, 3, 10, 13, 0, 0), 0, false},    // no profit
        {at(2024, 3, 10, 14, 0, 0), 1e-5, false}, // a profit that reads back as 0.0000
        {at(2024, 3, 11, 8, 0, 0), -4, true},     // a loss
        {at(2024, 3, 12, 23, 59, 59), 8, true},   // late on "To"
        {at(2024, 3, 13, 0, 0, 0), 16, true},     // the midnight that ends "To"
        {at(2024, 3, 13, 0, 0, 1), 32, false},    // one second later
    };
    for (const Case& c : cases) {
        addSaleLine(stores(), QStringLiteral("w"), c.when, c.profit);
    }
    QStringList lines;
    // Reads the history lines just stored; no replay runs here, as there are no movements to
    // rebuild them from.
    WriteProfits(stores(), lines, options(QDate(2024, 3, 10), QDate(2024, 3, 12)));
    double total = 0;
    for (const Case& c : cases) {
        const QString dateCell = QStringLiteral("<td>") + dateTimeText(c.when) + QStringLiteral("</td>");
        // The list is searched for a whole element, so the date cell has to be a line of its own
        // in the report.
        EXPECT_EQ(lines.contains(dateCell), c.listed) << dateCell.toStdString();
        total += c.listed ? c.profit : 0;
    }
    EXPECT_EQ(total, 22);
    EXPECT_TRUE(lines.contains(QStringLiteral("<tr><td>Profit</td><td>22,00  €</td></tr>")));

    // A one-day period across the spring clock change still ends at the next midnight.
    addSaleLine(stores(), QStringLiteral("w"), at(2024, 3, 31, 23, 30, 0), 64);
    // The midnight that ends the day belongs to it, so the total is 64 + 128 = 192. The lines
    // stored earlier all lie before this day and add nothing.
    addSaleLine(stores(), QStringLiteral("w"), at(2024, 4, 1, 0, 0, 0), 128);
    lines.clear();
    WriteProfits(stores(), lines, options(QDate(2024, 3, 31), QDate(2024, 3, 31)));
    EXPECT_TRUE(lines.contains(QStringLiteral("<tr><td>Profit</td><td>192,00  €</td></tr>")));
}

// A swap's given leg and a payment are disposals like a sale; an income has no profit.
TEST_F(ReportTest, SwapsAndPaymentsAreListedWithTheSales) {
    addWallet(stores(), QStringLiteral("w"), QStringLiteral("W"), 1);
    buy(stores(), at(2024, 3, 1), QStringLiteral("w"), 1, 100, 0);
    const struct {
        int type;
        double when, coins, money;
    } disposals[] = {
        {TMovement::SavingsIncome, at(2024, 3, 10, 9), 0.5, 70},
        {TMovement::Swap, at(2024, 3, 10, 10), 0.5, 80},
        {TMovement::Payment, at(2024, 3, 11, 10), 0.25, 40},
    };
    for (const auto& d : disposals) {
        // An income is the mirror image of a disposal: the wallet and coins go to the input side
        // and the money to the output side. The conditional expressions below name the field that
        // is assigned.
        TMovement m;
        m.move_type = d.type;
        m.move_datetime = d.when;
        (d.type == TMovement::SavingsIncome ? m.move_wallet_input : m.move_wallet_output) =
            QStringLiteral("w");
        (d.type == TMovement::SavingsIncome ? m.move_input_cryptos : m.move_output_cryptos) = d.coins;
        (d.type == TMovement::SavingsIncome ? m.move_cefi_output : m.move_cefi_input) = d.money;
        stores().movements.Save(m);
    }
    book().recompute();
    QStringList lines;
    WriteProfits(stores(), lines, options(QDate(2024, 3, 1), QDate(2024, 3, 31)));
    // 0.5 of the purchase (50) given for 80, then 0.25 of it (25) for 40
    for (const double when : {at(2024, 3, 10, 10), at(2024, 3, 11, 10)}) {
        EXPECT_TRUE(lines.contains(QStringLiteral("<td>") + dateTimeText(when) + QStringLiteral("</td>")));
    }
    EXPECT_FALSE(
        lines.contains(QStringLiteral("<td>") + dateTimeText(at(2024, 3, 10, 9)) + QStringLiteral("</td>")));
    // The swap earns 80 - 50 = 30 and the payment 40 - 25 = 15, together 45.
    EXPECT_TRUE(lines.contains(QStringLiteral("<tr><td>Profit</td><td>45,00  €</td></tr>")));
}

TEST_F(ReportTest, RowClassesRestartInEveryGroupAndTable) {
    for (const char* pk : {"a1", "a2", "a3"}) {
        addWallet(stores(), QLatin1String(pk), QStringLiteral("coin one"), 1);
        buy(stores(), at(2024, 1, 1), QLatin1String(pk), 1, 1, 0);
    }
    addWallet(stores(), QStringLiteral("b1"), QStringLiteral("coin two"), 3);
    // Three purchases on different days give this wallet three history lines, enough to see the
    // classes alternate and return.
    for (int i = 0; i < 3; ++i) {
        buy(stores(), at(2024, 1, 2 + i), QStringLiteral("b1"), 1, 1, 0);
    }
    book().replay().RecomputeBalances();

    TReportOptions o = options();
    QStringList lines;
    WriteWalletBalances(stores(), lines, o);
    const QString text = joined(lines);
    const qsizetype ethereum = text.indexOf(QStringLiteral(">Ethereum<"));
    // Stops when the heading is not found: with -1, left() would return the whole text and the
    // checks below would mislead.
    ASSERT_GT(ethereum, 0);
    // The three wallets of the first coin alternate as 2, 1, 2. Were the count carried on, the
    // single Ethereum row would get class 1 instead of 2.
    EXPECT_EQ(rowClasses(text.left(ethereum), QStringLiteral("tr")), QStringLiteral("212"));
    EXPECT_EQ(rowClasses(text.mid(ethereum), QStringLiteral("tr")), QStringLiteral("2"));

    // Four cells per history line, the first line "tableline2", in every table afresh.
    EXPECT_EQ(rowClasses(WalletMovesTable(stores(), QStringLiteral("a1")), QStringLiteral("td")),
              QStringLiteral("2222"));
    EXPECT_EQ(rowClasses(WalletMovesTable(stores(), QStringLiteral("b1")), QStringLiteral("td")),
              QStringLiteral("222211112222"));
    // A key without history gives an empty text, not an empty table.
    EXPECT_EQ(WalletMovesTable(stores(), QStringLiteral("nobody")), QString());
}

TEST_F(ReportTest, BalancesSectionEdges) {
    // No wallets at all.
    QStringList lines;
    WriteWalletBalances(stores(), lines, options());
    EXPECT_EQ(lines, QStringList({QStringLiteral("<h1>Wallet balances</h1><br>"), QStringLiteral("<table>"),
                                  QStringLiteral("</table>")}));

    // Balances stored as lots directly: exactly 0 hides the wallet, a millionth either way shows it.
    addWallet(stores(), QStringLiteral("k-empty"), QStringLiteral("Empty"), 1);
    addWallet(stores(), QStringLiteral("k-plus"), QStringLiteral("Plus"), 1);
    addWallet(stores(), QStringLiteral("k-minus"), QStringLiteral("Minus"), 1);
    // No coin has the number 99, so this wallet cannot appear even though it is given a balance of
    // 3 below.
    addWallet(stores(), QStringLiteral("k-orphan"), QStringLiteral("Orphan coin"), 99);
    db().execSQL(
        QStringLiteral("insert into fifowallet (fifo_pk, fifo_id, fifo_amount, fifo_value, fifo_buyfee) "
                       "values ('k-plus', 1, 0.000001, 0, 0), ('k-minus', 1, -0.000001, 0, 0), "
                       "('k-orphan', 1, 3, 3, 0)"));
    // The writer appends, so the list is emptied before each run; otherwise the earlier output
    // would be searched too.
    lines.clear();
    WriteWalletBalances(stores(), lines, options());
    QString text = joined(lines);
    EXPECT_FALSE(text.contains(QStringLiteral("Empty")));
    EXPECT_TRUE(text.contains(QStringLiteral("<td>0.000001 BTC</td>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<td>-0.000001 BTC</td>")));
    EXPECT_FALSE(text.contains(QStringLiteral("Orphan"))); // its coin is in no group
    // One header row in all: only the coin with wallets to show gets a group.
    EXPECT_EQ(text.count(QStringLiteral(R"(<tr class="tableheader">)")), 1);

    // Shown with zero balances and detailed moves, a wallet without history has an empty cell.
    TReportOptions o = options();
    o.showAcountsCeroBalance = true;
    o.showAcountMoves = true;
    lines.clear();
    WriteWalletBalances(stores(), lines, o);
    const qsizetype row = lines.indexOf(QStringLiteral("<td>k-empty</td>"));
    // Guards the indexing below, since a row that is not found would give -1.
    ASSERT_GT(row, 0);
    // The wallet's own row is closed first, then the movements follow in a row of their own that
    // spans the table.
    EXPECT_EQ(lines[row + 1], QStringLiteral("</tr>"));
    EXPECT_EQ(lines[row + 2], QStringLiteral(R"(<tr><td colspan="5"></td></tr>)"));
}

TEST_F(ReportTest, UserTextsAreEscaped) {
    TCrypto coin;
    coin.crypto_name = QStringLiteral("<b>Coin</b>");
    coin.crypto_short = QStringLiteral("C&\"");
    // Saved before the wallets because they refer to the coin by the crypto_id read from this
    // object.
    stores().cryptos.Save(coin);
    const QString pk = QStringLiteral("key<1>");
    addWallet(stores(), pk, QStringLiteral("<script>alert(\"x\")</script>"), coin.crypto_id);
    addWallet(stores(), QStringLiteral("plain"), QStringLiteral("Plain"), coin.crypto_id);
    buy(stores(), at(2024, 1, 1), pk, 2, 100, 0);
    // Puts the sender's key into the description of the receiver's history line, so the key is
    // tested inside a generated sentence as well as in its own cell.
    transfer(stores(), at(2024, 1, 2), pk, QStringLiteral("plain"), 0.5, 0);
    // Without a sale the wallet would have no entry among the profits, where its name is written a
    // second time.
    sell(stores(), at(2024, 1, 3), pk, 1, 200, 0);
    book().replay().RecomputeBalances();

    TReportOptions o = options();
    o.showAcountMoves = true;
    const QString text = joined(buildReport(stores(), o));
    EXPECT_FALSE(text.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(text.contains(QStringLiteral("<b>")));
    EXPECT_FALSE(text.contains(QStringLiteral("key<1>")));
    const QString name = QStringLiteral("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;");
    EXPECT_TRUE(text.contains(QStringLiteral("<td>") + name + QStringLiteral("</td>"))); // balances
    EXPECT_TRUE(
        text.contains(QStringLiteral("<td width=\"85%\">") + name + QStringLiteral("</td>"))); // profits
    EXPECT_TRUE(text.contains(QStringLiteral("<td width=\"11%\">&lt;b&gt;Coin&lt;/b&gt;</td>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<td>0.50 C&amp;&quot;</td>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<td>key&lt;1&gt;</td>")));
    EXPECT_TRUE(text.contains(QStringLiteral(">Input 0.50 from key&lt;1&gt;</td>"))); // a history description
}

TEST_F(ReportTest, ProductionReplaysFirstAndWritesTheFile) {
    addWallet(stores(), QStringLiteral("w"), QStringLiteral("W"), 1);
    buy(stores(), at(2024, 1, 1), QStringLiteral("w"), 1.25, 100, 0); // not replayed yet
    sell(stores(), at(2024, 2, 1), QStringLiteral("w"), 0.25, 40, 0);
    // The older content must be replaced as a whole; the check on the first bytes would fail if
    // the new text were added after it.
    writeFile(QStringLiteral("report.html"), "old");
    book().produceReport(options(), QStringLiteral("report.html"));
    const QByteArray bytes = readFile(QStringLiteral("report.html"));
    EXPECT_TRUE(bytes.startsWith("<html>\r\n<head>\r\n"));
    EXPECT_TRUE(bytes.endsWith("</table>\r\n</body></html>\r\n"));
    // 1.25 bought less 0.25 sold leaves 1.00. The quarter coin cost 100 * 0.25 / 1.25 = 20 and
    // brought 40, so the profit below is 20. Neither figure exists unless the replay ran first.
    EXPECT_TRUE(bytes.contains("<td>1.00 BTC</td>"));
    EXPECT_TRUE(bytes.contains("<tr><td>Profit</td><td>20,00  \xE2\x82\xAC</td></tr>"));
    EXPECT_EQ(bytes.count("\r\n"), bytes.count("\n")); // no bare line feeds
}

TEST_F(ReportTest, WritingFailsLoudlyAndKeepsThePreviousFile) {
    // Each line, the last one too, ends in a carriage return and line feed, and the euro sign
    // becomes its three UTF-8 bytes.
    EXPECT_EQ(reportBytes({QStringLiteral("a"), QStringLiteral("€")}), QByteArray("a\r\n\xE2\x82\xAC\r\n"));

    QBuffer readOnly;
    // The buffer refuses to be written to, which must surface as an error instead of a silently
    // empty report.
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_THROW(writeReport({QStringLiteral("x")}, readOnly), TFileError);

    // The folder does not exist, and saving must fail without creating it.
    EXPECT_THROW(saveReport({QStringLiteral("x")}, QStringLiteral("missing/report.html")), TFileError);
    EXPECT_FALSE(QFile::exists(QStringLiteral("missing")));

    // A folder in the report's place cannot be replaced: the error names the file and the
    // folder is left alone, without a temporary file beside it.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("report.html")));
    // The folder is given content, so that replacing it would lose something the check below can
    // notice.
    ASSERT_TRUE(QFile::copy(QStringLiteral("myfile.sql3"), QStringLiteral("report.html/keep")));
    try {
        saveReport({QStringLiteral("x")}, QStringLiteral("report.html"));
        // Reached only when saving did not throw. An exception of another type is not caught here
        // and fails the test as well.
        ADD_FAILURE() << "no error";
    } catch (const TFileError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("report.html"))) << e.what();
    }
    EXPECT_TRUE(QFile::exists(QStringLiteral("report.html/keep")));
    // The database is the only file expected in the working folder, so a temporary file left over
    // from the failed save would show up here.
    EXPECT_EQ(QDir().entryList(QDir::Files | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("myfile.sql3")});

    TReportOptions bad = options();
    // A null date is refused with an error; it does not stand for an open beginning.
    bad.from = QDate();
    EXPECT_THROW(buildReport(stores(), bad), TError);
}

// The balances section reads every history line in one pass; its tables must equal what the
// controller's List() gives, whatever order the rows were stored in and however long the texts.
TEST_F(ReportTest, MovementTablesMatchTheStoredLines) {
    addWallet(stores(), QStringLiteral("w-a"), QStringLiteral("A"), 1);
    addWallet(stores(), QStringLiteral("w-b"), QStringLiteral("B"), 1);
    // 98 ASCII bytes, then "€" (3 bytes) across the 100-byte limit: the text reads back cut before it.
    const QString longText = QString(98, QLatin1Char('x')) + QStringLiteral("€ and more <tail>");
    const char* insert = "insert into walletshistory (hist_pk, hist_id, hist_datetime, hist_description, "
                         "hist_import, hist_balance, hist_profit) values (?, ?, ?, ?, ?, ?, 0)";
    // Stored out of order on purpose, with the third line of one wallet first and the two wallets
    // interleaved. One description is a null string, and whole numbers are mixed with fractions.
    const QVariantList rows[] = {
        {QStringLiteral("w-a"), 3, 45000.75, QStringLiteral("third <a>"), 1.5, 4.5},
        {QStringLiteral("w-b"), 1, 45000, longText, 2, 2},
        {QStringLiteral("w-a"), 1, 45000.25, QStringLiteral("first & only"), 1, 1},
        {QStringLiteral("w-a"), 2, 45000.5, QString(), 2, 3},
        {QStringLiteral("w-b"), 2, 45001, QStringLiteral("second"), 7,
         9}, // integral values stored as integers
    };
    for (const QVariantList& row : rows) {
        db().execSQL(QLatin1String(insert), row);
    }
    TReportOptions o = options();
    o.showAcountMoves = true;
    // Only history lines were stored, no lots, so both balances are zero and the wallets would be
    // hidden without this option.
    o.showAcountsCeroBalance = true;
    QStringList lines;
    WriteWalletBalances(stores(), lines, o);
    for (const char* pk : {"w-a", "w-b"}) {
        // The single pass has to produce, character for character, the table that
        // WalletMovesTable() builds for one wallet.
        const QString expected = QStringLiteral(R"(<tr><td colspan="5">)") +
                                 WalletMovesTable(stores(), QLatin1String(pk)) + QStringLiteral("</td></tr>");
        EXPECT_TRUE(lines.contains(expected)) << pk;
    }
    // The cell closes right after the 98 letters: 98 + 3 bytes would be 101, so the euro sign is
    // dropped whole instead of being cut in the middle.
    EXPECT_TRUE(joined(lines).contains(QStringLiteral(">") + QString(98, QLatin1Char('x')) +
                                       QStringLiteral("</td>")));
    // The line numbers decide the order, not the order of insertion, in which "third" came first.
    EXPECT_LT(joined(lines).indexOf(QStringLiteral("first &amp; only")),
              joined(lines).indexOf(QStringLiteral("third")));
}

// The one date formatter writes the wall-clock fields of dayCountToDateTime.
TEST_F(ReportTest, DateTextsAreTheWallClockOfTheDayCount) {
    // Includes day 0, a negative count, 02:00 and 02:30 on 31/03/2024, when Spanish clocks skip
    // that hour, and fractions a hair away from midnight, where both sides must round alike.
    std::vector<double> days = {0,
                                1.5,
                                -1.25,
                                45382.0833333333,
                                45382.1041666667,
                                45591.1041666667,
                                2958465.99999,
                                45000.999999999,
                                45000.0000001,
                                36526.5};
    for (int i = 0; i < 2000; ++i) {
        // The step is not a whole number of days, so the time of day shifts with each value while
        // the dates run from 2009 to 2029.
        days.push_back(40000 + i * 3.7137);
    }
    for (const QLocale& locale :
         {QLocale(QLocale::Spanish, QLocale::Spain), QLocale(QLocale::German, QLocale::Germany),
          QLocale(QLocale::Finnish, QLocale::Finland), QLocale::c()}) {
        // Set before the formatter is built, so that its texts can follow this locale's
        // separators.
        QLocale::setDefault(locale);
        const TDateTimeFormatter texts;
        const QString sample = texts(0); // 30/12/1899 00:00:00
        // The length makes the fixed positions below valid: index 2 is the separator within the
        // date and index 13 the one within the time.
        ASSERT_EQ(sample.size(), 19);
        for (const double d : days) {
            // a time that a clock change skips makes no valid QDateTime, but keeps its fields
            const QDateTime dt = dayCountToDateTime(d);
            // The separators are read from the sample and quoted, so toString() copies them
            // literally. Only the digits and their order are being tested here.
            const QString expected = dt.date().toString(QStringLiteral("dd'%1'MM'%1'yyyy").arg(sample[2])) +
                                     QLatin1Char(' ') +
                                     dt.time().toString(QStringLiteral("hh'%1'mm'%1'ss").arg(sample[13]));
            ASSERT_EQ(texts(d), expected) << locale.name().toStdString() << " " << d;
            // The shared function has to follow the current default locale too, not the one in
            // force when it was first called.
            ASSERT_EQ(dateTimeText(d), expected);
        }
    }
    // The default locale belongs to the whole process, so the last one of the loop must not stay
    // in force for later tests.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
}
