#pragma once

// The text columns' sizes, and reading a prepared statement's columns directly with the
// read-back rules the connector's result sets apply.
#include <QString>
#include <SQLiteCpp/Column.h>

// Byte lengths of the char(n) columns, as the schema declares them.
constexpr int kCryptoNameBytes = 100;  // crypto_name
constexpr int kCryptoShortBytes = 10;  // crypto_short
constexpr int kWalletKeyBytes = 100;   // wallet_pk and every key that names a wallet
constexpr int kWalletNameBytes = 100;  // wallet_name
constexpr int kConceptBytes = 100;     // move_concept, hist_concept
constexpr int kDescriptionBytes = 100; // hist_description

// Throws TError when the text takes more than `limit` bytes in UTF-8: stored whole, it would
// read back cut. `what` names the value in the message ("the wallet key"); given as
// QT_TRANSLATE_NOOP("TColumns", ...), it comes out in the interface's language.
void checkColumnBytes(const QString& text, int limit, const char* what);

// A char(n) column: its text cut to at most n bytes at a UTF-8 character boundary.
QString charColumn(const SQLite::Column& column, int limit);
// A numeric(16, 2) or numeric(10, 2) column: money, rounded to 4 decimals.
double moneyColumn(const SQLite::Column& column);
// Bytes of a UTF-8 text kept when it is cut to at most n bytes, never inside a character.
size_t cutUtf8(const char* text, size_t length, size_t limit);
