#pragma once

#include "engine/Geometry.hpp"
#include "engine/Object.hpp"

#include <string>

namespace engine {

/// How the design canvas is fitted to the frame (window or screen).
enum class ResolutionPolicy {
    /// Stretched in both directions: the whole canvas is always visible, origin (0, 0).
    ExactFit,
};

/// What the director draws into and reads pointer coordinates from. This base is headless (a frame of a
/// fixed pixel size and no window); the desktop backend derives a window from it.
class View : public Object {
public:
    /// A headless view of `frameSize` pixels (720 by 1280 by default).
    static View* create(const std::string& title = "Glimmerdeep", const Size& frameSize = Size(720, 1280));

    virtual bool init(const std::string& title, const Size& frameSize);

    /// The canvas game code positions things on.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    /// With exact fit: the design size and (0, 0).
    Size getVisibleSize() const { return m_designSize; }
    Point getVisibleOrigin() const { return Point::ZERO; }

    /// The frame in pixels.
    virtual void setFrameSize(const Size& size) { m_frameSize = size; }
    const Size& getFrameSize() const { return m_frameSize; }
    /// Pixel coordinates (origin top left, y down) → design coordinates (origin bottom left, y up).
    Point convertFrameToDesign(const Point& framePoint) const;
    const std::string& getTitle() const { return m_title; }

    /// False once the user closed the window (never for a headless view).
    virtual bool isOpen() const { return true; }
    /// Delivers pending window events (input) to the director. Headless: nothing.
    virtual void pollEvents() {}
    /// Shows the frame the renderer finished. Headless: nothing.
    virtual void present() {}
    /// Shows or hides the platform's text input. Headless: nothing.
    virtual void setKeyboardOpen(bool /*open*/) {}
    /// Closes the window. Headless: nothing.
    virtual void end() {}

protected:
    View() = default;

private:
    std::string m_title;
    Size m_frameSize{720.f, 1280.f};
    Size m_designSize{720.f, 1280.f};
    ResolutionPolicy m_policy = ResolutionPolicy::ExactFit;
};

} // namespace engine
