/*
 * Exercises a store of keyed settings kept in a JSON file: round trips, type conversions, damaged
 * files, failing writes, use from two threads and the choice of folder. Most tests set values,
 * flush, and then open a second store on the same path, which stands in for a restarted game.
 * Values live in memory until flush writes them, so what a second store sees is what reached the
 * disk. Tests that capture log lines install a sink that refers to local variables and remove it
 * before those go out of scope. The tests on the process-wide objects put the writable path back
 * when they end.
 */
#include "engine/SettingsStore.hpp"

#include "TempDir.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Logger.hpp"

#include <cfloat>
#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace engine::test {
namespace {

class Settings : public ::testing::Test {
protected:
    // The name is appended without a separator, so the directory path has to end in a slash.
    std::string file() const { return m_dir.path() + "settings.json"; }
    TempDir m_dir;
};

TEST_F(Settings, ValuesSurviveARestart) {
    {
        SettingsStore store(file());
        EXPECT_FALSE(store.getBoolForKey("bFirstPlay", false));
        store.setBoolForKey("bFirstPlay", true);
        store.setBoolForKey("bMusic", false);
        store.setIntegerForKey("GameFlag", 123456);
        store.setFloatForKey("fPlayTime1", 12.345f);
        store.setFloatForKey("fPercentValue", 97.22222f);
        store.setStringForKey("GameUserName", "玩家一号");
        store.setStringForKey("user_lastShareDate", "");
        // The flush is explicit, so the test does not lean on anything the destructor might do.
        ASSERT_TRUE(store.flush());
    }
    SettingsStore again(file()); // a new process reads the same file
    EXPECT_TRUE(again.getBoolForKey("bFirstPlay", false));
    EXPECT_FALSE(again.getBoolForKey("bMusic", true));
    EXPECT_EQ(again.getIntegerForKey("GameFlag", 0), 123456);
    // Exact comparison is meant here: the text in the file must carry enough digits, and nine
    // significant ones are enough to identify a float.
    EXPECT_EQ(again.getFloatForKey("fPlayTime1", 0.f), 12.345f) << "floats come back bit for bit";
    EXPECT_EQ(again.getFloatForKey("fPercentValue", 0.f), 97.22222f);
    EXPECT_EQ(again.getStringForKey("GameUserName", "x"), "玩家一号");
    EXPECT_EQ(again.getStringForKey("user_lastShareDate", "x"), "");
    EXPECT_TRUE(again.hasKey("user_lastShareDate"));
}

// Numbers and booleans convert into one another: 3 reads as 3.0 and as true, and true reads as 1.
// Text and numbers do not, in either direction, so those reads give the caller's default.
TEST_F(Settings, MissingKeysAndMismatchedTypesGiveTheDefaultOrAConversion) {
    SettingsStore store(file());
    store.setIntegerForKey("n", 3);
    store.setStringForKey("s", "text");
    store.setBoolForKey("b", true);
    EXPECT_EQ(store.getIntegerForKey("absent", -1), -1);
    EXPECT_EQ(store.getFloatForKey("n", 0.f), 3.f);
    EXPECT_TRUE(store.getBoolForKey("n", false));
    EXPECT_EQ(store.getIntegerForKey("b", 0), 1);
    EXPECT_EQ(store.getIntegerForKey("s", 7), 7);
    EXPECT_EQ(store.getStringForKey("n", "dflt"), "dflt");
    store.deleteValueForKey("n");
    EXPECT_FALSE(store.hasKey("n"));
}

TEST_F(Settings, UnflushedChangesAreLostButTheFileStaysValid) {
    SettingsStore store(file());
    store.setIntegerForKey("kept", 1);
    ASSERT_TRUE(store.flush());
    store.setIntegerForKey("lost", 2);
    // Reloading throws away the values in memory and reads the file again, which still holds the
    // state of the last flush.
    store.reload(); // as if the process died here
    EXPECT_EQ(store.getIntegerForKey("kept", 0), 1);
    EXPECT_FALSE(store.hasKey("lost"));
}

TEST_F(Settings, ACorruptFileIsLoggedAndReadAsEmpty) {
    // Damage covers more than broken syntax: "[1, 2, 3]" is valid JSON, but its top level is not
    // an object and so has no keys.
    const std::string corrupt[] = {"{\"bMusic\": tru", "[1, 2, 3]", "", "\x01\x02garbage"};
    for (const std::string& content : corrupt) {
        m_dir.write("settings.json", content);
        std::vector<std::string> errors;
        // The sink must be in place before the store is built, since the file is read, and its
        // damage logged, from then on.
        Logger::setSink([&](LogLevel level, const std::string& line) {
            if (level >= LogLevel::Warning)
                errors.push_back(line);
        });
        SettingsStore store(file());
        EXPECT_TRUE(store.getBoolForKey("bMusic", true)) << content;
        EXPECT_EQ(store.getIntegerForKey("a", 5), 5);
        // Removed before the vector it refers to is destroyed at the end of this round.
        Logger::setSink({});
        if (!content.empty()) {
            EXPECT_FALSE(errors.empty()) << "a corrupt file is logged: " << content;
        }
        store.setBoolForKey("bMusic", false);
        ASSERT_TRUE(store.flush());
        SettingsStore fixed(file());
        EXPECT_FALSE(fixed.getBoolForKey("bMusic", true)) << "the next flush writes a good file";
        // The later flush replaces the settings file but must leave this copy alone. From the
        // second round on, a copy from the round before is already there and has to be replaced.
        EXPECT_EQ(m_dir.read("settings.json.corrupt"), content) << "the damaged file is kept aside";
    }
}

// What is kept of a damaged file: the plain top-level values read before the damage (and, past a value
// nested too deep, after it), never a number whose last digits the end of the file may have cut off.
TEST_F(Settings, ADamagedFileKeepsThePlainValuesThatCanStillBeRead) {
    // Builds balanced arrays: nested(3) is "[[[]]]".
    const auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    // In the first case a comma follows 42, so the number is known to be complete and is kept. In
    // the next two the text ends at 42 or at a space after it, and the number is dropped. The
    // object around the arrays adds a level: 63 arrays make 64 levels and still parse, while 65
    // make 66 and count as damage, yet the key after them is found.
    const struct {
        std::string content;
        bool setAside;
        std::string devId; // "" when it must be gone
        int gameFlag;      // -1 when it must be gone
    } cases[] = {
        {R"({"DevId": "abc", "GameFlag": 42, "bMusic": tr)", true, "abc", 42},
        {R"({"DevId": "abc", "GameFlag": 42)", true, "abc", -1},
        {R"({"DevId": "abc", "GameFlag": 42 )", true, "abc", -1},
        {R"({"DevId": "ab)", true, "", -1},
        {R"({"GameFlag": 42, "x": )" + nested(65) + R"(, "DevId": "abc"})", true, "abc", 42},
        {R"({"GameFlag": 42, "x": )" + nested(63) + R"(, "DevId": "abc"})", false, "abc", 42},
        {R"([{"DevId": "abc"}])", true, "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.substr(0, 60));
        // A copy left by an earlier case would otherwise satisfy the check below, and the case
        // that expects none would fail.
        std::filesystem::remove(file() + ".corrupt");
        m_dir.write("settings.json", c.content);
        SettingsStore store(file());
        EXPECT_EQ(store.getStringForKey("DevId"), c.devId);
        EXPECT_EQ(store.getIntegerForKey("GameFlag", -1), c.gameFlag);
        EXPECT_EQ(std::filesystem::exists(file() + ".corrupt"), c.setAside);
        if (c.setAside) {
            // Written at once, so a game stopped before its next save still finds them.
            SettingsStore restarted(file());
            EXPECT_EQ(restarted.getStringForKey("DevId"), c.devId);
            EXPECT_EQ(restarted.getIntegerForKey("GameFlag", -1), c.gameFlag);
        }
    }
}

// In C++ converting a double to an int or float that cannot hold it is undefined, so the store has
// to clamp before it converts. Values within range lose only their fraction: 12.7 reads as 12.
TEST_F(Settings, ANumberBeyondTheIntOrFloatRangeSaturates) {
    m_dir.write("settings.json", R"({"big": 1e300, "small": -1e300, "fine": 12.7})");
    SettingsStore store(file());
    EXPECT_EQ(store.getIntegerForKey("big"), INT_MAX);
    EXPECT_EQ(store.getIntegerForKey("small"), INT_MIN);
    EXPECT_EQ(store.getIntegerForKey("fine"), 12);
    EXPECT_EQ(store.getFloatForKey("big"), FLT_MAX);
    // The lower bound is -FLT_MAX, as FLT_MIN is the smallest positive normal float.
    EXPECT_EQ(store.getFloatForKey("small"), -FLT_MAX);
    EXPECT_FLOAT_EQ(store.getFloatForKey("fine"), 12.7f);
}

TEST_F(Settings, ValuesOfOtherKindsAreKeptThroughAFlush) {
    m_dir.write("settings.json", "{\"a\": {\"nested\": [1, 2]}, \"bMusic\": true}");
    SettingsStore store(file());
    // The getter falls back to the default for an object, yet the key still counts as present.
    EXPECT_EQ(store.getIntegerForKey("a", 5), 5) << "not a value the store offers";
    EXPECT_TRUE(store.hasKey("a"));
    store.setBoolForKey("bMusic", false);
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(std::filesystem::exists(m_dir.path() + "settings.json.corrupt"));
    // A second store reads what the first one wrote and flushes again, so the nested value has to
    // survive two rounds of reading and writing.
    SettingsStore again(file());
    again.setIntegerForKey("b", 1);
    ASSERT_TRUE(again.flush());
    EXPECT_NE(m_dir.read("settings.json").find("\"nested\""), std::string::npos);
    EXPECT_FALSE(SettingsStore(file()).getBoolForKey("bMusic", true));
}

TEST_F(Settings, FlushGoesThroughATemporaryFileAndLeavesNoneBehind) {
    SettingsStore store(file());
    store.setIntegerForKey("a", 1);
    ASSERT_TRUE(store.flush());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
        names.push_back(entry.path().filename().string());
    // The whole folder is compared, so a leftover fails the test whatever its name.
    EXPECT_EQ(names, std::vector<std::string>{"settings.json"});
}

TEST_F(Settings, FlushIntoAnUnwritablePlaceFailsAndKeepsTheValues) {
    // A plain file in the place of a folder blocks the write even for a root user, whom permission
    // bits would not stop.
    m_dir.write("blocker", "a file where a directory is needed");
    SettingsStore store(m_dir.path() + "blocker/settings.json");
    store.setIntegerForKey("a", 1);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getIntegerForKey("a", 0), 1);
}

// The folder becomes unwritable during the run (here a plain file comes to stand where it must be): the
// outage is told in one line however many flushes fail, the values set meanwhile are written by the first
// flush that works, which says so once, and a later outage is told again.
TEST_F(Settings, AnOutageIsLoggedOnceAndItsValuesAreWrittenWhenWritesWorkAgain) {
    const std::string folder = m_dir.path() + "blocked";
    SettingsStore store(folder + "/settings.json");
    store.setIntegerForKey("GameFlag", -1);
    ASSERT_TRUE(store.flush());
    // The sink is installed after the first good flush, so the counts below cover only what
    // happens from the outage on.
    std::vector<std::pair<LogLevel, std::string>> lines;
    Logger::setSink([&](LogLevel level, const std::string& line) {
        // Lines below Info are ignored, so extra debug output does not upset the counts.
        if (level >= LogLevel::Info)
            lines.emplace_back(level, line);
    });
    const auto block = [&] {
        // The folder goes first, with the file in it, because a plain file cannot take the name of
        // an existing folder.
        std::filesystem::remove_all(folder);
        m_dir.write("blocked", "a file where the folder must be");
    };
    block();
    for (int i = 0; i < 5; ++i) {
        store.setIntegerForKey("GameFlag", i);
        EXPECT_FALSE(store.flush());
    }
    ASSERT_EQ(lines.size(), 1u) << "one line for the whole outage";
    EXPECT_EQ(lines[0].first, LogLevel::Error);
    EXPECT_NE(lines[0].second.find(folder + "/settings.json"), std::string::npos) << lines[0].second;
    EXPECT_NE(lines[0].second.find("cannot create the folder"), std::string::npos) << "with its reason";

    // Only the blocking file is removed. The folder is still absent, so the next flush has to
    // create it again.
    std::filesystem::remove(folder);
    ASSERT_TRUE(store.flush());
    ASSERT_TRUE(store.flush());
    ASSERT_EQ(lines.size(), 2u) << "the end of the outage is told once";
    EXPECT_EQ(lines[1].first, LogLevel::Info);
    EXPECT_NE(lines[1].second.find("work again"), std::string::npos) << lines[1].second;
    // The loop last set 4, while -1 is both the value from before the outage and the default, so
    // either an old or a lost file would show.
    EXPECT_EQ(SettingsStore(folder + "/settings.json").getIntegerForKey("GameFlag", -1), 4)
        << "nothing set during the outage is lost";

    block();
    // No value was set since the last good flush, yet this one must fail too: flush may not report
    // success merely because nothing changed.
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.flush());
    Logger::setSink({});
    ASSERT_EQ(lines.size(), 3u) << "a new outage is told again";
    EXPECT_EQ(lines[2].first, LogLevel::Error);
}

