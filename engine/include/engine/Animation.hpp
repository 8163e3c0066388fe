#pragma once

#include "engine/Object.hpp"
#include "engine/RefPtr.hpp"
#include "engine/SpriteFrame.hpp"

#include <string>
#include <vector>

namespace engine {

/// The pictures of a frame animation and the time each is shown.
class Animation : public Object {
public:
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerFrame,
                             unsigned loops = 1);
    /// Frames from the files `format` filled with first .. last (e.g. "playui/dragon/%d.png", 1, 3).
    /// Files that cannot be loaded are logged and left out; null when none loads.
    static Animation* createWithPattern(const std::string& format, int first, int last, float delayPerFrame,
                                        unsigned loops = 1);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return m_frames; }
    void addFrame(SpriteFrame* frame);
    float getDelayPerFrame() const { return m_delay; }
    void setDelayPerFrame(float delay) { m_delay = delay; }
    unsigned getLoops() const { return m_loops; }
    void setLoops(unsigned loops) { m_loops = loops; }
    /// Show the sprite's original picture again when the animation stops.
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    /// frames × delay × loops.
    float getDuration() const;
    /// A copy with the frames in reverse order.
    Animation* reversed() const;

private:
    Animation() = default;

    std::vector<RefPtr<SpriteFrame>> m_frames;
    float m_delay = 0.f;
    unsigned m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

} // namespace engine
