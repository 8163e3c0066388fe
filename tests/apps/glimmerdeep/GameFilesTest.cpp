// The real game, and the scenario runner, against what an unlucky or hostile player's folder can hold: a
// second copy of the game, files replaced by folders, FIFOs or absurd contents, leftovers of cut-short
// saves, no home folder at all. Each case starts the real program and looks at the real files afterwards.
#include "GameProcess.h"
#include "PictureFiles.hpp"
#include "XvfbDisplay.hpp"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zlib.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using game_test::ProgramEnd;
using game_test::ProgramStart;
using game_test::RunningProgram;
using game_test::runProgram;

namespace {

class GameFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "glimmerdeep-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_dir = m_root / "writable";
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    std::string file(const std::string& name) const { return (m_dir / name).string(); }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The desktop game without a window for `frames` frames (0: until stopped) on the test's folder.
    ProgramStart game(int frames) const {
        ProgramStart start;
        start.args = {"--headless", "--frames",   std::to_string(frames), "--mode",
                      "1",          "--writable", m_dir.string()};
        return start;
    }
    ProgramEnd runGame(const ProgramStart& start) {
        return runProgram(GAME_PATH, start, (m_root / ("game-" + std::to_string(++m_runs))).string(), 30s);
    }
    ProgramEnd runSim(const std::string& scenario, const std::vector<std::string>& options) {
        ProgramStart start;
        start.args = options;
        start.args.insert(start.args.end(), {"--writable", m_dir.string(), "-"});
        start.input = scenario;
        return runProgram(SIM_PATH, start, (m_root / ("sim-" + std::to_string(++m_runs))).string(), 30s);
    }

    // A database as the game leaves it, with the player's gold and hammers set by hand.
    void prepareDatabase(int gold, int hammers) {
        ASSERT_EQ(runGame(game(1)).exitCode, 0);
        ASSERT_TRUE(execute("update prop_gold_table set nGoldNumber = " + std::to_string(gold) +
                            ", nElimitOne = " + std::to_string(hammers)));
    }
    bool execute(const std::string& sql) const {
        sqlite3* db = nullptr;
        const bool ok = sqlite3_open(file("glomzerDB").c_str(), &db) == SQLITE_OK &&
                        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return ok;
    }
    long long storedInteger(const std::string& column) const {
        sqlite3* db = nullptr;
        sqlite3_stmt* statement = nullptr;
        long long value = -1;
        const std::string sql = "select " + column + " from prop_gold_table";
        if (sqlite3_open(file("glomzerDB").c_str(), &db) == SQLITE_OK &&
            sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return value;
    }

    fs::path m_root;
    fs::path m_dir;
    int m_runs = 0;
};

std::string describe(const ProgramEnd& end) {
    return "exit " + std::to_string(end.exitCode) + ", signal " + std::to_string(end.signal) +
           (end.timedOut ? ", killed after the deadline" : "") + "\nstderr:\n" + end.errors.substr(0, 4000);
}

} // namespace

// A second copy on the same folder would read the counters the first one holds and write its own over
// them; it must say so and end before it touches anything, while the first plays on.
TEST_F(GameFilesTest, ASecondCopyOnTheSameFolderSaysSoAndEnds) {
    prepareDatabase(500, 7);
    RunningProgram first(GAME_PATH, game(0), (m_root / "first").string());
    const std::string pid = std::to_string(first.pid());
    ASSERT_TRUE(game_test::waitUntil([&] { return read("glimmerdeep.lock") == pid + "\n"; }, 20s))
        << "the first copy never took the folder";

    const ProgramEnd second = runGame(game(1));
    EXPECT_EQ(second.exitCode, 1) << describe(second);
    EXPECT_NE(second.errors.find("already running (process " + pid + ")"), std::string::npos)
        << second.errors;
    EXPECT_NE(second.errors.find(m_dir.string()), std::string::npos) << "the message names the folder";

    const ProgramEnd firstEnd = first.stop(SIGTERM, 20s);
    EXPECT_EQ(firstEnd.exitCode, 0) << describe(firstEnd);
    EXPECT_EQ(storedInteger("nGoldNumber"), 500);
    EXPECT_EQ(storedInteger("nElimitOne"), 7);

    // The lock goes with its owner: the next start is not kept out by the file left behind.
    EXPECT_EQ(runGame(game(1)).exitCode, 0);
}

