/*
 * Shared command-line handling: file names typed in the shell, help texts, usage errors and option
 * reading. Two strings in this file carry state between calls, so enterDataFolderFromShell has to
 * run before typedPath, and setHelpLanguage before printHelp. A TCliOptions object is first told
 * its options, then parse() reads the arguments, and the getters have values after that. Mistakes
 * leave as TCliUsageError, which printUsageError turns into text on standard error and status 2.
 */
#include "options.h"

#include "app/datafolder.h"
#include "app/language.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

// Null while the program works in the folder it was started in.
QString shellFolder;
// What --lang named; null without it.
QString helpLanguage;

} // namespace

void enterDataFolderFromShell(const QString& dir) {
    // Read before enterDataFolder changes the working directory. shellFolder is set after that
    // call, so if it throws, typedPath still returns names unchanged.
    const QString started = QDir::currentPath();
    enterDataFolder(dir);
    shellFolder = started;
}

QString typedPath(const QString& name) {
    if (shellFolder.isNull() || name.isEmpty() || QDir::isAbsolutePath(name)) {
        return name;
    }
    // With the shell in /home/u, "../a.sql3" becomes /home/a.sql3. An empty name has to be
    // returned earlier, as joining it here would give the folder itself.
    return QDir::cleanPath(QDir(shellFolder).filePath(name));
}

void setHelpLanguage(const QString& option) {
    helpLanguage = option;
}

void printHelp(const char* usage) {
    // installed only now, so that nothing else the program prints is ever translated
    installLanguage(chooseLanguage(helpLanguage, QString()));
    std::fputs(QCoreApplication::translate("tallvex-cli", usage).toUtf8().constData(), stdout);
}

bool printsHelp(const QStringList& arguments, const char* usage) {
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            printHelp(usage);
            return true;
        }
    }
    return false;
}

int printUsageError(const TCliUsageError& error, const char* programUsage) {
    const TCliUsage& usage = error.usage();
    const char* text = usage.text != nullptr ? usage.text : programUsage;
    if (usage.prefix == nullptr) {
        std::fprintf(stderr, "tallvex-cli: %s\n\n%s", error.what(), text);
    } else {
        std::fprintf(stderr, "%s: %s\n%s", usage.prefix, error.what(), text);
    }
    return 2;
}

QString takeValueOption(QStringList& arguments, const QString& name, const char* what) {
    const QString withValue = name + QLatin1Char('=');
    const QString missing = name + QStringLiteral(" needs ") + QLatin1String(what);
    QString value;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == name) {
            if (i + 1 >= arguments.size()) {
                throw TCliUsageError(missing);
            }
            value = arguments[i + 1];
            arguments.remove(i, 2);
        } else if (arguments[i].startsWith(withValue)) {
            value = arguments[i].mid(withValue.size());
            arguments.removeAt(i);
        } else {
            continue;
        }
        // Removing entries moves the next one to index i, so i steps back; it may reach -1, which
        // the signed qsizetype allows. From {"--db", "a", "prices", "--db=b"} the result is "b"
        // and {"prices"} stays.
        --i;
        // Tested inside the loop, so an empty value is refused even when a later one would replace
        // it.
        if (value.isEmpty()) {
            throw TCliUsageError(missing);
        }
    }
    return value;
}

TCliOptions::TCliOptions(const char* command, TCliUsage usage)
    : command_(QLatin1String(command)), usage_(usage),
      help_(QStringList{QStringLiteral("h"), QStringLiteral("help")}) {
    // Makes "-year 2024" mean --year, not the bundled letters y, e, a and r.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.addOption(help_);
}

void TCliOptions::addValueOptions(const std::vector<const char*>& names) {
    for (const char* name : names) {
        // The non-empty value name is what makes the parser expect a value after the option.
        parser_.addOption(QCommandLineOption(QLatin1String(name), QString(), QStringLiteral("VALUE")));
    }
}

void TCliOptions::addFlags(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        parser_.addOption(QCommandLineOption(QLatin1String(name)));
    }
}

bool TCliOptions::parse(const QStringList& arguments) {
    // The parser skips the first entry as the program's name, so the command's name fills that
    // place. Errors are handled before help: an unknown option beside --help is still a usage
    // error.
    if (!parser_.parse(QStringList{command_} + arguments)) {
        fail(parser_.errorText());
    }
    if (parser_.isSet(help_)) {
        printHelp(usage_.text);
        return false;
    }
    return true;
}

bool TCliOptions::isSet(const char* name) const {
    return parser_.isSet(QLatin1String(name));
}

QString TCliOptions::required(const char* name) const {
    if (!isSet(name)) {
        fail(QStringLiteral("--%1 is missing").arg(QLatin1String(name)));
    }
    return optional(name);
}

QString TCliOptions::optional(const char* name) const {
    const QStringList given = values(name);
    // Two values are refused, not resolved by picking one; callers that want the last one use
    // last().
    if (given.size() > 1) {
        fail(QStringLiteral("--%1 is given more than once").arg(QLatin1String(name)));
    }
    return given.isEmpty() ? QString() : given.front();
}

QStringList TCliOptions::values(const char* name) const {
    return parser_.values(QLatin1String(name));
}

QString TCliOptions::last(const char* name) const {
    const QStringList given = values(name);
    return given.isEmpty() ? QString() : given.back();
}

void TCliOptions::fail(const QString& message) const {
    throw TCliUsageError(message, usage_);
}
