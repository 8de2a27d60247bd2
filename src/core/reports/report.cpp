#include "report.h"

#include "app/datafolder.h"
#include "app/datetime.h"
#include "app/errors.h"
#include "app/format.h"
#include "app/services.h"
#include "engine/replay.h"
#include "settings/config.h"

#include "storage/columns.h"
#include <QHash>
#include <QIODevice>
#include <QSaveFile>
#include <SQLiteCpp/Column.h>

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Day count of the midnight that starts a date. Computed from the calendar alone, so a
// day whose midnight is skipped by a clock change still starts at its whole day count.
double startOfDay(const QDate& date) {
    return static_cast<double>(QDate(1899, 12, 30).daysTo(date));
}

QString cell(const QString& content) {
    return QStringLiteral("<td>") + content + QStringLiteral("</td>");
}

using THistoryLines = std::vector<THistoryLine>;
using THistoryByWallet = QHash<QString, THistoryLines>;

// The history lines that may appear in the profit section, by wallet key, each wallet's in
// hist_id order: one query for all wallets, whose lines lie interleaved in the table (the
// replay writes them in date order). The query keeps the lines with a stored profit in the
// period; the caller applies the exact rule to the values as read back (a profit stored as
// 0.00001 reads back as 0).
THistoryByWallet readProfitLines(const TReportPeriod& period) {
    TResultSet rs = connector().openQuery(
        QStringLiteral(
            "select hist_pk, hist_id, hist_datetime, hist_import, hist_importvalue, hist_importbuyfee, "
            "hist_importshellfee, hist_shellprice, hist_profit from walletshistory "
            "where hist_profit <> 0 and hist_datetime >= ? and hist_datetime <= ?"),
        {period.first, period.last});
    THistoryByWallet byWallet;
    QString lastPk;
    THistoryLines* lines = nullptr;
    for (; !rs.eof(); rs.next()) {
        QString pk = rs.field(0).asString();
        if (lines == nullptr || pk != lastPk) {
            lines = &byWallet[pk];
            lastPk = std::move(pk);
        }
        THistoryLine& line = lines->emplace_back();
        line.hist_pk = lastPk;
        line.hist_id = static_cast<int>(rs.field(1).asInteger());
        line.hist_datetime = rs.field(2).asFloat();
        line.hist_import = rs.field(3).asFloat();
        line.hist_importvalue = rs.field(4).asFloat();
        line.hist_importbuyfee = rs.field(5).asFloat();
        line.hist_importshellfee = rs.field(6).asFloat();
        line.hist_shellprice = rs.field(7).asFloat();
        line.hist_profit = rs.field(8).asFloat();
    }
    for (THistoryLines& walletLines : byWallet) {
        std::stable_sort(walletLines.begin(), walletLines.end(),
                         [](const THistoryLine& a, const THistoryLine& b) { return a.hist_id < b.hist_id; });
    }
    return byWallet;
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

// The movement tables of every wallet, by key, each in hist_id order. This is the report's one
// large read (every history line), so it steps the statement itself instead of filling a result
// set with every cell; the values are those the controller's List() reads back.
QHash<QString, TMoveRows> readMovesHistory() {
    SQLite::Statement& st = connector().prepared("select hist_pk, hist_id, hist_datetime, hist_description, "
                                                 "hist_import, hist_balance from walletshistory");
    std::vector<std::pair<QString, TMoveRows>> wallets;
    QHash<QByteArray, size_t> walletIndex; // by the stored key's bytes
    try {
        int lastBytes = -1;
        TMoveRows* rows = nullptr;
        QByteArray lastKey;
        while (st.executeStep()) {
            const SQLite::Column pkColumn = st.getColumn(0);
            const auto* pkText = static_cast<const char*>(pkColumn.getBlob());
            const int pkBytes = pkColumn.getBytes();
            if (rows == nullptr || pkBytes != lastBytes ||
                (pkBytes > 0 &&
                 std::memcmp(lastKey.constData(), pkText, static_cast<size_t>(pkBytes)) != 0)) {
                const QByteArray key = QByteArray::fromRawData(pkText, pkBytes);
                auto found = walletIndex.constFind(key);
                if (found == walletIndex.cend()) {
                    found = walletIndex.insert(QByteArray(pkText, pkBytes), wallets.size());
                    wallets.emplace_back(
                        QString::fromUtf8(pkText, static_cast<qsizetype>(
                                                      cutUtf8(pkText, static_cast<size_t>(pkBytes), 100))),
                        TMoveRows());
                }
                rows = &wallets[*found].second;
                lastKey = found.key();
                lastBytes = pkBytes;
            }
            TMoveRow& row = rows->emplace_back();
            row.id = st.getColumn(1).getInt();
            row.datetime = st.getColumn(2).getDouble();
            const SQLite::Column description = st.getColumn(3);
            row.description = charColumn(description, 100);
            row.import = st.getColumn(4).getDouble();
            row.balance = st.getColumn(5).getDouble();
        }
    } catch (const std::exception& e) {
        st.tryReset();
        throw TDatabaseError(QString::fromUtf8(e.what()));
    }
    st.tryReset();
    QHash<QString, TMoveRows> byWallet;
    for (auto& [pk, rows] : wallets) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const TMoveRow& a, const TMoveRow& b) { return a.id < b.id; });
        TMoveRows& target = byWallet[pk];
        if (target.empty()) {
            target = std::move(rows);
        } else { // two stored keys that read back alike
            target.insert(target.end(), std::make_move_iterator(rows.begin()),
                          std::make_move_iterator(rows.end()));
            std::stable_sort(target.begin(), target.end(),
                             [](const TMoveRow& a, const TMoveRow& b) { return a.id < b.id; });
        }
    }
    return byWallet;
}