namespace {

// The first top-level window of that name on the display, as "WxH+X+Y" (xwininfo's form), or "".
std::string windowGeometry(const std::string& display, const std::string& name) {
    const std::string command = "DISPLAY=" + display + " xwininfo -root -tree 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {};
    std::string found;
    char line[1024];
    while (found.empty() && std::fgets(line, sizeof line, pipe) != nullptr) {
        const std::string text = line;
        const auto at = text.find("\"" + name + "\":");
        if (at == std::string::npos)
            continue;
        std::istringstream rest(text.substr(text.find(')', at) + 1));
        rest >> found;
    }
    ::pclose(pipe);
    return found;
}

} // namespace

// The same second copy, started with a window: the player gets a message box to read and dismiss, not only
// a line on a terminal that a game started from a menu does not have.
TEST_F(GameFilesTest, ASecondCopyWithAWindowShowsAMessageBox) {
    if (std::system("command -v xdotool >/dev/null && command -v xwininfo >/dev/null") != 0)
        GTEST_SKIP() << "needs xdotool and xwininfo";
    XvfbDisplay x;
    if (!x.available())
        GTEST_SKIP() << "needs Xvfb";
    RunningProgram first(GAME_PATH, game(0), (m_root / "first").string());
    ASSERT_TRUE(game_test::waitUntil([&] { return !read("glimmerdeep.lock").empty(); }, 20s));
    ProgramStart windowed;
    windowed.args = {"--mode", "1", "--writable", m_dir.string()};
    windowed.environment = {{"DISPLAY", x.display()}, {"SDL_AUDIODRIVER", "dummy"}};
    RunningProgram second(GAME_PATH, windowed, (m_root / "second").string());

    std::string geometry;
    EXPECT_TRUE(game_test::waitUntil(
        [&] { return !(geometry = windowGeometry(x.display(), "Glimmerdeep")).empty(); }, 20s))
        << "no message box appeared; the second copy wrote:\n"
        << second.errorsSoFar();
    ASSERT_EQ(::waitpid(second.pid(), nullptr, WNOHANG), 0)
        << "the box holds the second copy until it is read";

    // Return on the box, as the player's press of its button, lets the second copy end. The box is looked
    // up again before each try: it may open somewhere and then be moved, and with no window manager the
    // key goes to whatever lies under the pointer.
    EXPECT_TRUE(game_test::waitUntil(
        [&] {
            unsigned width = 0, height = 0;
            int left = 0, top = 0;
            geometry = windowGeometry(x.display(), "Glimmerdeep");
            if (std::sscanf(geometry.c_str(), "%ux%u%d%d", &width, &height, &left, &top) != 4)
                return geometry.empty();
            const std::string press = "DISPLAY=" + x.display() + " xdotool mousemove " +
                                      std::to_string(std::max(0, left + static_cast<int>(width) / 2)) + " " +
                                      std::to_string(std::max(0, top + static_cast<int>(height) / 2)) +
                                      " key Return";
            // xdotool's own result is no verdict: without a window manager it may complain and still press.
            [[maybe_unused]] const int pressed = std::system(press.c_str());
            return windowGeometry(x.display(), "Glimmerdeep").empty();
        },
        20s))
        << "the box stayed at " << geometry;
    const ProgramEnd secondEnd = second.wait(20s);
    EXPECT_EQ(secondEnd.exitCode, 1) << describe(secondEnd);
    EXPECT_NE(secondEnd.errors.find("already running"), std::string::npos);
    EXPECT_EQ(first.stop(SIGTERM, 20s).exitCode, 0);
}

