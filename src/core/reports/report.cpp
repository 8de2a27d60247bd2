#include "report.h"

#include "app/datafolder.h"
#include "app/datetime.h"
#include "app/errors.h"
#include "app/filewriter.h"
#include "app/format.h"
#include "engine/descriptions.h"
#include "settings/config.h"
#include "storage/stores.h"
#include "taxsection.h"

#include <QCoreApplication>
#include <QHash>
#include <QIODevice>

#include <algorithm>
#include <vector>

namespace {

QString cell(const QString& content) {
    return QStringLiteral("<td>") + content + QStringLiteral("</td>");
}

// A text of the report in the interface's language, ready for the page (a translation may hold
// "&" or "<" too). The source is marked with QT_TRANSLATE_NOOP("TReport", ...).
QString words(const char* source) {
    return htmlText(QCoreApplication::translate("TReport", source));
}

// One row of a wallet's movement table.
struct TMoveRow {
    int id = 0;
    double datetime = 0;
    QString description;
    double import = 0;
    double balance = 0;
};
using TMoveRows = std::vector<TMoveRow>;
using THistoryLines = std::vector<THistoryLine>;

// Rows by wallet key, each wallet's in hist_id order. The replay writes the lines of all
// wallets interleaved in date order, so they come out of the table mixed.
template <typename Row> class TByWallet {
public:
    void add(const QString& pk, Row row) {
        // the reader hands the lines of one wallet the same text: the same data, mostly
        if (rows_ == nullptr || (pk.constData() != lastPk_.constData() && pk != lastPk_)) {
            rows_ = &byWallet_[pk];
            lastPk_ = pk;
        }
        rows_->push_back(std::move(row));
    }
    QHash<QString, std::vector<Row>> sorted(int Row::*id) && {
        for (std::vector<Row>& rows : byWallet_) {
            std::stable_sort(rows.begin(), rows.end(),
                             [id](const Row& a, const Row& b) { return a.*id < b.*id; });
        }
        return std::move(byWallet_);
    }

private:
    QHash<QString, std::vector<Row>> byWallet_;
    QString lastPk_;
    std::vector<Row>* rows_ = nullptr;
};

// The history lines that may appear in the profit section, by wallet key. The query keeps
// the lines with a stored profit in the period; the caller applies the exact rule to the
// values as read back (a profit stored as 0.00001 reads back as 0).
QHash<QString, THistoryLines> readProfitLines(TStores& stores, const TReportPeriod& period) {
    TByWallet<THistoryLine> lines;
    stores.history.ForEachProfit(period.first, period.last,
                                 HistId | HistDatetime | HistImport | HistImportValue | HistImportBuyfee |
                                     HistImportShellfee | HistShellPrice | HistProfit,
                                 [&lines](THistoryLine&& line) {
                                     const QString pk = line.hist_pk;
                                     lines.add(pk, std::move(line));
                                 });
    return std::move(lines).sorted(&THistoryLine::hist_id);
}

// The movement tables of every wallet, by key: the report's one large read (every history line).
QHash<QString, TMoveRows> readMovesHistory(TStores& stores) {
    TByWallet<TMoveRow> rows;
    stores.history.ForEach(
        HistId | HistDatetime | HistDescription | HistImport | HistBalance, [&rows](THistoryLine&& line) {
            rows.add(line.hist_pk, {line.hist_id, line.hist_datetime, std::move(line.hist_description),
                                    line.hist_import, line.hist_balance});
        });
    return std::move(rows).sorted(&TMoveRow::id);
}

// Appends the table of a wallet's history lines to `table`; nothing when there are none.
void appendMovesTable(QString& table, const TMoveRows& history, const TDateTimeFormatter& dateText) {
    if (history.empty()) {
        return;
    }
    table.reserve(table.size() + 300 + static_cast<qsizetype>(history.size()) * 260);
    table += QStringLiteral(R"(<table><tr><td width="5%">&nbsp</td><td  class="tableheader" width="15%">)") +
             words(QT_TRANSLATE_NOOP("TReport", "Date/Time")) +
             QStringLiteral(R"(</td><td  class="tableheader" width="40%">)") +
             words(QT_TRANSLATE_NOOP("TReport", "Concept")) +
             QStringLiteral(R"(</td><td  class="tableheader" width="20%">)") +
             words(QT_TRANSLATE_NOOP("TReport", "Amount")) +
             QStringLiteral(R"(</td><td  class="tableheader" width="20%">)") +
             words(QT_TRANSLATE_NOOP("TReport", "Balance")) + QStringLiteral("</td></tr>");
    const QString line2 = QStringLiteral(R"(<td class="tableline2">)");
    const QString line1 = QStringLiteral(R"(<td class="tableline1">)");
    const QString end = QStringLiteral("</td>");
    bool second = true; // the first row is "tableline2"
    const auto append = [&table, &end](const QString& open, const QString& value) {
        table += open;
        table += value;
        table += end;
    };
    const QString rowStart = QStringLiteral("<tr><td>&nbsp</td>");
    const QString rowEnd = QStringLiteral("</tr>");
    for (const TMoveRow& row : history) {
        const QString& open = second ? line2 : line1;
        second = !second;
        table += rowStart;
        append(open, dateText(row.datetime));
        append(open, htmlText(historyDescriptionText(row.description)));
        append(open, formatShownAmount(row.import));
        append(open, formatShownAmount(row.balance));
        table += rowEnd;
    }
    table += QStringLiteral("</table>");
}

} // namespace

