/*
 * Builds the tax document as one HTML string, lays it out as a text document and prints that to
 * PDF bytes in memory, which are then written to a file. The section writers append to the same
 * string, so the order of their calls is the order on paper. Tables are objects that open their
 * markup when constructed and close it when destroyed, which makes the scope of a table variable
 * part of the layout. Wording and number formats come from shared helpers, while the figures are
 * taken from the computed year and the settings as they stand.
 */
#include "taxpdf.h"

#include "app/datetime.h"
#include "app/filewriter.h"
#include "app/format.h"
#include "settings/config.h"
#include "taxtexts.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

namespace {

// Names of wallets, coins and custodians can hold characters that mean something in HTML. After
// this call a name such as "A<B" prints as written and does not open a tag.
QString esc(const QString& text) {
    return text.toHtmlEscaped();
}

// A table of texts; `numbers` holds the columns aligned on the right, which never wrap (a
// figure and its currency stay on one line). Every cell is escaped. The header row repeats
// on every page the table runs over.
class THtmlTable {
public:
    // `columnPercents` gives the columns their share of the width; `cellStyle` is the CSS of
    // every cell (a smaller type for a wide table).
    THtmlTable(QString& out, const QStringList& headers, const QList<int>& numbers = {},
               int widthPercent = 100, const QList<int>& unbroken = {}, const QList<int>& columnPercents = {},
               const QString& cellStyle = {})
        : out_(out), numbers_(numbers), unbroken_(unbroken),
          cellStyle_(cellStyle.isEmpty() ? QString() : QStringLiteral(" style=\"%1\"").arg(cellStyle)),
          headStyle_(QStringLiteral("color: white; ") + cellStyle) {
        // The constructor writes the table's opening and its whole header row at once, so whatever
        // is appended to the same string before the first row lands inside the table. The percent
        // sign after the placeholder stays as text: a widthPercent of 55 gives a width of "55%".
        out_ += QStringLiteral("<table width=\"%1%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                               "style=\"border-collapse: collapse; border-color: #9aa0b4;\"><thead><tr>")
                    .arg(widthPercent);
        for (int c = 0; c < headers.size(); ++c) {
            // The list of shares may be shorter than the headers or empty; a column without a
            // share gets no width and is sized by the layout.
            const QString width = c < columnPercents.size()
                                      ? QStringLiteral(" width=\"%1%\"").arg(columnPercents.at(c))
                                      : QString();
            // The five texts go into a single arg call, which fills the placeholders in one pass.
            // A header that itself contains a percent sign and a digit is therefore not taken for
            // a placeholder.
            out_ +=
                QStringLiteral("<th bgcolor=\"#1f2843\" align=\"%1\"%2%3><span style=\"%4\">%5</span></th>")
                    .arg(numbers_.contains(c) ? QStringLiteral("right") : QStringLiteral("left"), width,
                         cellStyle_, headStyle_, esc(headers.at(c)));
        }
        out_ += QStringLiteral("</tr></thead>");
    }
    // Closes the table at the end of the object's scope. Text meant to follow a table has to be
    // written after that scope, which is why several writers put a table in a block of its own. A
    // copy would close the same table twice, so copying is deleted.
    ~THtmlTable() { out_ += QStringLiteral("</table>"); }
    THtmlTable(const THtmlTable&) = delete;
    THtmlTable& operator=(const THtmlTable&) = delete;

