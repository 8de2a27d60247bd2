#include "journaltext.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <iterator>
#include <vector>

namespace {

// The descriptions the books write for each change, with their one variable part (a number, a
// list of numbers, a coin's symbol, a wallet's key or a file name) as the capture.
struct TForm {
    const char* pattern;
    const char* text;
};

const TForm forms[] = {
    {"add movement (\\d+)", QT_TRANSLATE_NOOP("JournalDescription", "add movement %1")},
    {"edit movement (\\d+)", QT_TRANSLATE_NOOP("JournalDescription", "edit movement %1")},
    {"add movements (\\d+(?:, \\d+)+)", QT_TRANSLATE_NOOP("JournalDescription", "add movements %1")},
    {"edit movements (\\d+(?:, \\d+)+)", QT_TRANSLATE_NOOP("JournalDescription", "edit movements %1")},
    {"remove movement (\\d+)", QT_TRANSLATE_NOOP("JournalDescription", "remove movement %1")},
    {"add coin (.*)", QT_TRANSLATE_NOOP("JournalDescription", "add coin %1")},
    {"edit coin (.*)", QT_TRANSLATE_NOOP("JournalDescription", "edit coin %1")},
    {"take market prices of coin (.*)",
     QT_TRANSLATE_NOOP("JournalDescription", "take market prices of coin %1")},
    {"stop market prices of coin (.*)",
     QT_TRANSLATE_NOOP("JournalDescription", "stop market prices of coin %1")},
    {"add wallet (.*)", QT_TRANSLATE_NOOP("JournalDescription", "add wallet %1")},
    {"edit wallet (.*)", QT_TRANSLATE_NOOP("JournalDescription", "edit wallet %1")},
    {"remove wallet (.*)", QT_TRANSLATE_NOOP("JournalDescription", "remove wallet %1")},
    {"import data from (.*)", QT_TRANSLATE_NOOP("JournalDescription", "import data from %1")},
    {"import (\\d+) exchange rows", QT_TRANSLATE_NOOP("JournalDescription", "import %1 exchange rows")},
    {"restore backup (.*)", QT_TRANSLATE_NOOP("JournalDescription", "restore backup %1")},
    {"clear database", QT_TRANSLATE_NOOP("JournalDescription", "clear database")},
    {"change tax settings", QT_TRANSLATE_NOOP("JournalDescription", "change tax settings")},
};

// The forms' patterns, compiled once: the list of changes asks for every row it shows.
const std::vector<QRegularExpression>& patterns() {
    static const std::vector<QRegularExpression> compiled = [] {
        std::vector<QRegularExpression> list;
        for (const TForm& form : forms) {
            list.emplace_back(QRegularExpression::anchoredPattern(QLatin1String(form.pattern)),
                              QRegularExpression::DotMatchesEverythingOption);
        }
        return list;
    }();
    return compiled;
}

} // namespace

QString journalDescriptionText(const QString& stored) {
    for (size_t i = 0; i < std::size(forms); ++i) {
        const TForm& form = forms[i];
        const QRegularExpression& pattern = patterns()[i];
        const QRegularExpressionMatch match = pattern.match(stored);
        if (!match.hasMatch()) {
            continue;
        }
        const QString text = QCoreApplication::translate("JournalDescription", form.text);
        // the stored part is the only argument: a "%1" inside a key or a file name stays as it is
        return pattern.captureCount() > 0 ? text.arg(match.captured(1)) : text;
    }
    return stored;
}
