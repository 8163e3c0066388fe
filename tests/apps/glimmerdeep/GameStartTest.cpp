// The real game program from its start: with no option it shows the start scene in the system's language
// (or the one --language names), --mode goes straight into a game after the same start-up, and a run that
// ends leaves the first-run counters in the database.
#include "GameProcess.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using game_test::ProgramEnd;
using game_test::ProgramStart;
using game_test::runProgram;

namespace {

// Each test starts the built game as a separate process and judges it from outside, by its exit
// code, its error text, the files it leaves and the picture it saves. Every test gets a fresh
// temporary folder, removed again afterwards. frameOf boils a run down to one number, so two runs
// can be compared without describing what a scene looks like. Its counter gives each run its own
// writable folder, so no run starts with files an earlier one saved.
class GameStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so the pattern must be a mutable string and
        // names the real folder only after the call.
        std::string pattern = (fs::temp_directory_path() / "glimmerdeep-start-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    // The last of 30 headless frames (a hash of its PNG bytes; 0 for none), of a run in a folder of its own.
    std::size_t frameOf(const std::vector<std::string>& options, const std::string& lang) {
        // Counts from 1: the first call in a test writes to run1, a name the database test relies
        // on.
        const std::string name = "run" + std::to_string(++m_runs);
        const fs::path frame = m_root / (name + ".png");
        ProgramStart start;
        start.args = {"--headless",
                      "--frames",
                      "30",
                      "--save-frame",
                      frame.string(),
                      "--writable",
                      (m_root / name).string()};
        start.args.insert(start.args.end(), options.begin(), options.end());
        // These three take precedence over LANG in the usual locale lookup, so they get no value
        // here and LANG alone decides.
        start.environment = {{"LANGUAGE", std::nullopt},
                             {"LC_ALL", std::nullopt},
                             {"LC_MESSAGES", std::nullopt},
                             {"LANG", lang}};
        const ProgramEnd end = runProgram(GAME_PATH, start, (m_root / name).string() + ".out", 30s);
        EXPECT_EQ(end.exitCode, 0) << end.errors;
        // A missing picture leaves the stream unreadable and the string empty, which becomes 0.
        std::ifstream in(frame, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return bytes.empty() ? 0 : std::hash<std::string>{}(bytes);
    }

    fs::path m_root;
    int m_runs = 0;
};

TEST_F(GameStartTest, TheStartSceneSpeaksTheSystemsLanguageUnlessTold) {
    // The two reference frames; the second sets LANG to the other language, so the option has to
    // win over it.
    const std::size_t zh = frameOf({"--language", "zh"}, "C");
    const std::size_t en = frameOf({"--language", "en"}, "zh_CN.UTF-8");
    // Two missing frames would both be 0 and compare equal below, so the references must exist
    // first.
    ASSERT_NE(zh, 0u);
    ASSERT_NE(en, 0u);
    EXPECT_NE(zh, en) << "the start scene's buttons carry words";
    EXPECT_EQ(frameOf({}, "zh_CN.UTF-8"), zh);
    EXPECT_EQ(frameOf({}, "zh_TW"), zh);
    EXPECT_EQ(frameOf({}, "de_DE.UTF-8"), en);
    EXPECT_EQ(frameOf({}, ""), en) << "no language set";
    // Same language as the reference, so differing words cannot explain the difference.
    EXPECT_NE(frameOf({"--mode", "2", "--language", "en"}, "C"), en) << "--mode opens a game";
}

TEST_F(GameStartTest, AFirstRunLeavesThreeOfEachPropAndNoGold) {
    frameOf({}, "C");
    sqlite3* db = nullptr;
    // Opened read-only, so a database the game did not create is an error here instead of a new
    // empty one.
    ASSERT_EQ(sqlite3_open_v2((m_root / "run1" / "glomzerDB").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* row = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db,
                           "select nElimitOne, nElimitRCol, nElimitCross, nElimitRerge, nGoldNumber from "
                           "prop_gold_table",
                           -1, &row, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(row), SQLITE_ROW);
    std::vector<int> values;
    for (int i = 0; i < 5; ++i) {
        values.push_back(sqlite3_column_int(row, i));
    }
    EXPECT_EQ(values, (std::vector<int>{3, 3, 3, 3, 0}));
    EXPECT_EQ(sqlite3_step(row), SQLITE_DONE) << "one row";
    sqlite3_finalize(row);
    sqlite3_close(db);
}

// A folder nothing may be written to (made immutable, so that even root cannot): the game still runs its
// start scene and says once that nothing will be kept.
TEST_F(GameStartTest, AFolderThatCannotBeWrittenLetsTheGameRunAndSaysSoOnce) {
    const fs::path folder = m_root / "locked";
    fs::create_directories(folder);
    if (std::system(("chattr +i " + folder.string() + " 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "this file system cannot make a folder immutable";
    }
    ProgramStart start;
    const fs::path frame = m_root / "locked.png";
    start.args = {"--headless",   "--frames",   "30",           "--save-frame",
                  frame.string(), "--writable", folder.string()};
    const ProgramEnd end = runProgram(GAME_PATH, start, (m_root / "locked.out").string(), 30s);
    // Lifted before any check, since the teardown cannot delete an immutable folder.
    [[maybe_unused]] const int undone = std::system(("chattr -i " + folder.string()).c_str());
    EXPECT_EQ(end.exitCode, 0) << end.errors;
    EXPECT_TRUE(fs::exists(frame));
    const std::string said = "nothing of this game will be kept";
    const auto first = end.errors.find(said);
    EXPECT_NE(first, std::string::npos) << end.errors;
    // Searches on from one character past the first match. With no match, npos + 1 wraps to 0 and
    // this finds nothing either, so only the check above fails.
    EXPECT_EQ(end.errors.find(said, first + 1), std::string::npos) << "once";
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(GameStartTest, ABadLanguageOrModeIsRefusedWithTheUsage) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--language", "fr"}, std::vector<std::string>{"--mode", "4"}}) {
        ProgramStart start;
        start.args = args;
        start.args.insert(start.args.end(), {"--headless", "--writable", (m_root / "bad").string()});
        const ProgramEnd end = runProgram(GAME_PATH, start, (m_root / "bad.out").string(), 30s);
        EXPECT_EQ(end.exitCode, 2) << args[0];
        // The error text must name the option, such as --mode, not just its bad value.
        EXPECT_NE(end.errors.find(args[0]), std::string::npos) << end.errors;
    }
}

} // namespace
