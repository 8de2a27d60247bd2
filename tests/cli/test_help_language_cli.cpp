// The help texts speak the language --lang names, else the system locale's; every other output
// and every error stays English byte for byte, as scripts and TAX.md read them.
#include "clirun.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const TCliEnvironment spanishLocale = {{QStringLiteral("LC_ALL"), QStringLiteral("es_ES.UTF-8")}};
// LANG speaks only while no LC_ALL overrides it
const TCliEnvironment spanishLang = {{QStringLiteral("LC_ALL"), QString()},
                                     {QStringLiteral("LANG"), QStringLiteral("es_ES.UTF-8")}};

// Splits at spaces only, so an argument that holds a space cannot be written in such a line;
// doubled spaces add no empty argument. The text is read as UTF-8.
QStringList words(const char* line) {
    return QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Gives the text before the first newline, or all of it if there is none. Decoding as UTF-8 lets
// accented words such as AÑO compare equal to the literals.
QString firstLine(const QByteArray& out) {
    return QString::fromUtf8(out).section(QLatin1Char('\n'), 0, 0);
}

// GoogleTest builds a new object for each test, so each starts with an empty folder, while the
// runs inside one test share the folder and see what earlier runs stored.
class CliHelpLanguageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // Cases that pass no environment are the ones named "C locale" and expect English unless
    // --lang says otherwise.
    TCliRun run(const QStringList& arguments, const TCliEnvironment& environment = {}) {
        return runCli(dir_.path(), arguments, environment);
    }
    QTemporaryDir dir_;
};

} // namespace

TEST_F(CliHelpLanguageTest, HelpSpeaksTheLanguageAskedFor) {
    // The cases pair a source of the language (none, LC_ALL, LANG, --lang before, between or after
    // the other words) with a form of asking for help (help, -h, --help, with or without a
    // command). Adjacent literals join, so a split usage line is still one expected line.
    const struct {
        const char* name;
        TCliEnvironment environment;
        const char* arguments;
        const char* firstLine;
    } cases[] = {
        {"C locale", {}, "--help", "Usage: tallvex-cli [--data-dir DIR] [--db FILE] COMMAND [ARGUMENTS]"},
        {"Spanish locale", spanishLocale, "--help",
         "Uso: tallvex-cli [--data-dir CARPETA] [--db ARCHIVO] ORDEN [ARGUMENTOS]"},
        {"Spanish LANG", spanishLang, "help",
         "Uso: tallvex-cli [--data-dir CARPETA] [--db ARCHIVO] ORDEN [ARGUMENTOS]"},
        {"--lang es first",
         {},
         "--lang es -h",
         "Uso: tallvex-cli [--data-dir CARPETA] [--db ARCHIVO] ORDEN [ARGUMENTOS]"},
        {"--lang after the command",
         {},
         "tax --help --lang es",
         "Uso: tallvex-cli [--db ARCHIVO] tax --year AÑO [--scope global|wallet] [--fees leave|dispose]"},
        {"--lang= between the options",
         {},
         "report --lang=es --help",
         "Uso: tallvex-cli report [--from FECHA] [--to FECHA] [--no-balances] [--moves] [--zero-balances]"},
        {"a command's help, Spanish locale", spanishLocale, "undo -h",
         "Uso: tallvex-cli [--db ARCHIVO] undo [N]"},
        {"import-csv, Spanish LANG", spanishLang, "import-csv --help",
         "Uso: tallvex-cli [--db ARCHIVO] import-csv ARCHIVO... [--format NOMBRE] [--wallet "
         "SÍMBOLO=CLAVE]..."},
        {"--lang en over a Spanish locale", spanishLocale, "--lang en remove --help",
         "Usage: tallvex-cli [--db FILE] remove ID"},
        {"C locale, a command's help",
         {},
         "add --help",
         "Usage: tallvex-cli [--db FILE] add buy --wallet KEY --date \"YYYY-MM-DD hh:mm:ss\" --coins N "
         "--money M"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TCliRun r = run(words(c.arguments), c.environment);
        EXPECT_EQ(r.exitCode, 0);
        // Only the usage line is compared here; the rest of a translated help text may change
        // without touching this table.
        EXPECT_EQ(firstLine(r.out), QString::fromUtf8(c.firstLine));
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
    // English is the text as written, whichever way it is asked for
    const QByteArray english = run({QStringLiteral("--help")}).out;
    // The whole output is compared this time, under a Spanish locale, so --lang en has to win over
    // the locale for every line and not just the first.
    EXPECT_EQ(
        run({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--help")}, spanishLocale).out,
        english);
    EXPECT_TRUE(english.contains("\nCommands:\n  import PREFIX   replace coins, wallets and movements by"));
    EXPECT_TRUE(english.endsWith("  -v, --version   the version\n"));
    // Asking for help must not create the database file in the data folder.
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("myfile.sql3"))));
}

// What a command prints, its errors and its usage errors are the same bytes in Spanish as in English.
TEST_F(CliHelpLanguageTest, OutputAndErrorsStayEnglish) {
    // The order matters: the wallet needs the coin TST, and the purchase needs the wallet w1.
    for (const char* setup : {"add coin Testcoin TST", "add wallet w1 --name Savings --coin TST",
                              "add buy --wallet w1 --date 2024-01-10_12:00:00 --coins 2,5 --money 150"}) {
        QStringList arguments = words(setup);
        // Done after the split, so that 2024-01-10_12:00:00 becomes the single argument
        // "2024-01-10 12:00:00".
        arguments.replaceInStrings(QStringLiteral("_"), QStringLiteral(" "));
        ASSERT_EQ(run(arguments).exitCode, 0) << setup;
    }
    const struct {
        const char* arguments;
        int exitCode;
    } cases[] = {
        {"balances", 0},
        {"journal", 0},
        {"tax --year 2024", 0},
        {"tax", 2},       // a usage error, with the command's usage text
        {"remove 99", 1}, // an error of the books
        {"add wallet w1 --name Other --coin TST", 1},
        {"frobnicate", 2}, // the program's own usage text after the error
        {"--lang xx balances", 2},
        {"balances --lang", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        // The run without Spanish settings is the yardstick for the four Spanish runs below. This
        // works because no case changes the books: the balances, journal and tax cases only print,
        // and the others fail. A case that stored something would make the later runs differ from
        // this one.
        const TCliRun english = run(words(c.arguments));
        EXPECT_EQ(english.exitCode, c.exitCode) << english.err.toStdString();
        for (const TCliEnvironment& spanish : {spanishLocale, spanishLang}) {
            for (const bool option : {false, true}) {
                QStringList arguments = words(c.arguments);
                // The five cases that end with 0 or 1 also run with --lang es added. The usage
                // errors keep their arguments in both passes, since more words would alter the
                // mistake under test: "balances --lang" lacks a value only while nothing follows
                // it.
                if (option && c.exitCode != 2) {
                    arguments << QStringLiteral("--lang") << QStringLiteral("es");
                }
                const TCliRun r = run(arguments, spanish);
                EXPECT_EQ(r.exitCode, english.exitCode);
                EXPECT_EQ(r.out, english.out);
                EXPECT_EQ(r.err, english.err);
            }
        }
    }
    // The comparisons above would accept any wording as long as it is the same in both languages;
    // this fixes the wording itself. Only the first line is taken, so text after the error does
    // not matter.
    EXPECT_EQ(run(words("--lang xx balances")).err.section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("tallvex-cli: --lang takes \"es\" or \"en\""));
}