// Appends the table of a wallet's history lines to `table`; nothing when there are none.
void appendMovesTable(QString& table, const TMoveRows& history, const TDateTimeTexts& dateText) {
    if (history.empty()) {
        return;
    }
    table.reserve(table.size() + 300 + static_cast<qsizetype>(history.size()) * 260);
    table += QStringLiteral(R"(<table><tr><td width="5%">&nbsp</td>)"
                            R"(<td  class="tableheader" width="15%">Date/Time</td>)"
                            R"(<td  class="tableheader" width="40%">Concept</td>)"
                            R"(<td  class="tableheader" width="20%">Amount</td>)"
                            R"(<td  class="tableheader" width="20%">Balance</td></tr>)");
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
        append(open, htmlText(row.description));
        append(open, formatAmount(row.import));
        append(open, formatAmount(row.balance));
        table += rowEnd;
    }
    table += QStringLiteral("</table>");
}

} // namespace

TDateTimeTexts::TDateTimeTexts() {
    // The separators as dateTimeText writes them for the current locale.
    const QString sample = dateTimeText(0); // 30/12/1899 00:00:00
    usable_ = sample.size() == 19 && sample[10] == QLatin1Char(' ');
    if (usable_) {
        dateSeparator_ = sample[2];
        timeSeparator_ = sample[13];
    }
}