// While another program holds the database, the game says the database is locked, and the counters it
// could not read are not written over the player's real ones at exit.
TEST_F(GameFilesTest, ALockedDatabaseIsReportedAsLockedAndKeepsTheCounters) {
    prepareDatabase(500, 7);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file("glomzerDB").c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const ProgramEnd end = runGame(game(5));
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    EXPECT_EQ(end.exitCode, 0) << describe(end);
    EXPECT_NE(end.errors.find("database is locked"), std::string::npos) << end.errors;
    EXPECT_EQ(end.errors.find("not a sound database"), std::string::npos) << end.errors;
    EXPECT_EQ(storedInteger("nGoldNumber"), 500);
    EXPECT_EQ(storedInteger("nElimitOne"), 7);
}

// A settings file that cannot be used is set aside, the game starts every time, and what identifies the
// player online survives when it can still be read.
TEST_F(GameFilesTest, ASettingsFileInTheWayIsSetAsideAndTheGameStarts) {
    const std::string identity = R"({"DevId": "d3v1ce", "GameFlag": 4242, )";
    const struct {
        const char* name;
        std::function<void(const std::string& path)> make;
        bool identityKept;
    } cases[] = {
        {"a folder", [](const std::string& path) { fs::create_directory(path); }, false},
        {"a FIFO", [](const std::string& path) { ::mkfifo(path.c_str(), 0644); }, false},
        {"nested 100,000 levels deep",
         [&](const std::string& path) {
             std::ofstream(path) << identity << R"("deep": )" << std::string(100000, '[')
                                 << std::string(100000, ']') << "}";
         },
         true},
        {"cut short", [&](const std::string& path) { std::ofstream(path) << identity << R"("bMusic": tr)"; },
         true},
        {"not an object", [](const std::string& path) { std::ofstream(path) << "[1, 2, 3]"; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file("settings.json"));
        fs::remove_all(file("settings.json.corrupt"));
        c.make(file("settings.json"));
        for (int start = 0; start < 2; ++start) {
            const ProgramEnd end = runGame(game(3));
            ASSERT_EQ(end.exitCode, 0) << "start " << start << ": " << describe(end);
        }
        EXPECT_TRUE(fs::exists(fs::symlink_status(file("settings.json.corrupt"))))
            << "kept for a person to rescue";
        ASSERT_TRUE(fs::is_regular_file(file("settings.json")));
        const nlohmann::json settings = nlohmann::json::parse(read("settings.json"), nullptr, false);
        ASSERT_TRUE(settings.is_object()) << read("settings.json");
        EXPECT_EQ(settings.value("bFirstPlay", false), true) << "the game wrote its settings again";
        if (c.identityKept) {
            EXPECT_EQ(settings.value("DevId", std::string()), "d3v1ce");
            EXPECT_EQ(settings.value("GameFlag", 0), 4242);
        }
    }
}

// The database and the saved games get the same care: a FIFO or folder in their place neither hangs nor
// stops the game, and is left as it is.
TEST_F(GameFilesTest, ADatabaseOrSavedGameInTheWayNeitherHangsNorStopsTheGame) {
    const struct {
        const char* name;
        std::function<void(const std::string& path)> make;
    } kinds[] = {
        {"FIFO", [](const std::string& path) { ::mkfifo(path.c_str(), 0644); }},
        {"folder", [](const std::string& path) { fs::create_directory(path); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        kind.make(file("glomzerDB"));
        const ProgramEnd game1 = runGame(game(3));
        EXPECT_EQ(game1.exitCode, 0) << describe(game1);
        EXPECT_NE(game1.errors.find("not a regular file"), std::string::npos) << game1.errors;

        kind.make(file("deadrockinfo.txt"));
        const ProgramEnd sim = runSim("mode 1\nseed 3\ncontinue\nprint\n", {});
        EXPECT_EQ(sim.exitCode, 0) << describe(sim);
        EXPECT_NE(sim.output.find("score 0 best 0"), std::string::npos) << "a new game instead";
        EXPECT_NE(sim.errors.find("not a regular file"), std::string::npos) << sim.errors;
        EXPECT_FALSE(fs::is_regular_file(file("deadrockinfo.txt"))) << "left as it was";
    }
}

// Saves cut short leave "<name>.tmp.<pid>" behind; the next start clears those, and only those.
TEST_F(GameFilesTest, LeftoversOfCutShortSavesAreRemovedAtStart) {
    write("settings.json.tmp.999999", "{");
    write("deadrockinfo.txt.tmp.12", "1");
    write("notes.tmp.txt", "the player's");
    write("glomzerDB.tmp.x1", "not a number");
    fs::create_directory(file("photos.tmp.5"));
    fs::create_symlink(file("notes.tmp.txt"), file("link.tmp.7"));

    const ProgramEnd end = runGame(game(3));
    ASSERT_EQ(end.exitCode, 0) << describe(end);
    EXPECT_FALSE(fs::exists(file("settings.json.tmp.999999")));
    EXPECT_FALSE(fs::exists(file("deadrockinfo.txt.tmp.12")));
    for (const char* kept : {"notes.tmp.txt", "glomzerDB.tmp.x1", "photos.tmp.5", "link.tmp.7"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(file(kept)))) << kept;
}

// With no home folder the game and the servers do not drop their files into wherever they were started.
TEST_F(GameFilesTest, WithoutAHomeFolderNothingIsWrittenToTheWorkingDirectory) {
    const fs::path here = m_root / "started-here";
    fs::create_directories(here);
    const struct {
        const char* name;
        const char* binary;
        std::vector<std::string> args;
        const char* advice;
    } programs[] = {
        {"game", GAME_PATH, {"--headless", "--frames", "3"}, "--writable DIR"},
        {"ranking server", RANKD_PATH, {"--listen", "127.0.0.1:0"}, "--db PATH"},
        {"recommendation service",
         RECOMMENDD_PATH,
         {"--listen", "127.0.0.1:0", "--http-listen", "127.0.0.1:0"},
         "--db PATH"},
    };
    for (const auto& program : programs) {
        SCOPED_TRACE(program.name);
        ProgramStart start;
        start.args = program.args;
        start.workingDirectory = here.string();
        start.environment = {{"HOME", std::nullopt},
                             {"XDG_DATA_HOME", std::nullopt},
                             {"GLIMMERDEEP_WRITABLE_DIR", std::nullopt},
                             {"GLIMMERDEEP_RANKD_DB", std::nullopt},
                             {"GLIMMERDEEP_RECOMMENDD_DB", std::nullopt}};
        const ProgramEnd end = runProgram(program.binary, start, (m_root / program.name).string(), 20s);
        EXPECT_EQ(end.exitCode, 2) << describe(end);
        EXPECT_NE(end.errors.find("neither HOME nor XDG_DATA_HOME"), std::string::npos) << end.errors;
        EXPECT_NE(end.errors.find(program.advice), std::string::npos) << end.errors;
        EXPECT_TRUE(fs::is_empty(here)) << "something was written where the program was started";
    }
    // A folder given on the command line is all the game needs.
    ProgramStart given = game(3);
    given.environment = {{"HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}};
    EXPECT_EQ(runGame(given).exitCode, 0);
}

// A save is not done until the rename is on disk: after renaming the new file into place the game syncs
// the folder, so a power cut after "saved" cannot bring the old file back.
TEST_F(GameFilesTest, ASaveSyncsItsFolderAfterTheRename) {
    ProgramStart start = game(3);
    const std::string log = (m_root / "sync.log").string();
    start.environment = {{"LD_PRELOAD", SYNC_PROBE_PATH},
                         {"GLIMMERDEEP_SYNC_PROBE_LOG", log},
                         {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"}};
    const ProgramEnd end = runGame(start);
    ASSERT_EQ(end.exitCode, 0) << describe(end);

    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const std::string target = fs::weakly_canonical(file("settings.json")).string();
    const std::string folder = fs::weakly_canonical(m_dir).string();
    bool renamed = false;
    bool synced = false;
    for (const std::string& line : lines) {
        if (line.rfind("rename ", 0) == 0 && line.size() > target.size() &&
            line.compare(line.size() - target.size(), target.size(), target) == 0)
            renamed = true;
        else if (renamed && line == "fsync folder " + folder)
            synced = true;
    }
    EXPECT_TRUE(renamed) << "the settings were saved";
    EXPECT_TRUE(synced) << "no fsync of " << folder << " after the rename; the probe saw:\n"
                        << [&] {
                               std::string all;
                               for (const std::string& line : lines)
                                   all += line + "\n";
                               return all;
                           }();
}

namespace {

// A tiny picture that claims to be 20000 x 20000: a real 8 x 8 file with the size in its header changed.
std::string pictureClaimingHugeSize(const fs::path& scratch, bool jpeg) {
    const std::string path = (scratch / (jpeg ? "small.jpg" : "small.png")).string();
    if (jpeg)
        engine::test::writeTestJpeg(path, 8, 8, 90);
    else
        engine::test::writeTestPng(path, 8, 8);
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto putBigEndian = [&](std::size_t at, unsigned value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + static_cast<std::size_t>(i)] =
                static_cast<char>((value >> (8 * (size - 1 - i))) & 0xff);
    };
    if (jpeg) {
        // The frame header (FF C0) holds the height, then the width, two bytes each.
        const std::size_t frame = bytes.find("\xff\xc0");
        putBigEndian(frame + 5, 20000, 2);
        putBigEndian(frame + 7, 20000, 2);
    } else {
        // IHDR follows the 8-byte signature and its length: width and height at 16 and 20, its CRC at 29.
        putBigEndian(16, 20000, 4);
        putBigEndian(20, 20000, 4);
        const auto* header = reinterpret_cast<const Bytef*>(bytes.data() + 12);
        putBigEndian(29, static_cast<unsigned>(crc32(0, header, 17)), 4);
    }
    return bytes;
}

} // namespace

// Such a picture in place of a piece or a background is refused from its header, before any memory is
// taken for its pixels, and the game plays on with the placeholder, exactly as without the picture.
TEST_F(GameFilesTest, APictureClaimingAHugeSizeIsRefusedBeforeAllocating) {
    const fs::path bombs = m_root / "bombs";
    const fs::path empty = m_root / "empty";
    fs::create_directories(bombs / "playui/jewel");
    fs::create_directories(bombs / "exploreearth");
    fs::create_directories(empty);
    std::ofstream(bombs / "playui/jewel/1.png", std::ios::binary) << pictureClaimingHugeSize(m_root, false);
    std::ofstream(bombs / "exploreearth/bk.jpg", std::ios::binary) << pictureClaimingHugeSize(m_root, true);
    ASSERT_LT(fs::file_size(bombs / "playui/jewel/1.png"), 200u);

    const std::string scenario = "mode 1\nseed 4\nstart\nswap 10 18\nprint\nmode 2\nseed 4\nstart\nprint\n";
    ProgramStart limited;
    limited.args = {"--resources", bombs.string(), "--writable", m_dir.string(), "-"};
    limited.input = scenario;
#ifndef GLIMMERDEEP_TEST_SANITIZED
    // Far below the 1.6 GB the pixels would take; the sanitizers' shadow memory cannot live under a limit.
    limited.memoryLimit = 1ull << 30;
#endif
    const ProgramEnd withBombs = runProgram(SIM_PATH, limited, (m_root / "bombs.out").string(), 30s);
    ASSERT_EQ(withBombs.exitCode, 0) << describe(withBombs);
    EXPECT_NE(withBombs.errors.find("larger than the"), std::string::npos) << withBombs.errors;

    fs::remove_all(m_dir);
    const ProgramEnd without = runSim(scenario, {"--resources", empty.string()});
    ASSERT_EQ(without.exitCode, 0) << describe(without);
    EXPECT_EQ(withBombs.output, without.output);
}