TReportPeriod TReportPeriod::of(const QDate& from, const QDate& to) {
    if (!from.isValid() || !to.isValid()) {
        throw TError(
            QCoreApplication::translate("TReport", "The report period needs a valid first and last day."));
    }
    return TReportPeriod{dayCountOfDate(from), dayCountOfDate(to) + 1.0};
}

bool qualifiesForProfits(const THistoryLine& line, const TReportPeriod& period) {
    return line.hist_profit != 0 && period.contains(line.hist_datetime);
}

QString htmlText(const QString& text) {
    for (const QChar c : text) {
        if (c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
            c == QLatin1Char('"')) {
            return text.toHtmlEscaped();
        }
    }
    return text; // shared, not copied
}

void WritePageHead(QStringList& lines) {
    lines << QStringLiteral("<html>") << QStringLiteral("<head>") << QStringLiteral("<style>")
          << QStringLiteral("table, th {") << QStringLiteral("  border: 0px;")
          << QStringLiteral("  border-collapse:collapse;") << QStringLiteral("  width: 100%;")
          << QStringLiteral("}") << QStringLiteral("body {") << QStringLiteral("  font-family: sans-serif;")
          << QStringLiteral("}") << QStringLiteral(".tableheader {")
          << QStringLiteral("  background-color: #BBFFBB;") << QStringLiteral("}")
          << QStringLiteral(".sumatory {") << QStringLiteral("  background-color: #BBBBFF;")
          << QStringLiteral("}") << QStringLiteral(".tablesubheader {")
          << QStringLiteral("  background-color: #AADDAA;") << QStringLiteral("}")
          << QStringLiteral(".tableLine1 {") << QStringLiteral("  background-color:  #FFFFFF;")
          << QStringLiteral("}") << QStringLiteral(".tableline2 {")
          << QStringLiteral("  background-color: #EEEEEE;") << QStringLiteral("}")
          << QStringLiteral("</style>") << QStringLiteral("</head>") << QStringLiteral("<body>");
}

QString WalletMovesTable(TStores& stores, const QString& pk) {
    TMoveRows lines;
    for (const auto& line : stores.history.List(pk)) {
        lines.push_back({line->hist_id, line->hist_datetime, line->hist_description, line->hist_import,
                         line->hist_balance});
    }
    QString table;
    appendMovesTable(table, lines, TDateTimeFormatter());
    return table;
}