QString TDateTimeTexts::operator()(double dayCount) const {
    // The wall-clock fields of the day count, as dayCountToDateTime takes them: rounded to the
    // millisecond, the whole part the day, the rest the time of that day.
    constexpr qint64 msPerDay = 86'400'000;
    const double ms = std::round(dayCount * static_cast<double>(msPerDay));
    if (!usable_ || !std::isfinite(ms) || std::abs(ms) > 1e15) {
        return dateTimeText(dayCount);
    }
    const auto total = static_cast<qint64>(ms);
    qint64 day = total / msPerDay;
    qint64 rest = total % msPerDay;
    if (rest < 0) {
        rest += msPerDay;
        --day;
    }
    const QDate d = QDate(1899, 12, 30).addDays(day);
    if (d.year() < 1000 || d.year() > 9999) {
        return dateTimeText(dayCount);
    }
    const int seconds = static_cast<int>(rest / 1000);
    QChar text[19];
    const auto put = [&text](int at, int v) {
        text[at] = QLatin1Char(static_cast<char>('0' + v / 10));
        text[at + 1] = QLatin1Char(static_cast<char>('0' + v % 10));
    };
    put(0, d.day());
    text[2] = dateSeparator_;
    put(3, d.month());
    text[5] = dateSeparator_;
    put(6, d.year() / 100);
    put(8, d.year() % 100);
    text[10] = QLatin1Char(' ');
    put(11, seconds / 3600);
    text[13] = timeSeparator_;
    put(14, seconds / 60 % 60);
    text[16] = timeSeparator_;
    put(17, seconds % 60);
    return QString(text, 19);
}

