#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class QIODevice;
class THistoryLine;
class TStores;

// What the report shows. The period limits the profit section only.
struct TReportOptions {
    QDate from;                          // first day of the profit period
    QDate to;                            // last day of the profit period (included whole)
    bool showAcounts = true;             // the wallet balances section
    bool showAcountMoves = false;        // under each shown wallet, the table of its history lines
    bool showAcountsCeroBalance = false; // wallets whose balance is exactly 0 are shown too
    bool showTaxes = false;              // the Spanish tax view of each calendar year of the period
};

// The profit period: from the midnight that starts `from` to the midnight that ends `to`,
// both included, as day counts.
struct TReportPeriod {
    double first = 0;
    double last = 0;

    static TReportPeriod of(const QDate& from, const QDate& to);
    bool contains(double dayCount) const { return dayCount >= first && dayCount <= last; }
};

// A history line appears in the profit section when it realised a profit or a loss and its
// date lies in the period.
bool qualifiesForProfits(const THistoryLine& line, const TReportPeriod& period);

// Every text from the user or a file reaches the page through this: & < > " escaped.
QString htmlText(const QString& text);

// The report builder reads the coins, wallets, lots and history lines through the program's
// controllers as they stand; it does not replay. Each entry of the list is one line of the file.
QStringList buildReport(TStores& stores, const TReportOptions& options);

// The 29 lines of the page frame up to "<body>".
void WritePageHead(QStringList& lines);
// The wallet balances section: one group per coin, in coin name order, with the coin's wallets
// in key order.
void WriteWalletBalances(TStores& stores, QStringList& lines, const TReportOptions& options);
// One text, without line breaks: the table of the wallet's history lines, or empty text when
// it has none.
QString WalletMovesTable(TStores& stores, const QString& pk);
// The profit section and its totals; written whatever else the report shows.
void WriteProfits(TStores& stores, QStringList& lines, const TReportOptions& options);

// The bytes of the file: every line in UTF-8 (no byte-order mark) followed by CR LF.
QByteArray reportBytes(const QStringList& lines);
// Writes the lines to an open device. Throws TFileError when the device refuses them.
void writeReport(const QStringList& lines, QIODevice& device);
// Replaces the file with the lines through a temporary file, so that a failure leaves any
// previous report as it was. Throws TFileError.
void saveReport(const QStringList& lines, const QString& path);

// "report.html" beside the program, or in the data folder when the program's folder is not
// writable or is the one it is installed in (reportFolder).
QString defaultReportPath();
