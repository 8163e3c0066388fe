// The generated resource folder: every file of the manifest is there, in the format its extension says, at
// the size the manifest gives, and nothing else is.
#include "PictureFile.h"
#include "assetgen/AssetCatalog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace glimmerdeep::assets::test {
namespace {

namespace fs = std::filesystem;

// The size check comes first because the unsigned subtraction would wrap for a text shorter than
// the tail. For "a/b.jpg" and ".jpg" the comparison starts at 7 - 4 = 3.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sizes are compared with EXPECT, so one run reports many wrong ones; a missing or unreadable file
// stops the test, as nothing after it could be measured.
TEST(GeneratedFiles, EveryPictureHasItsFormatAndSize) {
    for (const auto& file : pictureFiles()) {
        for (const auto& stored : storedPaths(file)) {
            std::string path = resourcePath(stored);
            ASSERT_TRUE(fs::exists(path)) << stored;
            // JPEG has no alpha channel, so these files skip the blank check below.
            if (endsWith(stored, ".jpg")) {
                auto size = readJpegSize(path);
                ASSERT_TRUE(size.has_value()) << stored << " is not a JPEG";
                EXPECT_EQ(size->width, file.entry->width) << stored;
                EXPECT_EQ(size->height, file.entry->height) << stored;
                continue;
            }
            Picture picture(path);
            ASSERT_TRUE(picture.ok()) << stored << " is not a PNG";
            EXPECT_EQ(picture.width(), file.entry->width) << stored;
            EXPECT_EQ(picture.height(), file.entry->height) << stored;
            // nothing is drawn invisible
            int strongest = 0;
            for (int y = 0; y < picture.height(); y += 1) {
                for (int x = 0; x < picture.width(); x += 1) {
                    strongest = std::max(strongest, picture.alpha(x, y));
                }
            }
            // One pixel with alpha 61 or more is enough to pass, so this catches fully or nearly
            // transparent pictures, not faint parts of one.
            EXPECT_GT(strongest, 60) << stored << " is blank";
        }
    }
}

// Checks presence only; the sound data is not opened.
TEST(GeneratedFiles, EverySoundIsThere) {
    for (const auto& sound : soundFiles()) {
        EXPECT_TRUE(fs::exists(resourcePath(sound.name))) << sound.name;
    }
}

// Comparing whole sets catches both a manifest file that is missing and a stray file that no entry
// names.
TEST(GeneratedFiles, FolderHoldsExactlyTheManifestAndItsIndex) {
    std::set<std::string> expected;
    for (const auto& path : allStoredPaths()) {
        expected.insert(path);
    }
    std::set<std::string> found;
    fs::path root(GLIMMERDEEP_RESOURCE_DIR);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            // Relative with forward slashes, the form in which the manifest's paths are compared.
            found.insert(fs::relative(entry.path(), root).generic_string());
        }
    }
    // erase() both checks for the index and takes it out of found. It has to run before the
    // comparison, because the index is not among the expected paths.
    EXPECT_TRUE(found.erase("manifest.txt") == 1) << "the index of the folder is missing";
    EXPECT_EQ(found, expected);

    // the index lists every file, in the manifest's order
    std::ifstream index(resourcePath("manifest.txt"));
    // A vector, unlike the sets above, so order and repeated lines count too. Blank lines and
    // those starting with '#' are skipped.
    std::vector<std::string> listed;
    for (std::string line; std::getline(index, line);) {
        if (!line.empty() && line[0] != '#') {
            listed.push_back(line);
        }
    }
    EXPECT_EQ(listed, allStoredPaths());
}

// A per-language entry must have at least two stored paths, as the first two are compared. Equal
// bytes mean one language's picture was stored for both; two unreadable files would also compare
// equal and fail here.
TEST(GeneratedFiles, PicturesWithWordsDifferByLanguage) {
    for (const auto& file : pictureFiles()) {
        if (file.entry->language != Language::PerLanguage) {
            continue;
        }
        auto paths = storedPaths(file);
        EXPECT_NE(fileBytes(resourcePath(paths[0])), fileBytes(resourcePath(paths[1])))
            << file.name << " shows the same words in Chinese and English";
    }
}

} // namespace
} // namespace glimmerdeep::assets::test