TReportPeriod TReportPeriod::of(const QDate& from, const QDate& to) {
    if (!from.isValid() || !to.isValid()) {
        throw TError(QStringLiteral("The report period needs a valid first and last day."));
    }
    return TReportPeriod{startOfDay(from), startOfDay(to) + 1.0};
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

QString WalletMovesTable(const QString& pk) {
    TMoveRows lines;
    for (const auto& line : historyController->List(pk)) {
        lines.push_back({line->hist_id, line->hist_datetime, line->hist_description, line->hist_import,
                         line->hist_balance});
    }
    QString table;
    appendMovesTable(table, lines, TDateTimeTexts());
    return table;
}

void WriteWalletBalances(QStringList& lines, const TReportOptions& options) {
    const QString suffix = currencySymbol();
    lines << QStringLiteral("<h1>Wallet balances</h1><br>");
    TWalletList wallets = walletController->List();
    const TCryptoList cryptos = cryptoController->List();
    const QHash<QString, TMoveRows> history =
        options.showAcountMoves ? readMovesHistory() : QHash<QString, TMoveRows>();
    const TMoveRows none;
    const TDateTimeTexts dateText;
    lines << QStringLiteral("<table>");
    for (const auto& crypto : cryptos) {
        bool groupShown = false;
        bool headerPending = true;
        int toggle = 0;
        for (const auto& wallet : wallets) {
            if (wallet->wallet_crypto != crypto->crypto_id) {
                continue;
            }
            if (!options.showAcountsCeroBalance && wallet->Balance() == 0) {
                continue;
            }
            groupShown = true;
            if (headerPending) {
                lines << QStringLiteral(R"(<tr class="tableheader">)")
                      << QStringLiteral(R"(<td width="11%">)") + htmlText(crypto->crypto_name) +
                             QStringLiteral("</td>")
                      << QStringLiteral(R"(<td width="15%">Acount name</td>)")
                      << QStringLiteral(R"(<td width="12%">Balance</td>)")
                      << QStringLiteral(R"(<td width="12%">Value</td>)")
                      << QStringLiteral(R"(<td width="50%">Public Key</td>)") << QStringLiteral("</tr>");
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
                  << cell(formatAmount(wallet->Balance()) + QLatin1Char(' ') + htmlText(crypto->crypto_short))
                  << cell(formatMoney(wallet->Value()) + QLatin1Char(' ') + suffix)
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

void WriteProfits(QStringList& lines, const TReportOptions& options) {
    const QString suffix = currencySymbol();
    const TReportPeriod period = TReportPeriod::of(options.from, options.to);
    double buyImport = 0;
    double buyFees = 0;
    double shellImport = 0;
    double shellFees = 0;
    double profit = 0;
    const TWalletList wallets = walletController->List();
    const QString money = QLatin1Char(' ') + suffix;
    const THistoryByWallet history = readProfitLines(period);
    const TDateTimeTexts dateText;

    lines << QStringLiteral("<h1>Report profits</h1><br>") << QStringLiteral("<table>");
    for (const auto& wallet : wallets) {
        const auto found = history.constFind(wallet->wallet_pk);
        if (found == history.cend() ||
            std::none_of(found->begin(), found->end(),
                         [&period](const THistoryLine& line) { return qualifiesForProfits(line, period); })) {
            continue;
        }
        lines << QStringLiteral(R"(<tr class="tableheader">)")
              << QStringLiteral(R"(<td width="15%">Wallet</td>)")
              << QStringLiteral(R"(<td width="85%">)") + htmlText(wallet->wallet_name) +
                     QStringLiteral("</td>")
              << QStringLiteral("</tr>");
        lines << QStringLiteral(R"(<tr class="tableline1">)")
              << QStringLiteral(R"(<td width="15%">&nbsp</td>)") << QStringLiteral(R"(<td width="85%">)")
              << QStringLiteral("<table>") << QStringLiteral(R"(<tr class="tablesubheader">)");
        lines << QStringLiteral(R"(<td width="15%">Date</td>)")
              << QStringLiteral(R"(<td width="14%">Quantity</td>)")
              << QStringLiteral(R"(<td width="14%">Buy price</td>)")
              << QStringLiteral(R"(<td width="14%">Buy fees</td>)")
              << QStringLiteral(R"(<td width="14%">Shell fees</td>)")
              << QStringLiteral(R"(<td width="14%">Shell price</td>)")
              << QStringLiteral(R"(<td width="15%">Profit</td>)") << QStringLiteral("</tr>");
        for (const THistoryLine& line : *found) {
            if (!qualifiesForProfits(line, period)) {
                continue;
            }
            lines << QStringLiteral(R"(<tr class="tableline1">)") << cell(dateText(line.hist_datetime))
                  << cell(formatAmount(line.hist_import)) << cell(formatMoney(line.hist_importvalue) + money)
                  << cell(formatMoney(line.hist_importbuyfee) + money)
                  << cell(formatMoney(line.hist_importshellfee) + money)
                  << cell(formatMoney(line.hist_shellprice) + money)
                  << cell(formatMoney(line.hist_profit) + money) << QStringLiteral("</tr>");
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

    const auto total = [&money](const char* name, double value) {
        return QStringLiteral("<tr><td>") + QLatin1String(name) + QStringLiteral("</td><td>") +
               formatMoney(value) + money + QStringLiteral("</td></tr>");
    };
    lines << QStringLiteral(R"(<table style="width : 500px"><tr class="sumatory"><td width=300>Sumatory</td>)"
                            R"(<td width=200>&nbsp</td></tr>)")
          << total("Buy import", buyImport) << total("Buy fees", buyFees)
          << total("Shell import", shellImport) << total("Shell fees", shellFees) << total("Profit", profit)
          << QStringLiteral("</table>");
}

QStringList buildReport(const TReportOptions& options) {
    TReportPeriod::of(options.from, options.to); // a bad period fails before anything is read
    QStringList lines;
    WritePageHead(lines);
    if (options.showAcounts) {
        WriteWalletBalances(lines, options);
    }
    WriteProfits(lines, options);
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
        throw TFileError(QStringLiteral("Cannot write the report: %1").arg(device.errorString()));
    }
}

void saveReport(const QStringList& lines, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw TFileError(QStringLiteral("Cannot write the report \"%1\": %2").arg(path, file.errorString()));
    }
    try {
        writeReport(lines, file);
    } catch (const TFileError&) {
        file.cancelWriting();
        throw TFileError(QStringLiteral("Cannot write the report \"%1\": %2").arg(path, file.errorString()));
    }
    if (!file.commit()) {
        throw TFileError(QStringLiteral("Cannot write the report \"%1\": %2").arg(path, file.errorString()));
    }
}

QString defaultReportPath() {
    return reportFolder() + QStringLiteral("report.html");
}

void produceReport(const TReportOptions& options, const QString& path) {
    TReportPeriod::of(options.from, options.to);
    RecomputeBalances();
    saveReport(buildReport(options), path);
}
