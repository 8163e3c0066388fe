/*
 * Holds an ordered list of frames with one delay and a loop count, built from given frames or from
 * numbered names. Frames that are null or fail to load are left out, so the animation gets shorter
 * rather than showing gaps.
 */
#include "engine/Animation.hpp"

#include "engine/Logger.hpp"

#include <cstdio>

namespace engine {

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops) {
    auto* animation = new (std::nothrow) Animation();
    if (animation != nullptr) {
        for (SpriteFrame* frame : frames)
            animation->addFrame(frame);
        animation->m_delay = delayPerFrame;
        animation->m_loops = loops;
    }
    return autoreleaseIfOk(animation, animation != nullptr);
}

Animation* Animation::createWithPattern(const std::string& format, int first, int last, float delayPerFrame,
                                        unsigned loops) {
    std::vector<SpriteFrame*> frames;
    // Both ends count: 1 to 3 tries three names, while first > last tries none and ends in the
    // null return below.
    for (int i = first; i <= last; ++i) {
        char name[512];
        // The format must consume exactly one int; names over 511 characters are cut.
        std::snprintf(name, sizeof name, format.c_str(), i);
        SpriteFrame* frame = SpriteFrame::create(name);
        if (frame == nullptr) {
            logError("Animation::createWithPattern: frame '%s' cannot be loaded, left out", name);
            continue;
        }
        frames.push_back(frame);
    }
    if (frames.empty()) {
        logError("Animation::createWithPattern: no frame of '%s' (%d..%d) could be loaded", format.c_str(),
                 first, last);
        return nullptr;
    }
    return create(frames, delayPerFrame, loops);
}

void Animation::addFrame(SpriteFrame* frame) {
    if (frame != nullptr)
        m_frames.emplace_back(frame);
}

float Animation::getDuration() const {
    // Covers all loops: 3 frames at 0.5 s, played twice, last 3 s.
    return static_cast<float>(m_frames.size()) * m_delay * m_loops;
}

Animation* Animation::reversed() const {
    std::vector<SpriteFrame*> frames;
    for (auto it = m_frames.rbegin(); it != m_frames.rend(); ++it)
        frames.push_back(it->get());
    Animation* copy = create(frames, m_delay, m_loops);
    // create() does not take this flag, so it is carried over here.
    if (copy != nullptr)
        copy->m_restoreOriginalFrame = m_restoreOriginalFrame;
    return copy;
}

} // namespace engine
