#include "engine/descriptions.h"
#include "engine/replay.h"
#include "fixture.h"
#include "settings/exchange.h"

using HistoryCurrencyTest = DbTest;

// The history lines are written with the symbol configured at the replay; after a switch
// they speak of the other currency until the next replay.
TEST_F(HistoryCurrencyTest, TellsWhenTheLinesSpeakOfTheOtherCurrency) {
    EXPECT_FALSE(historyInOtherCurrency(db()));
    ImportData(stores(), QStringLiteral(TALLVEX_TEST_DATA "/mainform/saved"));
    book().replay().RecomputeBalances();
    EXPECT_FALSE(historyInOtherCurrency(db()));

    writeFile(QStringLiteral("config.cfg"), "useCurrencyEuro=false\n");
    resetConfig();
    EXPECT_TRUE(historyInOtherCurrency(db()));
    book().replay().RecomputeBalances();
    EXPECT_FALSE(historyInOtherCurrency(db()));

    // Only the sale's line names money: it alone tells.
    db().execSQL(QStringLiteral("delete from walletshistory where hist_description like 'Buy%'"));
    writeFile(QStringLiteral("config.cfg"), "useCurrencyEuro=true\n");
    resetConfig();
    EXPECT_TRUE(historyInOtherCurrency(db()));
    // A key with the other symbol in it tells nothing.
    db().execSQL(QStringLiteral("delete from walletshistory where hist_description like 'Shell%'"));
    db().execSQL(QStringLiteral("update walletshistory set hist_description = 'Send 1.00 to coins by 5 $'"));
    EXPECT_FALSE(historyInOtherCurrency(db()));
}
