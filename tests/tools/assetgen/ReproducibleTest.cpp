// Running the generator again gives the same bytes, so a rebuild never changes the game's files.
#include "PictureFile.h"
#include "assetgen/AssetCatalog.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace glimmerdeep::assets::test {
namespace {

namespace fs = std::filesystem;

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Reproducible, SecondRunWritesTheSameBytes) {
    // The process id keeps simultaneous runs apart, and clearing the folder first removes what an
    // earlier run with the same id left behind.
    fs::path again = fs::temp_directory_path() / ("glimmerdeep-assets-" + std::to_string(getpid()));
    fs::remove_all(again);
    // The quotes keep paths with spaces whole in the shell.
    std::string command = std::string("'") + GLIMMERDEEP_ASSETGEN + "' '" + again.string() + "'";
    // A failed run ends the test here, before anything is compared against an incomplete folder.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const auto& stored : allStoredPaths()) {
        EXPECT_EQ(fileBytes(again / stored), fileBytes(fs::path(GLIMMERDEEP_RESOURCE_DIR) / stored))
            << stored;
    }
    fs::remove_all(again);
}

} // namespace
} // namespace glimmerdeep::assets::test
