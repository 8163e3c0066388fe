// The local best-score store inside a real play scene: entering a mode creates its table and takes
// its stored best; a new best from play is stored for the next game.
#include "PersistFixture.h"
#include "SimSession.h"
#include "persistence/FigureManager.h"
#include "persistence/GlobalCounters.h"
#include "persistence/Sqlite3DB.h"
#include "play/PlayUI.h"

namespace {

class PlaySceneStoreTest : public PersistFixture {};

TEST_F(PlaySceneStoreTest, EnteringAModeTakesItsStoredBest) {
    SimSession session(m_dir);
    FigureManager::getInstance()->setBestValueSender([](_best_value&) {});
    ASSERT_TRUE(Sqlite3DB::initDB("glomzerDB"));
    ASSERT_TRUE(session.start(1, 7));
    EXPECT_TRUE(Sqlite3DB::isTableExist("deadrock_table"));
    EXPECT_EQ(g_nMaxScore, 0);

    g_nMaxScore = 2500;
    ASSERT_NE(session.layer(), nullptr);
    EXPECT_TRUE(session.layer()->writeHigherScoreToDB());

    ASSERT_TRUE(restart());
    ASSERT_TRUE(session.start(1, 7));
    EXPECT_EQ(g_nMaxScore, 2500);
    ASSERT_TRUE(session.start(3, 7));
    EXPECT_EQ(g_nMaxScore, 0) << "Against Time has a best of its own";
    FigureManager::getInstance()->setBestValueSender({});
}

} // namespace
