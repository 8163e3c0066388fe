// The play scene with its gold counter and prop bar, and the prop guide of each kind over it, drawn with
// the generated pictures and the system fonts in both languages: the guide dims everything but the chosen
// button and the board, shows its explanation in the player's language, and each frame is pinned pixel for
// pixel.
//
// When one of these screens changes on purpose the failing test prints the new hashes and saves the frame
// it drew in the build folder, to be looked at before the table is updated.
#include "DrawnPlay.h"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/Layout.hpp"
#include "engine/render/SoftwareRenderer.hpp"
#include "frontend/PropGuide.h"
#include "persistence/FilePath.h"
#include "persistence/GlobalCounters.h"
#include "play/PlayUI.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Pixels = std::vector<std::uint8_t>;

// The RGB sum of the pixel under a design point (origin bottom left).
int brightness(const Pixels& frame, const engine::Point& p) {
    const std::size_t x = static_cast<std::size_t>(p.x);
    const std::size_t y = static_cast<std::size_t>(1279.f - p.y);
    const std::uint8_t* pixel = &frame[(y * 720 + x) * 4];
    return pixel[0] + pixel[1] + pixel[2];
}

bool samePixel(const Pixels& a, const Pixels& b, const engine::Point& p) {
    const std::size_t at = (static_cast<std::size_t>(1279.f - p.y) * 720 + static_cast<std::size_t>(p.x)) * 4;
    return std::equal(a.begin() + static_cast<long>(at), a.begin() + static_cast<long>(at) + 4,
                      b.begin() + static_cast<long>(at));
}

// Pixels that differ between two frames inside the band of rows from `bottom` to `top` (design units).
int differingInBand(const Pixels& a, const Pixels& b, float bottom, float top) {
    int count = 0;
    for (auto y = static_cast<std::size_t>(1280.f - top); y < static_cast<std::size_t>(1280.f - bottom);
         ++y) {
        for (std::size_t x = 0; x < 720; ++x) {
            const std::size_t at = (y * 720 + x) * 4;
            count += std::equal(a.begin() + static_cast<long>(at), a.begin() + static_cast<long>(at) + 3,
                                b.begin() + static_cast<long>(at))
                         ? 0
                         : 1;
        }
    }
    return count;
}

struct Language {
    int code;
    const char* name;
    // The play scene, then the guide of each prop kind over it.
    std::vector<std::uint64_t> hashes;
};

class PropGuideFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "glimmerdeep-guide-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        g_nGoldNum = 1234;
        const int owned[4] = {3, 1, 12, 7};
        std::copy(std::begin(owned), std::end(owned), g_nPropNum);
    }
    void TearDown() override {
        FilePath::setLanguageType(1);
        g_nGoldNum = 0;
        std::fill(std::begin(g_nPropNum), std::end(g_nPropNum), 0);
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    std::string m_dir;
};

TEST_F(PropGuideFrameTest, TheBarAndEachGuideAreDrawnAsPinnedInBothLanguages) {
    const Language languages[] = {
        {1,
         "cn",
         {0x74c4c3ac9a0cdb25ull, 0x05597f0ba0b5e660ull, 0x5cd0366bc043d2c1ull, 0x8ca37cec8e17ca63ull,
          0xb08b20600b09db38ull}},
        {0,
         "en",
         {0xa1870c40b15e4c6full, 0x78ea753a9281ed92ull, 0x49b2aa87b0fc6669ull, 0x80994f9a1b9d79ccull,
          0x9c99cc61e874dcbaull}},
    };
    std::vector<Pixels> explained[2];
    for (const Language& language : languages) {
        SCOPED_TRACE(language.name);
        FilePath::setLanguageType(language.code);
        DrawnPlay play(m_dir, GLIMMERDEEP_RESOURCE_DIR);
        SimSession& session = play.session();
        ASSERT_TRUE(session.start(1, 5));
        PlayUI* layer = session.layer();
        engine::Layout* bar = layer->getLayoutProp();
        auto buttonCentre = [&](int kind) {
            return bar->convertToWorldSpace(bar->getChildByTag(kind)->getPosition());
        };

        std::vector<std::uint64_t> hashes;
        auto capture = [&](const std::string& what) {
            play.draw();
            hashes.push_back(play.frameHash());
            const std::size_t i = hashes.size() - 1;
            if (i >= language.hashes.size() || hashes[i] != language.hashes[i]) {
                const std::string file = "prop-guide-" + std::string(language.name) + "-" + what + ".png";
                const bool drawn = play.renderer().saveFrame(file);
                ADD_FAILURE() << what << " differs from its pinned frame; "
                              << (drawn ? "drawn to " : "could not draw ") << file;
            }
            return play.renderer().getCanvas().getPixels();
        };
        const Pixels scene = capture("scene");

        const engine::Point boardCentre = layer->getBkLayerout()->getPosition();
        const engine::Point pauseButton{70.f, 1214.f};
        for (int kind = 0; kind < 4; ++kind) {
            SCOPED_TRACE(kind);
            const int id = 100 + kind;
            engine::EventDispatcher* touches = engine::Director::getInstance()->getEventDispatcher();
            touches->dispatchTouchBegan(id, buttonCentre(kind));
            touches->dispatchTouchEnded(id, buttonCentre(kind));
            ASSERT_NE(layer->getChildByTag(11), nullptr);
            const Pixels guide = capture("guide" + std::to_string(kind));
            EXPECT_TRUE(samePixel(scene, guide, boardCentre)) << "the board shows through";
            EXPECT_TRUE(samePixel(scene, guide, buttonCentre(kind))) << "the chosen button shows through";
            const int other = (kind + 2) % 4;
            EXPECT_LT(brightness(guide, buttonCentre(other)), brightness(scene, buttonCentre(other)));
            EXPECT_LT(brightness(guide, pauseButton), brightness(scene, pauseButton));
            EXPECT_GT(differingInBand(scene, guide, 1100.f, 1146.f), 1000) << "the explanation is shown";
            if (kind == 3) {
                EXPECT_FALSE(samePixel(scene, guide, {298.f, 1033.f})) << "OK";
                EXPECT_FALSE(samePixel(scene, guide, {417.f, 1033.f})) << "cancel";
            }
            explained[language.code].push_back(guide);
            // Closed with a touch off the board: the prop comes back and the next guide starts afresh.
            touches->dispatchTouchBegan(id, {360.f, 60.f});
            touches->dispatchTouchEnded(id, {360.f, 60.f});
            layer->setShieldPropBtn(false);
            session.stepFrames(1);
        }

        std::string table;
        for (const std::uint64_t hash : hashes) {
            char text[32];
            std::snprintf(text, sizeof text, "0x%016" PRIx64 "ull, ", hash);
            table += text;
        }
        EXPECT_EQ(hashes, language.hashes) << "drawn: " << table;
    }
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(explained[0].size(), 4u);
        ASSERT_EQ(explained[1].size(), 4u);
        EXPECT_GT(differingInBand(explained[0][kind], explained[1][kind], 1100.f, 1146.f), 500)
            << "each language explains in its own words";
    }
}

} // namespace