void WriteWalletBalances(TStores& stores, QStringList& lines, const TReportOptions& options) {
    const QString suffix = currencySymbol();
    lines << QStringLiteral("<h1>") + words(QT_TRANSLATE_NOOP("TReport", "Wallet balances")) +
                 QStringLiteral("</h1><br>");
    // The group's headings, the same for every coin.
    const QString accountName = QStringLiteral(R"(<td width="15%">)") +
                                words(QT_TRANSLATE_NOOP("TReport", "Acount name")) + QStringLiteral("</td>");
    const QString balance = QStringLiteral(R"(<td width="12%">)") +
                            words(QT_TRANSLATE_NOOP("TReport", "Balance")) + QStringLiteral("</td>");
    const QString value = QStringLiteral(R"(<td width="12%">)") +
                          words(QT_TRANSLATE_NOOP("TReport", "Value")) + QStringLiteral("</td>");
    const QString publicKey = QStringLiteral(R"(<td width="50%">)") +
                              words(QT_TRANSLATE_NOOP("TReport", "Public Key")) + QStringLiteral("</td>");
    TWalletList wallets = stores.wallets.List();
    const TCryptoList cryptos = stores.cryptos.List();
    const QHash<QString, TMoveRows> history =
        options.showAcountMoves ? readMovesHistory(stores) : QHash<QString, TMoveRows>();
    const TMoveRows none;
    const TDateTimeFormatter dateText;
    lines << QStringLiteral("<table>");
    for (const auto& crypto : cryptos) {
        bool groupShown = false;
        bool headerPending = true;
        int toggle = 0;
        for (const auto& wallet : wallets) {
            if (wallet->wallet_crypto != crypto->crypto_id) {
                continue;
            }
            const TLotSums sums = stores.fifo.Sums(wallet->wallet_pk);
            if (!options.showAcountsCeroBalance && sums.balance == 0) {
                continue;
            }
            groupShown = true;
            if (headerPending) {
                lines << QStringLiteral(R"(<tr class="tableheader">)")
                      << QStringLiteral(R"(<td width="11%">)") + htmlText(crypto->crypto_name) +
                             QStringLiteral("</td>")
                      << accountName << balance << value << publicKey << QStringLiteral("</tr>");
                headerPending = false;
            }
            if (toggle == 1) {
                lines << QStringLiteral(R"(<tr class="tableline1">)");
                toggle = 0;
            } else {
                lines << QStringLiteral(R"(<tr class="tableline2">)");
                toggle = 1;
            }
            lines << QStringLiteral("<td>&nbsp</td>") << cell(htmlText(wallet->wallet_name))
                  << cell(formatShownAmount(sums.balance) + QLatin1Char(' ') + htmlText(crypto->crypto_short))
                  << cell(formatLocalMoney(sums.value) + QLatin1Char(' ') + suffix)
                  << cell(htmlText(wallet->wallet_pk)) << QStringLiteral("</tr>");
            if (options.showAcountMoves) {
                const auto found = history.constFind(wallet->wallet_pk);
                QString line = QStringLiteral(R"(<tr><td colspan="5">)");
                appendMovesTable(line, found == history.cend() ? none : *found, dateText);
                line += QStringLiteral("</td></tr>");
                lines << line;
            }
        }
        if (groupShown) {
            lines << QStringLiteral("<tr><td>&nbsp</td><td>&nbsp</td><td>&nbsp</td></tr>");
        }
    }
    lines << QStringLiteral("</table>");
}

