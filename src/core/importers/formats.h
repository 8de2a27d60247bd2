#pragma once

#include "sourcerows.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

// The exchange files the importer reads.
enum class TImportFormat {
    KrakenLedgers,
    KrakenTrades,
    BinanceTrades,
    BinanceTransactions,
    Coinbase,
    Bitpanda,
    Generic,
};

// The name given on the command line ("kraken-ledgers") and back.
QString formatKey(TImportFormat format);
std::optional<TImportFormat> formatFromKey(const QString& key);
// Every key, in the order above.
QStringList formatKeys();

// What one file held.
struct TParsedFile {
    TImportFormat format = TImportFormat::Generic;
    QString formatName; // as the user reads it, with the header variant: "Coinbase transaction history (older
                        // header)"
    std::vector<TSourceRow> rows;
};

// Finds the header line among the first lines of the text (lines before it are skipped), reads
// the rows below it and turns them into source rows. With `format` given only that format's
// header is looked for. Throws TError naming the file and the line of anything it cannot read.
TParsedFile parseExchangeFile(const QString& file, QStringView text, std::optional<TImportFormat> format);

// The readers of each format, given the table below its header.
class TCsvTable;
void readKrakenLedgers(const TCsvTable& table, std::vector<TSourceRow>& rows);
void readKrakenTrades(const TCsvTable& table, std::vector<TSourceRow>& rows);
void readBinanceTrades(const TCsvTable& table, std::vector<TSourceRow>& rows);
void readBinanceTransactions(const TCsvTable& table, std::vector<TSourceRow>& rows);
void readCoinbase(const TCsvTable& table, std::vector<TSourceRow>& rows);
void readBitpanda(const TCsvTable& table, std::vector<TSourceRow>& rows);
void readGeneric(const TCsvTable& table, std::vector<TSourceRow>& rows);
