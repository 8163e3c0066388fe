// Whole-file saves: what stands where the save or its temporary file goes, and what is left afterwards.
#include "TempDir.hpp"
#include "engine/FileUtils.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// Gives bare file names in sorted order, because a directory iterator promises no order and the
// result is compared with a fixed list.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each case readies the folder for a save of "save.txt" into "games/", which holds an older "save.txt"
// unless the case removes the folder.
TEST(AtomicWrite, ASaveReplacesTheFileWhateverWasLeftInTheWayOfItsTemporaryFile) {
    struct Case {
        const char* what;
        // Gets the name the temporary file will have, so a case can put something in exactly that
        // place before the save.
        std::function<void(const TempDir&, const std::string& temp)> ready;
    };
    const Case cases[] = {
        {"nothing", [](const TempDir&, const std::string&) {}},
        {"a missing folder",
         [](const TempDir& dir, const std::string&) { fs::remove_all(dir.path() + "games"); }},
        {"a leftover of a process with our number",
         [](const TempDir& dir, const std::string& temp) { dir.write("games/" + temp, "half a sa"); }},
        {"a link to another file",
         [](const TempDir& dir, const std::string& temp) {
             // The target lies outside "games/", so it does not disturb the listing of that
             // folder, and its text shows whether the save wrote through the link.
             dir.write("other.txt", "not the game's");
             fs::create_symlink(dir.path() + "other.txt", dir.path() + "games/" + temp);
         }},
        {"a FIFO",
         [](const TempDir& dir, const std::string& temp) {
             // Opening a FIFO for writing normally waits for a reader, so a save that simply
             // opened it would hang here.
             ASSERT_EQ(::mkfifo((dir.path() + "games/" + temp).c_str(), 0644), 0);
         }},
    };
    // The temporary name ends in the process number; it must match the one writeFileAtomically
    // builds, or the obstacles would stand in the wrong place and test nothing.
    const std::string temp = "save.txt.tmp." + std::to_string(::getpid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("games/save.txt", "the older game");
        c.ready(dir, temp);
        ASSERT_TRUE(FileUtils::writeFileAtomically(dir.path() + "games/save.txt", "the new game"));
        EXPECT_EQ(dir.read("games/save.txt"), "the new game");
        EXPECT_EQ(namesIn(dir.path() + "games"), std::vector<std::string>{"save.txt"})
            << "no temporary file left";
        // Only the link case makes this file.
        if (fs::exists(dir.path() + "other.txt")) {
            EXPECT_EQ(dir.read("other.txt"), "not the game's") << "a link is never written through";
        }
    }
}

TEST(AtomicWrite, ASaveThatCannotBeMadeFailsAndKeepsTheOlderFile) {
    const std::string temp = "save.txt.tmp." + std::to_string(::getpid());
    {
        SCOPED_TRACE("a folder where the temporary file goes");
        TempDir dir;
        dir.write("games/save.txt", "the older game");
        // A folder cannot be opened as a file to write to, so the save has to report failure and
        // leave the older text as it was.
        fs::create_directory(dir.path() + "games/" + temp);
        EXPECT_FALSE(FileUtils::writeFileAtomically(dir.path() + "games/save.txt", "the new game"));
        EXPECT_EQ(dir.read("games/save.txt"), "the older game");
    }
    {
        SCOPED_TRACE("a file where the folder must be");
        TempDir dir;
        // Here "games" is itself a plain file, so no folder of that name can be made; the save
        // must fail without removing or changing it.
        dir.write("games", "a file");
        EXPECT_FALSE(FileUtils::writeFileAtomically(dir.path() + "games/save.txt", "the new game"));
        EXPECT_EQ(dir.read("games"), "a file");
    }
}

} // namespace
} // namespace engine::test
