#pragma once

#include <QString>

#include <optional>

// The languages of the interface. English is the one the texts are written in; Spanish comes
// from the translation built into the program.
enum class TLanguage { English, Spanish };

// "es" or "en" (any letters, blanks around ignored); none for anything else.
std::optional<TLanguage> languageNamed(const QString& name);
// The language asked for on the command line, else the configured one, else the system
// locale's: Spanish for a Spanish locale, English otherwise.
TLanguage chooseLanguage(const QString& option, const QString& configured);

// Makes the application speak `language`: its own texts and Qt's (the standard buttons), and
// for Spanish the Spanish number and date forms when the default locale is not Spanish already.
// English takes back what an earlier call installed. Call it after the QCoreApplication exists.
void installLanguage(TLanguage language);
// The language last installed (English until then).
TLanguage interfaceLanguage();