TEST_F(Settings, WritesFromAnotherThreadAreSafe) {
    SettingsStore store(file());
    std::thread worker([&] {
        // The two keys are written by separate calls, so a reader may see the new number beside
        // the old name.
        for (int i = 0; i < 500; ++i) {
            store.setIntegerForKey("GameFlag", i);
            store.setStringForKey("GameUserName", "name" + std::to_string(i));
        }
        EXPECT_TRUE(store.flush());
    });
    // What these reads return depends on timing, so it is not checked; they are here to overlap
    // with the writes.
    for (int i = 0; i < 500; ++i)
        store.getIntegerForKey("GameFlag", 0);
    // After the join the worker has finished its last round, i = 499, and its flush, so both
    // memory and file are settled.
    worker.join();
    EXPECT_EQ(store.getIntegerForKey("GameFlag", 0), 499);
    SettingsStore again(file());
    EXPECT_EQ(again.getStringForKey("GameUserName"), "name499");
}

TEST_F(Settings, TheProcessStoreLivesInTheWritableDirectory) {
    FileUtils::getInstance().setWritablePath(m_dir.path() + "data");
    // The setter accepts a folder without a trailing slash and the getter supplies it, so a file
    // name can be appended directly.
    EXPECT_EQ(FileUtils::getInstance().getWritablePath(), m_dir.path() + "data/");
    SettingsStore& store = SettingsStore::getInstance();
    store.setFilePath("");
    store.setBoolForKey("bModify", true);
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(std::filesystem::exists(m_dir.path() + "data/settings.json"));
    store.setFilePath("");
    // The object is shared by the whole process, so later tests would otherwise inherit this
    // folder.
    FileUtils::getInstance().reset();
}