    // Cells are matched to columns by position, and a row may have fewer cells than there are
    // headers: the "No disposals" rows pass just one. Shading follows the running row count, so
    // the first row is plain, the second shaded, the third plain.
    void row(const QStringList& cells, bool strong = false) {
        out_ += (rows_++ % 2 == 1) ? QStringLiteral("<tr bgcolor=\"#eef0f5\">") : QStringLiteral("<tr>");
        for (int c = 0; c < cells.size(); ++c) {
            const bool number = numbers_.contains(c);
            // Escaping has to come before the line-break and bold tags are added below; done
            // afterwards, it would turn those tags into visible text.
            QString text = esc(cells.at(c));
            if (number || unbroken_.contains(c)) {
                // Ordinary spaces become no-break spaces, so an amount is not split from its
                // currency at the end of a line.
                text.replace(QLatin1Char(' '), QChar(0xA0));
            }
            // A line break in a text is one in its cell.
            text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
            if (strong) {
                text = QStringLiteral("<b>%1</b>").arg(text);
            }
            // Both texts are passed in one arg call, so a cell that contains something like "%2"
            // is printed unchanged.
            out_ += number ? QStringLiteral("<td align=\"right\"%1>%2</td>").arg(cellStyle_, text)
                           : QStringLiteral("<td%1>%2</td>").arg(cellStyle_, text);
        }
        out_ += QStringLiteral("</tr>");
    }

private:
    // A reference to the caller's string, which has to outlive the table because the destructor
    // still appends to it.
    QString& out_;
    // Column positions counted from 0, looked up for the header and for the cells of a row.
    // Inserting a column means shifting the positions in the lists passed by that table's writer.
    QList<int> numbers_;
    QList<int> unbroken_;
    // Holds the complete style attribute with its leading space, or nothing, so that it can be put
    // straight after a tag's name or another attribute. The header style beside it holds bare
    // declarations, as it goes inside an attribute already written.
    QString cellStyle_;
    QString headStyle_;
    int rows_ = 0;
};

void heading(QString& out, const QString& text) {
    out += QStringLiteral("<h2>%1</h2>").arg(esc(text));
}

// An annex starts on a page of its own.
void annexHeading(QString& out, const QString& text) {
    out += QStringLiteral("<h2 style=\"page-break-before: always;\">%1</h2>").arg(esc(text));
}

// A newline in a paragraph counts as ordinary white space in HTML; only table cells turn it into a
// line break.
void paragraph(QString& out, const QString& text) {
    out += QStringLiteral("<p>%1</p>").arg(esc(text));
}

// Any scope other than Global is described as per wallet, so a further value of the enumeration
// would need its own words here. The fee words below work the same way with Leave.
QString scopeWords(TTaxScope scope) {
    return scope == TTaxScope::Global
               ? QCoreApplication::translate("TaxPdf", "global FIFO per coin (the tax agency's criterion)")
               : QCoreApplication::translate("TaxPdf", "FIFO per wallet (the Basque court's criterion)");
}

QString feesWords(TTaxFees fees) {
    return fees == TTaxFees::Leave
               ? QCoreApplication::translate("TaxPdf", "network fees leave the books at their cost")
               : QCoreApplication::translate("TaxPdf", "network fees are disposals at the coin's last price");
}

// A custodial holding whose custodian equals noCustodian prints a bare "yes", so the marker itself
// does not reach the page.
QString custodialWords(const TTaxHolding& h) {
    if (!h.custodial) {
        return QCoreApplication::translate("TaxPdf", "no");
    }
    return h.custodian == noCustodian ? QCoreApplication::translate("TaxPdf", "yes")
                                      : QCoreApplication::translate("TaxPdf", "yes: %1").arg(h.custodian);
}

// Writes the same disposals at two levels: first one row per entry, split by type of
// consideration, then one row per coin with the types together. Both sets of sums arrive computed
// in the year; nothing is added up here.
void writeEntries(QString& out, const TTaxYear& y) {
    heading(out, QCoreApplication::translate("TaxPdf", "1. For the return: Modelo 100, section F2"));
    paragraph(out,
              QCoreApplication::translate(
                  "TaxPdf", "One entry per coin and type of consideration, as Renta Web asks for them. "
                            "Acquisition values include the purchase commissions; transmission values are "
                            "net of the sale commissions."));
    {
        THtmlTable t(out,
                     {QCoreApplication::translate("TaxPdf", "Coin"),
                      QCoreApplication::translate("TaxPdf", "Consideration"),
                      QCoreApplication::translate("TaxPdf", "Disposals"),
                      QCoreApplication::translate("TaxPdf", "Transmission value"),
                      QCoreApplication::translate("TaxPdf", "Acquisition value"),
                      QCoreApplication::translate("TaxPdf", "Gains"),
                      QCoreApplication::translate("TaxPdf", "Losses"),
                      QCoreApplication::translate("TaxPdf", "Gain or loss")},
                     {2, 3, 4, 5, 6, 7});
        for (const TTaxEntry& e : y.entries) {
            t.row({e.symbol, taxConsiderationWords(e.consideration), QString::number(e.rows),
                   taxMoneyText(e.transmValue), taxMoneyText(e.acqValue), taxMoneyText(e.gains),
                   taxMoneyText(e.losses), taxMoneyText(e.net)});
        }
        // The table is already open at this point, so an empty year gets a row that says so under
        // the headers.
        if (y.entries.empty()) {
            t.row({QCoreApplication::translate("TaxPdf", "No disposals in %1").arg(y.year)});
        }
    }
    paragraph(out, QCoreApplication::translate("TaxPdf", "Per coin, all types of consideration together:"));
    {
        THtmlTable t(out,
                     {QCoreApplication::translate("TaxPdf", "Coin"),
                      QCoreApplication::translate("TaxPdf", "Disposals"),
                      QCoreApplication::translate("TaxPdf", "Units"),
                      QCoreApplication::translate("TaxPdf", "Transmission value"),
                      QCoreApplication::translate("TaxPdf", "Acquisition value"),
                      QCoreApplication::translate("TaxPdf", "Gains"),
                      QCoreApplication::translate("TaxPdf", "Losses"),
                      QCoreApplication::translate("TaxPdf", "Gain or loss")},
                     {1, 2, 3, 4, 5, 6, 7});
        for (const TTaxCoinTotals& c : y.coins) {
            t.row({c.symbol, QString::number(c.rows), formatShownAmount(c.units), taxMoneyText(c.transmValue),
                   taxMoneyText(c.acqValue), taxMoneyText(c.gains), taxMoneyText(c.losses),
                   taxMoneyText(c.net)});
        }
        // The closing row takes the year's own totals. Its units cell stays blank because units of
        // different coins cannot be added, and it is written even when there are no coins.
        const TTaxCoinTotals& all = y.totals;
        t.row({QCoreApplication::translate("TaxPdf", "All"), QString::number(all.rows), QString(),
               taxMoneyText(all.transmValue), taxMoneyText(all.acqValue), taxMoneyText(all.gains),
               taxMoneyText(all.losses), taxMoneyText(all.net)},
              true);
    }
}

// The explanatory sentence is printed in any case. The return comes before the table is
// constructed, so a year without income does not show a header row with nothing under it.
void writeIncome(QString& out, const TTaxYear& y) {
    heading(out, QCoreApplication::translate("TaxPdf", "3. Income in coins"));
    paragraph(out, taxIncomeWords(y));
    if (y.incomes.empty()) {
        return;
    }
    THtmlTable t(
        out,
        {QCoreApplication::translate("TaxPdf", "Date"), QCoreApplication::translate("TaxPdf", "Move"),
         QCoreApplication::translate("TaxPdf", "Coin"), QCoreApplication::translate("TaxPdf", "Wallet"),
         QCoreApplication::translate("TaxPdf", "Units"), QCoreApplication::translate("TaxPdf", "Value"),
         QCoreApplication::translate("TaxPdf", "Base")},
        {1, 4, 5});
    for (const TTaxIncome& i : y.incomes) {
        t.row({dateTimeText(i.datetime), QString::number(i.moveId), i.symbol, i.wallet,
               formatShownAmount(i.units), taxMoneyText(i.value), taxIncomeBaseWords(i.base)});
    }
}

// Prints the steps of the estimate, then what stays pending for later years. The steps arrive as
// ready texts, and a step marked as an estimate is set in bold.
void writeSavings(QString& out, const TTaxYear& y) {
    heading(out, QCoreApplication::translate(
                     "TaxPdf", "2. Estimated tax on the savings base (estimate, not a tax return)"));
    {
        THtmlTable t(
            out,
            {QCoreApplication::translate("TaxPdf", "Step"), QCoreApplication::translate("TaxPdf", "Amount")},
            {1}, 55);
        for (const TTaxStep& step : taxSavingsSteps(y)) {
            t.row({step.name, step.value}, step.estimate);
        }
    }
    const TSavingsYear& s = y.savings;
    // Losses and negative capital income are kept in separate lists, and both have to be empty
    // before the text may say that nothing is pending.
    if (s.pendingAfter.empty() && s.incomePendingAfter.empty()) {
        paragraph(out, QCoreApplication::translate("TaxPdf", "Nothing is left pending for later years."));
        return;
    }
    paragraph(out, QCoreApplication::translate("TaxPdf", "Pending for later years:"));
    THtmlTable t(out,
                 {QCoreApplication::translate("TaxPdf", "Of the year"),
                  QCoreApplication::translate("TaxPdf", "Kind"),
                  QCoreApplication::translate("TaxPdf", "Still pending"),
                  QCoreApplication::translate("TaxPdf", "Usable until")},
                 {2, 3});
    // The two loops fill one table, losses first and then income; the kind column is what tells
    // them apart. The last usable year is worked out by the pending item itself from lastYear.
    for (const TPendingLoss& loss : s.pendingAfter) {
        t.row({QString::number(loss.originYear), QCoreApplication::translate("TaxPdf", "losses"),
               taxMoneyText(loss.amount), QString::number(loss.lastYear())});
    }
    for (const TPendingLoss& loss : s.incomePendingAfter) {
        t.row({QString::number(loss.originYear),
               QCoreApplication::translate("TaxPdf", "income (negative capital income)"),
               taxMoneyText(loss.amount), QString::number(loss.lastYear())});
    }
}

// Shows the coins held at the end of the year by wallet, then the tax view's own lots by coin, and
// closes with the words on wealth. The block around the first table ends it before the next
// paragraph is written.
void writeHoldings(QString& out, const TTaxYear& y) {
    heading(out, QCoreApplication::translate("TaxPdf", "4. Holdings on 31 December %1").arg(y.year));
    {
        THtmlTable t(
            out,
            {QCoreApplication::translate("TaxPdf", "Coin"), QCoreApplication::translate("TaxPdf", "Wallet"),
             QCoreApplication::translate("TaxPdf", "Name"), QCoreApplication::translate("TaxPdf", "Units"),
             QCoreApplication::translate("TaxPdf", "Custodial abroad"),
             QCoreApplication::translate("TaxPdf", "Value")},
            {3, 5});
        for (const TTaxHolding& h : y.holdings) {
            // The value is optional. Without one the cell reads "no price", so a missing price is
            // not mistaken for a holding worth 0.
            t.row({h.symbol, h.wallet, h.walletName, formatShownAmount(h.units), custodialWords(h),
                   h.value ? taxMoneyText(*h.value) : QCoreApplication::translate("TaxPdf", "no price")});
        }
        if (y.holdings.empty()) {
            t.row({QCoreApplication::translate("TaxPdf", "No wallet holds coins")});
        }
    }
    paragraph(out, QCoreApplication::translate("TaxPdf", "The tax view's own lots at the end of the year:"));
    {
        THtmlTable t(out,
                     {QCoreApplication::translate("TaxPdf", "Coin"),
                      QCoreApplication::translate("TaxPdf", "Units"),
                      QCoreApplication::translate("TaxPdf", "Acquisition value"),
                      QCoreApplication::translate("TaxPdf", "Units off the books")},
                     {1, 2, 3});
        // Units off the books have a column of their own, apart from the units of the lots.
        for (const TTaxPool& p : y.pools) {
            t.row({p.symbol, formatShownAmount(p.units), taxMoneyText(p.cost), formatShownAmount(p.parked)});
        }
        if (y.pools.empty()) {
            t.row({QCoreApplication::translate("TaxPdf", "No lots left")});
        }
    }
    paragraph(out, taxWealthWords(y));
}

// Most of the section comes from the computed year; the settings supply the custodians' details
// and the list of filed declarations. The last two tables are left out, together with their
// introductions, when they would have no rows.
void writeM721(QString& out, const TTaxYear& y, const TTaxSettings& settings) {
    const TTaxM721& m = y.m721;
    heading(out, QCoreApplication::translate("TaxPdf",
                                             "5. Modelo 721: crypto-assets kept by third parties abroad"));
    {
        THtmlTable t(
            out,
            {QCoreApplication::translate("TaxPdf", "Check"), QCoreApplication::translate("TaxPdf", "Figure")},
            {1}, 75);
        // A dash stands for a value that could not be given, which differs from an amount of 0.
        t.row({QCoreApplication::translate("TaxPdf", "Value kept by third parties abroad"),
               m.custodialValue ? taxMoneyText(*m.custodialValue) : QStringLiteral("-")});
        t.row({QCoreApplication::translate("TaxPdf", "Threshold"), taxMoneyText(m.threshold)});
        // The year and the amount last filed are separate optional values and are tested one by
        // one, so the label can do without its year and the figure can be a dash.
        t.row({m.lastFiledYear
                   ? QCoreApplication::translate("TaxPdf", "Last filed (for %1)").arg(*m.lastFiledYear)
                   : QCoreApplication::translate("TaxPdf", "Last filed"),
               m.lastFiled ? taxMoneyText(*m.lastFiled) : QStringLiteral("-")});
        t.row({QCoreApplication::translate("TaxPdf", "Result"), taxCheckResultWords(m.outcome)}, true);
    }
    paragraph(out, taxM721Words(y).text);
    if (!y.custodianCoins.empty()) {
        paragraph(out, QCoreApplication::translate("TaxPdf", "Per custodian and coin on 31 December:"));
        THtmlTable t(
            out,
            {QCoreApplication::translate("TaxPdf", "Custodian"),
             QCoreApplication::translate("TaxPdf", "Tax id"),
             QCoreApplication::translate("TaxPdf", "Country"),
             QCoreApplication::translate("TaxPdf", "Address"), QCoreApplication::translate("TaxPdf", "Coin"),
             QCoreApplication::translate("TaxPdf", "Units"), QCoreApplication::translate("TaxPdf", "Value")},
            {5, 6});
        for (const TTaxCustodianCoin& c : y.custodianCoins) {
            // A coin row names its custodian by key, and the details are looked up in the
            // settings. A key that is not listed there gives empty details, so the row still
            // appears with its units and value, and the tax id, country and address cells stay
            // blank.
            const auto found = settings.custodians.find(c.custodian);
            const TTaxCustodian details =
                found != settings.custodians.end() ? found->second : TTaxCustodian{};
            t.row({c.custodian == noCustodian ? QCoreApplication::translate("TaxPdf", "- (none named)")
                                              : c.custodian,
                   details.taxId, details.country, details.address, c.symbol, formatShownAmount(c.units),
                   c.value ? taxMoneyText(*c.value) : QCoreApplication::translate("TaxPdf", "no price")});
        }
    }
    if (!settings.m721Filed.empty()) {
        paragraph(out, QCoreApplication::translate("TaxPdf", "Modelo 721 filed, as you listed them:"));
        THtmlTable t(out,
                     {QCoreApplication::translate("TaxPdf", "Year"),
                      QCoreApplication::translate("TaxPdf", "Value declared")},
                     {1});
        for (const auto& [year, value] : settings.m721Filed) {
            t.row({QString::number(year), taxMoneyText(value)});
        }
    }
}

// A year without warnings gets a sentence in place of a table, so the section and its number
// remain in the document.
void writeWarnings(QString& out, const TTaxYear& y) {
    heading(out, QCoreApplication::translate("TaxPdf", "6. Warnings"));
    if (y.warnings.empty()) {
        paragraph(out, QCoreApplication::translate("TaxPdf", "No warnings."));
        return;
    }
    THtmlTable t(out,
                 {QCoreApplication::translate("TaxPdf", "Date"),
                  QCoreApplication::translate("TaxPdf", "Move"),
                  QCoreApplication::translate("TaxPdf", "Code"),
                  QCoreApplication::translate("TaxPdf", "What happened")},
                 {1});
    for (const TTaxWarning& w : y.warnings) {
        // A warning can concern the year as a whole. It then has no movement to point to, so "the
        // year" and a dash replace the date and the movement number.
        t.row({w.ofMovement ? dateTimeText(w.datetime) : QCoreApplication::translate("TaxPdf", "the year"),
               w.ofMovement ? QString::number(w.moveId) : QStringLiteral("-"), w.code, taxWarningText(w)});
    }
}

// Money in the annexes: grouped, without the currency their note names, so that eighteen
// columns fit the page.
QString annexMoney(double x) {
    return formatLocalMoney(x);
}

// "-" where the movement has no per-wallet sale line.
QString annexExplained(const TTaxDisposal& d, double x) {
    // The dash keeps a movement without a wallet line apart from one whose profit or difference is
    // 0.
    return d.hasWalletLine ? annexMoney(x) : QStringLiteral("-");
}

// The day above the time.
QString annexDateTime(double datetime) {
    // The newline put here becomes a line break when the table writes the cell. Date cells must
    // therefore not be in the table's list of numbers or unbroken columns, though the change would
    // be made before their spaces are replaced.
    return dateTimeText(datetime).replace(QLatin1Char(' '), QLatin1Char('\n'));
}

// Lists the year's disposals in eighteen columns. The positions of the numbers, the one unbroken
// column and the width shares all follow the order of the headers, so a new or moved column has to
// be changed in all of them and in the row below. The width shares add up to 100.
void writeSales(QString& out, const TTaxYear& y) {
    annexHeading(out, QCoreApplication::translate("TaxPdf", "Annex A. Sales of %1").arg(y.year));
    paragraph(out,
              QCoreApplication::translate(
                  "TaxPdf", "Amounts in%1. Type: F money, N another virtual currency, B goods or services. "
                            "Difference = gain here − per-wallet profit = lots (the per-wallet book value "
                            "taken − the prices of the lots taken here) − purchase commissions − sale "
                            "commission.")
                  .arg(currencySymbol()));
    // The eighteen narrow columns take short words: their headers are translated on their own.
    THtmlTable t(out,
                 {QCoreApplication::translate("TaxPdfAnnex", "Date"),
                  QCoreApplication::translate("TaxPdfAnnex", "Move"),
                  QCoreApplication::translate("TaxPdfAnnex", "Kind"),
                  QCoreApplication::translate("TaxPdfAnnex", "Type"),
                  QCoreApplication::translate("TaxPdfAnnex", "Coin"),
                  QCoreApplication::translate("TaxPdfAnnex", "Wallet"),
                  QCoreApplication::translate("TaxPdfAnnex", "Units"),
                  QCoreApplication::translate("TaxPdfAnnex", "Acquisition"),
                  QCoreApplication::translate("TaxPdfAnnex", "Buy fees"),
                  QCoreApplication::translate("TaxPdfAnnex", "Transmission"),
                  QCoreApplication::translate("TaxPdfAnnex", "Sale fee"),
                  QCoreApplication::translate("TaxPdfAnnex", "Gain / loss"),
                  QCoreApplication::translate("TaxPdfAnnex", "Acquired on"),
                  QCoreApplication::translate("TaxPdfAnnex", "Per-wallet profit"),
                  QCoreApplication::translate("TaxPdfAnnex", "Difference"),
                  QCoreApplication::translate("TaxPdfAnnex", "= lots"),
                  QCoreApplication::translate("TaxPdfAnnex", "+ buy fees"),
                  QCoreApplication::translate("TaxPdfAnnex", "+ sale fee")},
                 {1, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17}, 100, {2},
                 {6, 4, 5, 4, 4, 5, 5, 7, 5, 8, 4, 7, 7, 7, 7, 4, 6, 5}, QStringLiteral("font-size: 6.5pt;"));
    // Amounts are written without a currency, as the note above the table names it. The
    // acquisition dates are split at their commas, one to a line, which keeps that column narrow.
    // The last five cells compare with the per-wallet books and turn into dashes together when the
    // disposal has no wallet line.
    for (const TTaxDisposal& d : y.disposals) {
        t.row({annexDateTime(d.datetime), QString::number(d.moveId), taxDisposalKindWords(d),
               considerationLetter(d.consideration), d.symbol, d.wallet, formatShownAmount(d.units),
               annexMoney(d.acqValue), annexMoney(d.acqFees), annexMoney(d.transmValue),
               annexMoney(d.saleFee), annexMoney(d.gain),
               taxAcquiredWords(d.acqDates).replace(QLatin1Char(','), QLatin1Char('\n')),
               annexExplained(d, d.walletProfit), annexExplained(d, d.diff), annexExplained(d, d.diffLots),
               annexExplained(d, d.diffBuyFees), annexExplained(d, d.diffSaleFee)});
    }
    // Unlike the annex that follows, this one is written even for a year without disposals, with a
    // row that says so.
    if (y.disposals.empty()) {
        t.row({QCoreApplication::translate("TaxPdf", "No disposals")});
    }
}

// The return comes before the heading, so with nothing to list neither the title nor its page
// break is written.
void writeMoved(QString& out, const TTaxYear& y) {
    if (y.left.empty() && y.in.empty()) {
        return;
    }
    annexHeading(out, QCoreApplication::translate(
                          "TaxPdf", "Annex B. Units that left or entered the books without a disposal"));
    THtmlTable t(
        out,
        {QCoreApplication::translate("TaxPdf", "Date"), QCoreApplication::translate("TaxPdf", "Move"),
         QCoreApplication::translate("TaxPdf", "Units"), QCoreApplication::translate("TaxPdf", "Coin"),
         QCoreApplication::translate("TaxPdf", "Wallet"), QCoreApplication::translate("TaxPdf", "Amount"),
         QCoreApplication::translate("TaxPdf", "Cost"), QCoreApplication::translate("TaxPdf", "At cost 0"),
         QCoreApplication::translate("TaxPdf", "Why")},
        {1, 5, 6, 7});
    // Units that left are listed first, then those that entered, so dates can start again in the
    // middle of the table.
    for (const std::vector<TTaxMovedRow>* rows : {&y.left, &y.in}) {
        for (const TTaxMovedRow& m : *rows) {
            // The "At cost 0" cell is filled for units that entered and stays blank for those that
            // left.
            t.row({dateTimeText(m.datetime), QString::number(m.moveId),
                   m.in ? QCoreApplication::translate("TaxPdf", "entered")
                        : QCoreApplication::translate("TaxPdf", "left"),
                   m.symbol, m.wallet, formatShownAmount(m.units), taxMoneyText(m.cost),
                   m.in ? formatShownAmount(m.zeroCostUnits) : QString(), taxMovedReasonWords(m)});
        }
    }
}

} // namespace