void WriteProfits(TStores& stores, QStringList& lines, const TReportOptions& options) {
    const QString suffix = currencySymbol();
    const TReportPeriod period = TReportPeriod::of(options.from, options.to);
    double buyImport = 0;
    double buyFees = 0;
    double shellImport = 0;
    double shellFees = 0;
    double profit = 0;
    const TWalletList wallets = stores.wallets.List();
    const QString money = QLatin1Char(' ') + suffix;
    const QHash<QString, THistoryLines> history = readProfitLines(stores, period);
    const TDateTimeFormatter dateText;

    // The headings of every wallet's table, the same for all.
    const QString walletHeading = QStringLiteral(R"(<td width="15%">)") +
                                  words(QT_TRANSLATE_NOOP("TReport", "Wallet")) + QStringLiteral("</td>");
    QStringList columnHeadings;
    for (const auto& [width, source] : {std::pair{"15", QT_TRANSLATE_NOOP("TReport", "Date")},
                                        std::pair{"14", QT_TRANSLATE_NOOP("TReport", "Quantity")},
                                        std::pair{"14", QT_TRANSLATE_NOOP("TReport", "Buy price")},
                                        std::pair{"14", QT_TRANSLATE_NOOP("TReport", "Buy fees")},
                                        std::pair{"14", QT_TRANSLATE_NOOP("TReport", "Shell fees")},
                                        std::pair{"14", QT_TRANSLATE_NOOP("TReport", "Shell price")},
                                        std::pair{"15", QT_TRANSLATE_NOOP("TReport", "Profit")}}) {
        columnHeadings << QStringLiteral(R"(<td width="%1%">)").arg(QLatin1String(width)) + words(source) +
                              QStringLiteral("</td>");
    }

    lines << QStringLiteral("<h1>") + words(QT_TRANSLATE_NOOP("TReport", "Report profits")) +
                 QStringLiteral("</h1><br>")
          << QStringLiteral("<table>");
    for (const auto& wallet : wallets) {
        const auto found = history.constFind(wallet->wallet_pk);
        if (found == history.cend() ||
            std::none_of(found->begin(), found->end(),
                         [&period](const THistoryLine& line) { return qualifiesForProfits(line, period); })) {
            continue;
        }
        lines << QStringLiteral(R"(<tr class="tableheader">)") << walletHeading
              << QStringLiteral(R"(<td width="85%">)") + htmlText(wallet->wallet_name) +
                     QStringLiteral("</td>")
              << QStringLiteral("</tr>");
        lines << QStringLiteral(R"(<tr class="tableline1">)")
              << QStringLiteral(R"(<td width="15%">&nbsp</td>)") << QStringLiteral(R"(<td width="85%">)")
              << QStringLiteral("<table>") << QStringLiteral(R"(<tr class="tablesubheader">)");
        lines << columnHeadings << QStringLiteral("</tr>");
        for (const THistoryLine& line : *found) {
            if (!qualifiesForProfits(line, period)) {
                continue;
            }
            lines << QStringLiteral(R"(<tr class="tableline1">)") << cell(dateText(line.hist_datetime))
                  << cell(formatShownAmount(line.hist_import))
                  << cell(formatLocalMoney(line.hist_importvalue) + money)
                  << cell(formatLocalMoney(line.hist_importbuyfee) + money)
                  << cell(formatLocalMoney(line.hist_importshellfee) + money)
                  << cell(formatLocalMoney(line.hist_shellprice) + money)
                  << cell(formatLocalMoney(line.hist_profit) + money) << QStringLiteral("</tr>");
            buyImport += line.hist_importvalue;
            buyFees += line.hist_importbuyfee;
            shellImport += line.hist_shellprice;
            shellFees += line.hist_importshellfee;
            profit += line.hist_profit;
        }
        lines << QStringLiteral("<tr>");
        for (int i = 0; i < 7; ++i) {
            lines << QStringLiteral("<td>&nbsp</td>");
        }
        lines << QStringLiteral("</tr>") << QStringLiteral("</table>") << QStringLiteral("</td>")
              << QStringLiteral("</tr>");
    }
    lines << QStringLiteral("</table>");

    const auto total = [&money](const char* source, double value) {
        return QStringLiteral("<tr><td>") + words(source) + QStringLiteral("</td><td>") +
               formatLocalMoney(value) + money + QStringLiteral("</td></tr>");
    };
    lines << QStringLiteral(R"(<table style="width : 500px"><tr class="sumatory"><td width=300>)") +
                 words(QT_TRANSLATE_NOOP("TReport", "Sumatory")) +
                 QStringLiteral(R"(</td><td width=200>&nbsp</td></tr>)")
          << total(QT_TRANSLATE_NOOP("TReport", "Buy import"), buyImport)
          << total(QT_TRANSLATE_NOOP("TReport", "Buy fees"), buyFees)
          << total(QT_TRANSLATE_NOOP("TReport", "Shell import"), shellImport)
          << total(QT_TRANSLATE_NOOP("TReport", "Shell fees"), shellFees)
          << total(QT_TRANSLATE_NOOP("TReport", "Profit"), profit) << QStringLiteral("</table>");
}

QStringList buildReport(TStores& stores, const TReportOptions& options) {
    TReportPeriod::of(options.from, options.to); // a bad period fails before anything is read
    QStringList lines;
    WritePageHead(lines);
    if (options.showAcounts) {
        WriteWalletBalances(stores, lines, options);
    }
    WriteProfits(stores, lines, options);
    if (options.showTaxes) {
        WriteTaxSection(stores, lines, options);
    }
    lines << QStringLiteral("</body></html>");
    return lines;
}

QByteArray reportBytes(const QStringList& lines) {
    qsizetype size = 0;
    for (const QString& line : lines) {
        size += line.size() + 2;
    }
    QByteArray out;
    out.reserve(size + size / 8);
    for (const QString& line : lines) {
        out += line.toUtf8();
        out += "\r\n";
    }
    return out;
}

void writeReport(const QStringList& lines, QIODevice& device) {
    const QByteArray bytes = reportBytes(lines);
    if (device.write(bytes) != bytes.size()) {
        throw TFileError(
            QCoreApplication::translate("TReport", "Cannot write the report: %1").arg(device.errorString()));
    }
}

void saveReport(const QStringList& lines, const QString& path) {
    // the beginning of a failure's message: "Cannot write the report "path": ..."
    TFileWriter file(path, QCoreApplication::translate("TReport", "the report "));
    file.write(reportBytes(lines));
    file.commit();
}

QString defaultReportPath() {
    return reportFolder() + QStringLiteral("report.html");
}
