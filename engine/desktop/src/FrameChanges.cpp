/*
 * Finds which parts of a frame differ from the one seen before, as a short list of boxes. update()
 * compares row by row against its own copy, m_shown, and brings that copy up to date as it goes. A
 * first frame, a new size or a call to forget() yields one box over the whole frame. The returned
 * list is a member that the next update() overwrites.
 */
#include "engine/desktop/FrameChanges.hpp"

#include <algorithm>
#include <cstring>

namespace engine::desktop {

namespace {

// Changed rows at most this far apart share a box: fewer, larger boxes cost less to send than many thin ones.
constexpr int kJoinGap = 8;
// Beyond this many boxes the window gets their bounding box instead.
constexpr std::size_t kMaxBoxes = 32;

bool samePixel(const std::uint8_t* a, const std::uint8_t* b) {
    return std::memcmp(a, b, 4) == 0;
}

} // namespace

void FrameChanges::forget() {
    m_shown.clear();
    m_width = 0;
    m_height = 0;
}

const std::vector<PixelBox>& FrameChanges::update(const render::ImageView& frame) {
    m_boxes.clear();
    if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) {
        forget();
        return m_boxes;
    }
    const std::size_t stride = static_cast<std::size_t>(frame.width) * 4;
    if (frame.width != m_width || frame.height != m_height || m_shown.empty()) {
        m_shown.assign(frame.pixels, frame.pixels + stride * static_cast<std::size_t>(frame.height));
        m_width = frame.width;
        m_height = frame.height;
        m_boxes.push_back({0, 0, frame.width, frame.height});
        return m_boxes;
    }
    int lastChanged = -1;
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* row = frame.pixels + stride * static_cast<std::size_t>(y);
        std::uint8_t* shown = m_shown.data() + stride * static_cast<std::size_t>(y);
        if (std::memcmp(row, shown, stride) == 0) {
            continue;
        }
        // memcmp found a difference in this row, so both scans stop at a changed pixel without a
        // bounds check.
        int x0 = 0;
        while (samePixel(row + 4 * x0, shown + 4 * x0)) {
            ++x0;
        }
        int x1 = frame.width;
        while (samePixel(row + 4 * (x1 - 1), shown + 4 * (x1 - 1))) {
            --x1;
        }
        std::memcpy(shown + 4 * x0, row + 4 * x0, 4 * static_cast<std::size_t>(x1 - x0));
        // Rows 10 and 18 share one box, 9 rows high, while row 19 after row 10 would start
        // another. A set lastChanged also means that m_boxes has a last element.
        if (lastChanged >= 0 && y - lastChanged <= kJoinGap) {
            PixelBox& box = m_boxes.back();
            const int right = std::max(box.x + box.width, x1);
            box.x = std::min(box.x, x0);
            box.width = right - box.x;
            box.height = y + 1 - box.y;
        } else {
            m_boxes.push_back({x0, y, x1 - x0, 1});
        }
        lastChanged = y;
    }
    // Boxes were added from top to bottom, so the first gives the upper edge and the last the
    // lower; only the sides need a search.
    if (m_boxes.size() > kMaxBoxes) {
        PixelBox all = m_boxes.front();
        int right = all.x + all.width;
        for (const PixelBox& box : m_boxes) {
            all.x = std::min(all.x, box.x);
            right = std::max(right, box.x + box.width);
        }
        all.width = right - all.x;
        all.height = m_boxes.back().y + m_boxes.back().height - all.y;
        m_boxes.assign(1, all);
    }
    return m_boxes;
}

} // namespace engine::desktop