// Returns the complete HTML, with the styles inside it. Sections 1 to 6 carry their numbers in the
// heading texts of their writers, so changing the order of the calls below also means changing
// those texts.
QString taxDocumentHtml(const TTaxYear& y, const TTaxSettings& settings) {
    QString out;
    out += QStringLiteral("<html><head><meta charset=\"utf-8\"><style>"
                          "body { font-family: 'DejaVu Sans'; font-size: 8pt; color: #1f2843; }"
                          "h1 { font-size: 15pt; margin-bottom: 2px; }"
                          "h2 { font-size: 11pt; margin-top: 14px; margin-bottom: 4px; }"
                          "p { margin-top: 3px; margin-bottom: 3px; }"
                          "</style></head><body>");
    out += QStringLiteral("<h1>%1</h1>")
               .arg(esc(QCoreApplication::translate("TaxPdf", "Spanish tax view %1").arg(y.year)));
    // Only a percent sign followed by a digit is a placeholder for arg, so the "100%" of the width
    // passes through unchanged. The year is put into the translated sentence first, and the result
    // is then escaped as a whole.
    out += QStringLiteral(
               "<table width=\"100%\" cellpadding=\"6\" cellspacing=\"0\"><tr><td bgcolor=\"#f0b429\">"
               "<b>%1</b></td></tr></table>")
               .arg(esc(QCoreApplication::translate(
                            "TaxPdf", "An estimate to prepare the income tax return (IRPF, common "
                                      "territory) of %1 — not a tax return. Check every figure "
                                      "before you file.")
                            .arg(y.year)));
    // The scope and the fee rule are read from the computed year and not from the settings, so the
    // line describes the result being printed. The time of writing is part of the text, so two
    // runs over the same figures can differ here.
    paragraph(out, QCoreApplication::translate("TaxPdf", "Lots: %1; %2. Written by Tallvex on %3.")
                       .arg(scopeWords(y.scope), feesWords(y.fees),
                            dateTimeText(dateTimeToDayCount(currentDateTime()))));
    writeEntries(out, y);
    writeSavings(out, y);
    writeIncome(out, y);
    writeHoldings(out, y);
    writeM721(out, y, settings);
    writeWarnings(out, y);
    writeSales(out, y);
    writeMoved(out, y);
    out += QStringLiteral("</body></html>");
    return out;
}

