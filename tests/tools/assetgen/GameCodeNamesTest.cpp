// Every picture and sound name written in the game's own code must be a file the generator makes: a
// missing one is an invisible piece or a silent button that no other test would notice.
#include "assetgen/AssetCatalog.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>

namespace glimmerdeep::assets {
namespace {

namespace fs = std::filesystem;

// Names in double quotes that look like a resource: a folder, a file, an asset extension.
std::set<std::string> namesInCode() {
    static const std::regex quoted(
        R"re("([A-Za-z][A-Za-z0-9_]*/[^"\s]*\.(png|jpg|wav|mp3)|PubLogo\.png)")re");
    std::set<std::string> names;
    for (const char* folder : {"game", "common", "apps", "platform"}) {
        fs::path root = fs::path(GLIMMERDEEP_SOURCE_DIR) / folder;
        if (!fs::exists(root)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".hpp")) {
                continue;
            }
            std::ifstream in(entry.path());
            std::string text((std::istreambuf_iterator<char>(in)), {});
            for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it) {
                names.insert((*it)[1].str());
            }
        }
    }
    return names;
}

TEST(GameCodeNames, EveryNameTheCodeLoadsIsGenerated) {
    auto names = namesInCode();
    if (fs::exists(fs::path(GLIMMERDEEP_SOURCE_DIR) / "game")) {
        // the board alone loads dozens; finding none means the scan itself is broken
        EXPECT_GT(names.size(), 10u);
    }
    for (const auto& name : names) {
        EXPECT_TRUE(isKnownAsset(name)) << name << " is used by the game but not in the asset manifest";
    }
}

} // namespace
} // namespace glimmerdeep::assets
