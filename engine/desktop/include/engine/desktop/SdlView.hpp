#pragma once

#include "engine/KeyCode.hpp"
#include "engine/View.hpp"
#include "engine/render/Canvas.hpp"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
union SDL_Event;

namespace engine::desktop {

// The desktop window: shows the software renderer's frame stretched over the whole window (exact fit)
// and turns window events into the engine's input and life-cycle calls:
//   - the left mouse button is the single touch 0: press = began, motion while pressed = moved,
//     release = ended; pressing, dragging or releasing outside the window cancels the touch;
//   - Escape and the Android back key arrive as KeyCode::Back, Backspace as KeyCode::Backspace (and as the
//     keyboard's backspace while a text field is attached); typed text goes to the attached text field,
//     and SDL's text input runs only while one is attached (the view follows the director's keyboard);
//   - minimised or focus lost → Application::enterBackground, restored or focus regained →
//     enterForeground (each once per change);
//   - closing the window makes isOpen() false; the runner then ends the application normally.
// Main thread only. SDL's video subsystem is started by the first window and stopped by the last.
class SdlView : public View {
public:
    // A window of the design size times `scale`; null (logged) when no display is available.
    static SdlView* create(const std::string& title, float scale = 1.f);
    ~SdlView() override;

    // The frame present() shows; not owned. Null shows black.
    void setFrameSource(const render::Canvas* canvas) { m_canvas = canvas; }

    bool isOpen() const override { return m_window != nullptr && !m_closeRequested; }
    void pollEvents() override;
    void present() override;
    void setKeyboardOpen(bool open) override;
    void end() override;

    // Handles one SDL event as pollEvents() would; tests push synthetic events through SDL's queue
    // instead, this is what both use.
    void handleEvent(const SDL_Event& event);
    // The window's pixel contents as last presented, RGBA rows from the top (for tests and screenshots).
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    SDL_Window* getWindow() const { return m_window; }

    // The engine key of an SDL key, KeyCode::None for keys the engine does not know.
    static KeyCode translateKey(int sdlKeycode);

private:
    SdlView() = default;
    bool initWindow(const std::string& title, float scale);
    bool insideWindow(int x, int y) const;
    Point toDesign(int x, int y) const;
    void cancelTouch(int x, int y);

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    const render::Canvas* m_canvas = nullptr;
    bool m_touchDown = false;
    bool m_closeRequested = false;
    bool m_videoStarted = false;
};

} // namespace engine::desktop
