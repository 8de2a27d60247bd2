#pragma once

// Reading a prepared statement's columns directly, with the read-back rules the connector's
// result sets apply: for the few large reads that step their statement themselves.
#include <QString>
#include <SQLiteCpp/Column.h>

// A char(n) column: its text cut to at most n bytes at a UTF-8 character boundary.
QString charColumn(const SQLite::Column& column, int limit);
// A numeric(16, 2) or numeric(10, 2) column: money, rounded to 4 decimals.
double moneyColumn(const SQLite::Column& column);
// Bytes of a UTF-8 text kept when it is cut to at most n bytes, never inside a character.
size_t cutUtf8(const char* text, size_t length, size_t limit);