// The sources are added from weakest to strongest, and the earlier ones stay set, so each check
// shows the new one winning: XDG_DATA_HOME, then the program's own variable, then the setter.
TEST(WritablePath, EnvironmentAndSetterOverrideTheXdgDefault) {
    TempDir dir;
    FileUtils& files = FileUtils::getInstance();
    files.reset();
    ::setenv("XDG_DATA_HOME", (dir.path() + "xdg").c_str(), 1);
    ::unsetenv("GLIMMERDEEP_WRITABLE_DIR");
    EXPECT_EQ(files.getWritablePath(), dir.path() + "xdg/glimmerdeep/");
    // Nothing in the test creates this folder, so asking for the path must have done it.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "xdg/glimmerdeep"));
    ::setenv("GLIMMERDEEP_WRITABLE_DIR", (dir.path() + "env").c_str(), 1);
    // There is no reset between the two reads, so the answer must follow the environment and not a
    // remembered default.
    EXPECT_EQ(files.getWritablePath(), dir.path() + "env/");
    files.setWritablePath(dir.path() + "cli");
    EXPECT_EQ(files.getWritablePath(), dir.path() + "cli/");
    ::unsetenv("GLIMMERDEEP_WRITABLE_DIR");
    ::unsetenv("XDG_DATA_HOME");
    // The setter's value outlives the variables, so it has to be dropped separately.
    files.reset();
}

} // namespace
} // namespace engine::test
