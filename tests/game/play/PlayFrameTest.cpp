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
         {0xb7d2fa2c63918531ull, 0x5d4a8fceb609e370ull, 0x3e82ca89f97d2ff0ull, 0xb9bae5b048d4542bull,
          0xcdd0e27c8218f978ull, 0xadb99dd47701e2d9ull, 0xf31ee816831aece3ull}},
        {2,
         5,
         {0x1cee666e87cd815eull, 0xd301197b553b3322ull, 0xf69ce790e103e4a8ull, 0x1a14b045520bb648ull,
          0xa8c331a9bc229b56ull, 0xaac51b3b6e8d2d45ull, 0x56f4080122dcc69bull}},
        {3,
         5,
         {0xec4c373fd0f86034ull, 0xb255bbe927f44ba0ull, 0x91a5e98135a1b3fdull, 0x45ba5092a7bc3ba7ull,
          0x0ea6fd8d442ae7cfull, 0x27cb30e287fc5508ull, 0xae448c8d4b17e37aull}},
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
                play.renderer().saveFrame(file);
                ADD_FAILURE() << "frame " << i << " differs; drawn to " << file;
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