// Needs a running QGuiApplication, as fonts do. The default font repeats the face and size given
// in the HTML's body style, so a change to one belongs in the other as well. The caller owns the
// document returned.
std::unique_ptr<QTextDocument> taxDocument(const TTaxYear& year, const TTaxSettings& settings) {
    auto doc = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8);
    doc->setDefaultFont(font);
    doc->setHtml(taxDocumentHtml(year, settings));
    return doc;
}

// Renders into memory and leaves the file system alone. The writer lives in an inner block and is
// destroyed before the bytes are returned, so its output is complete by then.
QByteArray taxPdf(const TTaxYear& year, const TTaxSettings& settings) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // Landscape gives the wide annex of sales its room. The 2 mm set here are the page's
        // margins; printing the text document adds its own inside them.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter));
        // The layout is measured in dots at this resolution: the 297 mm width of the sheet is
        // about 3508 dots at 300 per inch.
        writer.setResolution(300);
        writer.setTitle(
            QCoreApplication::translate("TaxPdf", "Spanish tax view %1 (estimate)").arg(year.year));
        writer.setCreator(QStringLiteral("Tallvex"));
        // Printed without a page size of its own, the document is laid out on the writer's
        // pages with margins and numbered.
        taxDocument(year, settings)->print(&writer);
    }
    return bytes;
}

void saveTaxPdf(const TTaxYear& year, const TTaxSettings& settings, const QString& path) {
    // The whole PDF is rendered before the file writer is created, so the path is not involved
    // until the bytes exist.
    const QByteArray bytes = taxPdf(year, settings);
    TFileWriter file(path, QCoreApplication::translate("TaxPdf", "the tax document "));
    file.write(bytes);
    file.commit();
}

// The year replaces the placeholder after translation, so a translated name has to keep it; for
// 2024 the untranslated name ends in "-2024.pdf".
QString taxPdfFileName(int year) {
    // the name offered in the save dialog, in the interface's language
    return QCoreApplication::translate("TaxPdf", "tallvex-tax-%1.pdf").arg(year);
}
