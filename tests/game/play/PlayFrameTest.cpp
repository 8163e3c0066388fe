// The frames of real play scenes, pinned pixel for pixel: the generated pictures, the system fonts and the
// software renderer, at rest and through a swap's cascade (bursts, beams, fading and scaled pieces, floating
// numbers). Work on the renderer must keep every one of these frames exactly as it was.
//
// When the play scene itself changes on purpose, the new hashes are printed by the failing test; the frame
// it drew is saved in the build folder for a look before the table is updated.
#include "DrawnPlay.h"
#include "engine/render/SoftwareRenderer.hpp"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct PinnedFrames {
    int mode;
    long seed;
    // At rest after the first fill, then at frames 6, 18, 30, 45 and 60 after the first legal swap, then at
    // rest again.
    std::vector<std::uint64_t> hashes;
};

const std::vector<int> kFramesAfterSwap = {6, 12, 12, 15, 15};

class PlayFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "glimmerdeep-frames-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    std::string m_dir;
};

TEST_F(PlayFrameTest, RealPlayScenesDrawTheirPinnedFrames) {
    const PinnedFrames cases[] = {
        {1,
         5,
         {0xd16658b0473a6224ull, 0xd9b9641d436f38e9ull, 0xa2941ab60e739111ull, 0x523550208d9afa32ull,
          0xdf19b793cd1b5095ull, 0x38ee3d232acb222bull, 0x13158d0a3be01872ull}},
        {2,
         5,
         {0x789a703e80c0ef53ull, 0xe06ca71a4fedadfbull, 0x03aa7178ea20653dull, 0x06b6631a5dad50a9ull,
          0xa471d59e4a411c72ull, 0x62137a8d310e5d2cull, 0x5c0d1ba1305cf0aeull}},
        {3,
         5,
         {0x8725b13d21aea215ull, 0x99ad0d088739ea65ull, 0xde1f2c4cf5edd458ull, 0x38ebf424cb6f9e16ull,
          0xd6927130abaea7daull, 0x42ecda15c0785aeaull, 0x997820622f16682bull}},
    };
    for (const PinnedFrames& expected : cases) {
        SCOPED_TRACE("mode " + std::to_string(expected.mode));
        DrawnPlay play(m_dir, GLIMMERDEEP_RESOURCE_DIR);
        SimSession& session = play.session();
        ASSERT_TRUE(session.start(expected.mode, expected.seed));
        std::vector<std::uint64_t> hashes;
        auto capture = [&] {
            play.draw();
            hashes.push_back(play.frameHash());
            const std::size_t i = hashes.size() - 1;
            if (i < expected.hashes.size() && hashes[i] != expected.hashes[i]) {
                const std::string file =
                    "play-frame-mode" + std::to_string(expected.mode) + "-" + std::to_string(i) + ".png";
                const bool drawn = play.renderer().saveFrame(file);
                ADD_FAILURE() << "frame " << i << " differs; " << (drawn ? "drawn to " : "could not draw ")
                              << file;
            }
        };
        capture();
        int from = -1;
        int to = -1;
        ASSERT_TRUE(session.findLegalSwap(from, to));
        session.swap(from, to);
        for (const int frames : kFramesAfterSwap) {
            session.stepFrames(frames);
            capture();
        }
        ASSERT_TRUE(session.runUntilStill());
        capture();
        std::string table;
        for (const std::uint64_t hash : hashes) {
            char text[32];
            std::snprintf(text, sizeof text, "0x%016" PRIx64 "ull, ", hash);
            table += text;
        }
        EXPECT_EQ(hashes, expected.hashes) << "drawn: " << table;
    }
}

} // namespace
