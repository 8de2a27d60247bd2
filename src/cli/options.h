#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <stdexcept>
#include <vector>

// A command's usage text and the name its mistakes are printed under: "tallvex-cli" when
// `prefix` is null, with a blank line before the text; "<prefix>" straight above it otherwise.
// A null `text` is the program's own usage.
struct TCliUsage {
    const char* text = nullptr;
    const char* prefix = nullptr;
};

// A mistake on the command line. main() prints it on standard error with the usage text of the
// command it was made in and exits with 2; nothing has been printed or written before.
class TCliUsageError : public std::runtime_error {
public:
    explicit TCliUsageError(const QString& message, TCliUsage usage = {})
        : std::runtime_error(message.toStdString()), usage_(usage) {}
    const TCliUsage& usage() const { return usage_; }

private:
    TCliUsage usage_;
};

// Prints the error as TCliUsage describes, with `programUsage` when it names no text of its
// own, and returns 2, the exit status of a usage error.
int printUsageError(const TCliUsageError& error, const char* programUsage);

// Makes the data folder the working directory (enterDataFolder), remembering the folder the shell
// was in: file names typed on the command line are still taken from there (typedPath).
void enterDataFolderFromShell(const QString& dir);
// A file name typed on the command line as the program opens it: a relative one is taken from
// the folder the shell was in when the program started, not from the data folder it entered.
// An empty name stays empty.
QString typedPath(const QString& name);

// The language the help texts are printed in: the one --lang names ("es" or "en"), else the
// system locale's. Only the help speaks it: every other output and every error stays English,
// as scripts read them.
void setHelpLanguage(const QString& option);
// Prints a usage text (one of the texts marked for the context "tallvex-cli") on standard
// output, in the help language.
void printHelp(const char* usage);

// True, after printing `usage` on standard output, when one of the arguments is -h or --help:
// the command then ends with status 0 and opens no database.
bool printsHelp(const QStringList& arguments, const char* usage);

// Takes "NAME VALUE" or "NAME=VALUE" out of the arguments, from anywhere on the line (the last
// one counts); a null text when the option is not there. A missing or empty value is a usage
// error: "NAME needs <what>".
QString takeValueOption(QStringList& arguments, const QString& name, const char* what);

// The options of one command, read with QCommandLineParser: "--name value", "--name=value" and
// "-name value" alike; -h and --help ask for the command's usage text. Every mistake throws
// TCliUsageError with the command's usage.
class TCliOptions {
public:
    // `command` is the command's name as typed.
    TCliOptions(const char* command, TCliUsage usage);

    // Options that take a value, and options that stand alone.
    void addValueOptions(const std::vector<const char*>& names);
    void addFlags(std::initializer_list<const char*> names);

    // Reads the arguments that follow the command's name. False when they ask for help: the
    // usage text is then printed on standard output and the command ends with status 0.
    bool parse(const QStringList& arguments);

    bool isSet(const char* name) const;
    // The value of an option that must be given exactly once: "--NAME is missing", "--NAME is
    // given more than once".
    QString required(const char* name) const;
    // The value of an option given at most once; a null text when it is not there.
    QString optional(const char* name) const;
    // Every value of an option that may be repeated, in the order given.
    QStringList values(const char* name) const;
    // The last value given; a null text when the option is not there.
    QString last(const char* name) const;
    QStringList positionalArguments() const { return parser_.positionalArguments(); }

    // The command's usage error with this message.
    [[noreturn]] void fail(const QString& message) const;
    const TCliUsage& usage() const { return usage_; }

private:
    QString command_;
    TCliUsage usage_;
    QCommandLineParser parser_;
    QCommandLineOption help_;
};
