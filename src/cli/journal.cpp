// The journal of changes from the command line: undo, redo, the list, and restoring a backup.
#include "commands.h"

#include "options.h"

#include "app/book.h"
#include "app/datetime.h"
#include "app/format.h"
#include "settings/backups.h"

#include <QDateTime>

#include <cstdio>

namespace {

const char* const undoUsage =
    QT_TRANSLATE_NOOP("tallvex-cli", "Usage: tallvex-cli [--db FILE] undo [N]\n"
                                     "Takes back the latest N changes (1 by default) and prints them.\n");
const char* const redoUsage = QT_TRANSLATE_NOOP(
    "tallvex-cli", "Usage: tallvex-cli [--db FILE] redo [N]\n"
                   "Brings back the N changes undone last (1 by default) and prints them.\n");
const char* const journalUsage = QT_TRANSLATE_NOOP(
    "tallvex-cli",
    "Usage: tallvex-cli [--db FILE] journal [--since YYYY-MM-DD]\n"
    "Every change, from the day given on: id, time, kind, description, state (tab-separated).\n");
const char* const restoreUsage = QT_TRANSLATE_NOOP(
    "tallvex-cli",
    "Usage: tallvex-cli [--db FILE] restore FILE\n"
    "Replaces the data by that of the backup FILE (the folder \"backups\" beside the database holds\n"
    "them), after a backup of the current state; the restore is a change that undo takes back.\n");

// An optional count of changes, 1 when not given.
int countArgument(const QStringList& arguments) {
    if (arguments.isEmpty()) {
        return 1;
    }
    bool ok = false;
    const int n = arguments[0].toInt(&ok);
    // toInt clears ok for text that is no number and for one too large for an int. "undo 0" fails
    // on n < 1, and "undo 2 3" on the size, with both words in the message.
    if (arguments.size() > 1 || !ok || n < 1) {
        throw TCliUsageError(QStringLiteral("expected a number of changes (1 or more), not ") +
                             valueForMessage(arguments.join(u' ')));
    }
    return n;
}

// "undone: remove movement 412", one line per change, or "nothing to undo".
void printDone(const char* verb, const char* done, const QStringList& descriptions) {
    // Finding nothing to do is not an error: this line is printed, the loop has nothing to run
    // over, and the commands still return 0.
    if (descriptions.isEmpty()) {
        std::printf("nothing to %s\n", verb);
    }
    for (const QString& d : descriptions) {
        std::printf("%s: %s\n", done, d.toUtf8().constData());
    }
}

} // namespace

// The help and the count are dealt with before the book is opened, so neither needs an existing
// database. The lines printed are the descriptions book.undo returned, not a repetition of the
// count asked for.
int undoCommand(const QString& database, const QStringList& arguments) {
    if (printsHelp(arguments, undoUsage)) {
        return 0;
    }
    const int count = countArgument(arguments);
    TBook book(database, TOpenMode::MustExist);
    printDone("undo", "undone", book.undo(count));
    return 0;
}

// Follows the same order as undoCommand: help, count, then the book.
int redoCommand(const QString& database, const QStringList& arguments) {
    if (printsHelp(arguments, redoUsage)) {
        return 0;
    }
    const int count = countArgument(arguments);
    TBook book(database, TOpenMode::MustExist);
    printDone("redo", "redone", book.redo(count));
    return 0;
}

// Takes its own copy of the words because takeValueOption removes --since and its value from the
// list. Whatever is left after that is a word the command does not know.
int journalCommand(const QString& database, QStringList arguments) {
    if (printsHelp(arguments, journalUsage)) {
        return 0;
    }
    const QString since = takeValueOption(arguments, QStringLiteral("--since"), "a date (YYYY-MM-DD)");
    if (!arguments.isEmpty()) {
        throw TCliUsageError(QStringLiteral("unexpected argument: ") + valueForMessage(arguments[0]));
    }
    // Without --since the lower bound stays 0. Absence is told by a null string: an empty value
    // goes on to the date check and is refused there.
    double from = 0;
    if (!since.isNull()) {
        // The day has to exist as well as fit the pattern: 2024-02-30 is refused.
        const QDate day = QDate::fromString(since, QStringLiteral("yyyy-MM-dd"));
        if (!day.isValid()) {
            throw TCliUsageError(QStringLiteral("--since takes a date as YYYY-MM-DD, not ") +
                                 valueForMessage(since));
        }
        // The bound is local midnight at the start of the day, so changes made at any hour of that
        // day are listed.
        from = dateTimeToDayCount(QDateTime(day, QTime(0, 0)));
    }
    TBook book(database, TOpenMode::MustExist);
    // The listing is gathered in a string and printed in one go, so an exception on the way leaves
    // stdout empty.
    QString out = QStringLiteral("#JOURNAL\tid\tdatetime\tkind\tdescription\tstate\n");
    for (const TJournalEntry& e : book.journal(from)) {
        // The four texts are filled in by a single arg call. Chained calls would take a "%5"
        // inside a description for a placeholder and put the state there.
        out += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                   .arg(e.id)
                   .arg(dayCountToDateTime(e.datetime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                        tsvField(e.kind), tsvField(e.description),
                        e.undone ? QStringLiteral("undone") : QStringLiteral("done"));
    }
    std::fputs(out.toUtf8().constData(), stdout);
    return 0;
}

int restoreCommand(const QString& database, const QStringList& arguments) {
    if (printsHelp(arguments, restoreUsage)) {
        return 0;
    }
    // A word starting with "-" is refused so that a mistyped option is not taken for a file name;
    // such a file can be given as "./-name".
    if (arguments.size() != 1 || arguments[0].startsWith(QLatin1Char('-'))) {
        throw TCliUsageError(QStringLiteral("expected exactly one backup FILE"));
    }
    const QString file = typedPath(arguments[0]);
    TBook book(database, TOpenMode::MustExist);
    book.restoreBackup(file);
    // The folder is worked out from the name of the open database file, not from the word typed
    // for --db.
    std::printf("restored %s (the state before is in the journal and in %s)\n", qPrintable(file),
                qPrintable(backupFolder(book.db().fileName())));
    return 0;
}
