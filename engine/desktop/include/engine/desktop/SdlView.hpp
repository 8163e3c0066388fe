#pragma once

#include "engine/KeyCode.hpp"
#include "engine/View.hpp"
#include "engine/desktop/FrameBlitter.hpp"
#include "engine/desktop/FrameChanges.hpp"
#include "engine/render/Canvas.hpp"

#include <vector>

struct SDL_Window;
union SDL_Event;

namespace engine::desktop {

// The desktop window: shows the software renderer's frame as large as the window allows at its own 9:16
// shape, centred, with black bars beside or above it (never stretched: the whole canvas is always in view
// and design coordinates stay what they are). It can be resized, and F11 or Alt+Enter switches between
// the window and the whole screen. It turns window events into the engine's input and life-cycle calls:
//   - the left mouse button is the single touch 0: press = began, motion while pressed = moved,
//     release = ended; pressing, dragging or releasing outside the canvas (on a bar or off the window)
//     cancels the touch;
//   - Escape and the Android back key arrive as KeyCode::Back, Backspace as KeyCode::Backspace (and as the
//     keyboard's backspace while a text field is attached); typed text goes to the attached text field,
//     and SDL's text input runs only while one is attached (the view follows the director's keyboard);
//   - minimised or focus lost → Application::enterBackground, restored or focus regained →
//     enterForeground (each once per change);
//   - closing the window makes isOpen() false; the runner then ends the application normally.
// The frame goes into the window's own surface, and only what changed since the last present is sent: a
// frame the same as the one shown sends nothing. An expose sends what the surface holds again; a new size
// or place of the canvas redraws it whole, bars included.
// Main thread only. SDL's video subsystem is started by the first window and stopped by the last.
class SdlView : public View {
public:
    // A window of the design size times `scale`; null (logged) when no display is available.
    static SdlView* create(const std::string& title, float scale = 1.f);
    // A window of `width` x `height` pixels, on the whole screen when `fullscreen`.
    static SdlView* create(const std::string& title, int width, int height, bool fullscreen);

    // The window's size when it is not on the whole screen (what to open with next time).
    void getWindowedSize(int& width, int& height) const;
    bool isFullscreen() const { return m_fullscreen; }
    void setFullscreen(bool fullscreen);
    // Where the canvas is drawn in the window, in window pixels.
    void getCanvasRect(int& x, int& y, int& width, int& height) const;
    ~SdlView() override;

    // The frame present() shows; not owned. Null shows black.
    void setFrameSource(const render::Canvas* canvas);

    bool isOpen() const override { return m_window != nullptr && !m_closeRequested; }
    void pollEvents() override;
    void present() override;
    void setKeyboardOpen(bool open) override;
    void end() override;

    // Handles one SDL event as pollEvents() would; tests push synthetic events through SDL's queue
    // instead, this is what both use.
    void handleEvent(const SDL_Event& event);
    // The window surface's pixels as last presented, RGBA rows from the top (for tests and screenshots).
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    SDL_Window* getWindow() const { return m_window; }

    // The engine key of an SDL key, KeyCode::None for keys the engine does not know.
    static KeyCode translateKey(int sdlKeycode);

private:
    SdlView() = default;
    bool initWindow(const std::string& title, int width, int height, bool fullscreen);
    bool insideCanvas(int x, int y) const;
    void fitCanvas(int windowWidth, int windowHeight);
    // fitCanvas for the window's size as it is now.
    void fitCanvasToWindow();
    Point toDesign(int x, int y) const;
    void cancelTouch(int x, int y);
    // Sends what present() wrote: the whole surface, or only `m_sent`.
    void sendSurface(bool whole);
    // Notes a present that did not reach the window.
    void presentFailed(const char* what);

    SDL_Window* m_window = nullptr;
    const render::Canvas* m_canvas = nullptr;
    FrameChanges m_changes;
    FrameBlitter m_blitter;
    std::vector<PixelBox> m_sent; // the surface pixels the present wrote
    // The surface size drawn into last; another one is a new surface, with nothing of ours on it.
    int m_surfaceWidth = 0;
    int m_surfaceHeight = 0;
    bool m_redrawWhole = true;     // bars and canvas, at the next present
    bool m_exposed = false;        // the X server lost what the window showed; the surface still holds it
    bool m_presentFailing = false; // since the last present that went through
    // The canvas's place in the window (bars around it).
    int m_canvasX = 0;
    int m_canvasY = 0;
    int m_canvasWidth = 1;
    int m_canvasHeight = 1;
    int m_windowedWidth = 0;
    int m_windowedHeight = 0;
    bool m_fullscreen = false;
    bool m_touchDown = false;
    bool m_closeRequested = false;
    bool m_videoStarted = false;
};

} // namespace engine::desktop
