/*
 * Checks the finding of what changed between one frame and the next, given as boxes of pixels. The
 * object under test remembers the last frame it was shown, so the order of updates matters: an
 * update both answers and becomes the base of the next answer. Small cases pin exact boxes, and a
 * long random run keeps a second picture up to date from the boxes alone and compares it with the
 * real frame.
 */
#include "engine/desktop/FrameChanges.hpp"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using engine::desktop::FrameChanges;
using engine::desktop::PixelBox;
using engine::render::ImageView;

namespace {

// Owns RGBA pixels, 4 bytes each, that start at zero. A view points into this storage, so it holds
// only while the frame lives; at() does no range check.
struct Frame {
    Frame(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}
    ImageView view() const { return {pixels.data(), width, height}; }
    std::uint8_t* at(int x, int y) { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    int width;
    int height;
    std::vector<std::uint8_t> pixels;
};

// What a window shows when only the boxes are sent: the boxes of `frame` copied over what it showed.
void sendBoxes(const Frame& frame, const std::vector<PixelBox>& boxes, Frame& window) {
    for (const PixelBox& box : boxes) {
        for (int y = box.y; y < box.y + box.height; ++y) {
            // One offset serves both pictures, so they must have the same width.
            const std::size_t at = (static_cast<std::size_t>(y) * frame.width + box.x) * 4;
            std::memcpy(window.pixels.data() + at, frame.pixels.data() + at,
                        static_cast<std::size_t>(box.width) * 4);
        }
    }
}

} // namespace

TEST(FrameChanges, TheFirstFrameIsWholeAndAnEqualOneIsNothing) {
    FrameChanges changes;
    Frame frame(16, 12);
    // The frame is all zeros, yet it is reported whole: a first frame is not compared with an
    // assumed black one.
    EXPECT_EQ(changes.update(frame.view()), (std::vector<PixelBox>{{0, 0, 16, 12}}));
    EXPECT_TRUE(changes.update(frame.view()).empty());
    // What counts is the pixels, not the buffer: an equal copy elsewhere is no change either.
    const Frame copy = frame;
    EXPECT_TRUE(changes.update(copy.view()).empty());

    Frame wider(17, 12);
    EXPECT_EQ(changes.update(wider.view()), (std::vector<PixelBox>{{0, 0, 17, 12}})) << "another size";
    EXPECT_TRUE(changes.update(wider.view()).empty());
    changes.forget();
    EXPECT_EQ(changes.update(wider.view()), (std::vector<PixelBox>{{0, 0, 17, 12}})) << "forgotten";
    // An empty view gives no boxes but also drops the remembered frame, which is why the same
    // picture comes back whole on the next update.
    EXPECT_TRUE(changes.update(ImageView{}).empty()) << "no frame";
    EXPECT_EQ(changes.update(wider.view()), (std::vector<PixelBox>{{0, 0, 17, 12}})) << "after no frame";
}

TEST(FrameChanges, BoxesCoverWhatChangedAndRowsCloseTogetherShareOne) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> pixels; // (x, y) changed
        std::vector<PixelBox> boxes;
    };
    // The near rows span x 3 to 20 and y 10 to 14, hence {3, 10, 18, 5}, with three unchanged rows
    // inside. The far ones have 19 rows between them and stay apart.
    const Case cases[] = {
        {"one pixel", {{5, 7}}, {{5, 7, 1, 1}}},
        {"a corner", {{63, 47}}, {{63, 47, 1, 1}}},
        {"the first pixel", {{0, 0}}, {{0, 0, 1, 1}}},
        {"two rows near", {{3, 10}, {20, 14}}, {{3, 10, 18, 5}}},
        {"two rows far", {{3, 10}, {20, 30}}, {{3, 10, 1, 1}, {20, 30, 1, 1}}},
        {"both ends of a row", {{0, 2}, {63, 2}}, {{0, 2, 64, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameChanges changes;
        Frame frame(64, 48);
        changes.update(frame.view());
        for (const auto& [x, y] : c.pixels) {
            // Changes a single channel, which must be enough to count the pixel as changed.
            frame.at(x, y)[1] = 9;
        }
        EXPECT_EQ(changes.update(frame.view()), c.boxes);
        EXPECT_TRUE(changes.update(frame.view()).empty()) << "what changed is now shown";
    }
}

// Frame after frame of scattered changes, a window that gets only the boxes shows every frame exactly.
TEST(FrameChanges, AWindowSentOnlyTheBoxesShowsEveryFrame) {
    std::mt19937 random(7);
    FrameChanges changes;
    Frame frame(90, 160);
    Frame window(90, 160);
    sendBoxes(frame, changes.update(frame.view()), window);
    for (int step = 0; step < 200; ++step) {
        // Now a few small sprites moving, now many single pixels all over (more boxes than are kept).
        const int edits = step % 10 == 0 ? 120 : 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const int w = step % 10 == 0 ? 1 : 1 + static_cast<int>(random() % 12);
            const int h = step % 10 == 0 ? 1 : 1 + static_cast<int>(random() % 12);
            // The + 1 lets a rectangle touch the far edge without crossing it: 12 wide in 90 gives
            // x from 0 to 78.
            const int x0 = static_cast<int>(random() % static_cast<unsigned>(frame.width - w + 1));
            const int y0 = static_cast<int>(random() % static_cast<unsigned>(frame.height - h + 1));
            const auto value = static_cast<std::uint8_t>(random());
            for (int y = y0; y < y0 + h; ++y) {
                for (int x = x0; x < x0 + w; ++x) {
                    frame.at(x, y)[random() % 4] = value;
                }
            }
        }
        const std::vector<PixelBox>& boxes = changes.update(frame.view());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            ASSERT_GE(boxes[i].x, 0);
            ASSERT_LE(boxes[i].x + boxes[i].width, frame.width);
            ASSERT_LE(boxes[i].y + boxes[i].height, frame.height);
            if (i > 0) {
                // Stronger than no overlap: boxes come from top to bottom and no two share a row.
                ASSERT_GE(boxes[i].y, boxes[i - 1].y + boxes[i - 1].height) << "boxes never overlap";
            }
        }
        sendBoxes(frame, boxes, window);
        // The window is carried from step to step, so a change missed once stays visible until
        // that pixel is sent again.
        ASSERT_EQ(window.pixels, frame.pixels) << "step " << step;
    }
}
