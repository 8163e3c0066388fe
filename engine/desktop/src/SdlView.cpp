/*
 * Shows the game's frames in an SDL window and turns the window's input into engine events. The
 * design area is 720 by 1280, fitted into the window as a centred canvas with black bars around
 * it, and the same canvas rectangle serves drawing and mouse positions. pollEvents() drains SDL's
 * queue into handleEvent(). present() finds what changed in the frame, has it copied to the window
 * surface and sends those parts. Resizing, a new frame source or a failed present sets
 * m_redrawWhole, which stays set until a whole frame has gone through.
 */
#include "engine/desktop/SdlView.hpp"

#include "engine/Application.hpp"
#include "engine/Director.hpp"
#include "engine/Logger.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace engine::desktop {

SdlView* SdlView::create(const std::string& title, float scale) {
    // Written as a negation so that NaN is caught as well as zero and negative scales. A scale of
    // 0.5 opens a 360 by 640 window.
    if (!(scale > 0.f)) {
        scale = 1.f;
    }
    return create(title, std::max(1, static_cast<int>(std::lround(720.f * scale))),
                  std::max(1, static_cast<int>(std::lround(1280.f * scale))), false);
}

SdlView* SdlView::create(const std::string& title, int width, int height, bool fullscreen) {
    auto* view = new (std::nothrow) SdlView();
    // A view that failed halfway can simply be deleted, because the destructor undoes only what
    // was started. A working one is handed to autorelease.
    if (view == nullptr || !view->initWindow(title, width, height, fullscreen)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool SdlView::initWindow(const std::string& title, int width, int height, bool fullscreen) {
    if (!View::init(title, Size(720, 1280))) {
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logError("SdlView: no display for the window: %s", SDL_GetError());
        return false;
    }
    // Set as soon as the subsystem runs, so the destructor gives back this start even if a later
    // step fails.
    m_videoStarted = true;
    // On X11 the window surface is shared memory the server copies from. SDL would rather put it in a GL
    // texture, and without a graphics card that GL is drawn by the processor on a dozen threads, which cost
    // several times what the frame does. An environment setting of the hint still wins over this.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver != nullptr && std::strcmp(driver, "x11") == 0) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    width = std::max(1, width);
    height = std::max(1, height);
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE);
    if (m_window == nullptr) {
        logError("SdlView: cannot open a %dx%d window: %s", width, height, SDL_GetError());
        return false;
    }
    // Asking for the surface now makes an unusable window fail at creation and not at the first
    // present. The hint above has to be set before this call to have an effect.
    if (SDL_GetWindowSurface(m_window) == nullptr) {
        logError("SdlView: cannot draw into the window: %s", SDL_GetError());
        return false;
    }
    // Text input only while a text field is attached; SDL starts with it on.
    SDL_StopTextInput();
    // The callback holds a bare pointer to this view, so end() has to remove it before the view
    // goes.
    Director::getInstance()->getSoftKeyboard()->onOpenChanged = [this](bool open) { setKeyboardOpen(open); };
    m_windowedWidth = width;
    m_windowedHeight = height;
    fitCanvasToWindow();
    // Comes after the windowed size is stored, so that leaving full screen still has the requested
    // size on record.
    if (fullscreen) {
        setFullscreen(true);
    }
    return true;
}

void SdlView::fitCanvas(int windowWidth, int windowHeight) {
    setFrameSize(Size(static_cast<float>(windowWidth), static_cast<float>(windowHeight)));
    // The largest 9:16 rectangle inside the window, centred; what is left over is bars.
    const double scale =
        std::min(static_cast<double>(windowWidth) / 720.0, static_cast<double>(windowHeight) / 1280.0);
    // A 1920 by 1080 window gives a scale of 0.84375, hence a canvas of 608 by 1080 with its left
    // edge at 656. The minimum of 1 keeps toDesign from dividing by zero.
    m_canvasWidth = std::max(1, static_cast<int>(std::lround(720.0 * scale)));
    m_canvasHeight = std::max(1, static_cast<int>(std::lround(1280.0 * scale)));
    m_canvasX = (windowWidth - m_canvasWidth) / 2;
    m_canvasY = (windowHeight - m_canvasHeight) / 2;
}

void SdlView::fitCanvasToWindow() {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    fitCanvas(w, h);
}

void SdlView::getCanvasRect(int& x, int& y, int& width, int& height) const {
    x = m_canvasX;
    y = m_canvasY;
    width = m_canvasWidth;
    height = m_canvasHeight;
}

// The last size outside full screen, which stays the same while full screen is on.
void SdlView::getWindowedSize(int& width, int& height) const {
    width = m_windowedWidth;
    height = m_windowedHeight;
}

void SdlView::setFullscreen(bool fullscreen) {
    if (m_window == nullptr || fullscreen == m_fullscreen) {
        return;
    }
    if (SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logWarning("SdlView: cannot switch the whole screen %s: %s", fullscreen ? "on" : "off",
                   SDL_GetError());
        return;
    }
    // Changed only once SDL has switched. The size event that follows is handled later and looks
    // at this flag to tell whether the new size is a windowed one.
    m_fullscreen = fullscreen;
    m_redrawWhole = true;
    // The canvas is fitted at once, so mouse positions are right before that event arrives.
    fitCanvasToWindow();
}

SdlView::~SdlView() {
    // The window has to go before the video subsystem it belongs to is stopped.
    end();
    if (m_videoStarted) {
        // SDL counts its starts: the video subsystem stops when the last window that started it goes.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The last user of SDL also shuts down what SDL started for itself (its D-Bus connection).
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
            SDL_Quit();
        }
    }
}

// Closes the window and may be called again without effect. Afterwards m_window is null, which
// present, setFullscreen and readPixels check for.
void SdlView::end() {
    if (m_window != nullptr) {
        Director::getInstance()->getSoftKeyboard()->onOpenChanged = nullptr;
    }
    if (m_window != nullptr) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
}

bool SdlView::insideCanvas(int x, int y) const {
    // The right and bottom edges are excluded, so a canvas 608 wide at 656 takes x from 656 to
    // 1263.
    return x >= m_canvasX && y >= m_canvasY && x < m_canvasX + m_canvasWidth &&
           y < m_canvasY + m_canvasHeight;
}

Point SdlView::toDesign(int x, int y) const {
    // Pixel centres, so the canvas's corners map inside it; the window's y runs downwards.
    const float u = static_cast<float>(x - m_canvasX) + 0.5f;
    // On a 360 by 640 canvas at the window's origin, the top left pixel gives u = 0.5 and v =
    // 639.5, which is the design point (1, 1279).
    const float v = static_cast<float>(m_canvasHeight - (y - m_canvasY)) - 0.5f;
    return {u * 720.f / static_cast<float>(m_canvasWidth), v * 1280.f / static_cast<float>(m_canvasHeight)};
}

// Ends the running touch without a tap. The flag is cleared first, so a handler that runs during
// the dispatch already finds the touch over. The point may lie outside the design area.
void SdlView::cancelTouch(int x, int y) {
    m_touchDown = false;
    Director::getInstance()->getEventDispatcher()->dispatchTouchCancelled(0, toDesign(x, y));
}

void SdlView::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handleEvent(event);
    }
}

// Maps an SDL key code to the engine's, or to None, which handleEvent does not pass on. The three
// ranges are mapped by offset, so the letters, digits and function keys in KeyCode must stay
// consecutive and in SDL's order.
KeyCode SdlView::translateKey(int key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + (key - SDLK_0));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    }
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::Back;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Enter;
    case SDLK_MENU:
        return KeyCode::Menu;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_DELETE:
        return KeyCode::Delete;
    case SDLK_HOME:
        return KeyCode::Home;
    case SDLK_END:
        return KeyCode::End;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return KeyCode::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return KeyCode::Ctrl;
    case SDLK_LALT:
    case SDLK_RALT:
        return KeyCode::Alt;
    case SDLK_PAUSE:
        return KeyCode::Pause;
    case SDLK_SCROLLLOCK:
        return KeyCode::ScrollLock;
    case SDLK_PRINTSCREEN:
        return KeyCode::Print;
    case SDLK_SYSREQ:
        return KeyCode::SysReq;
    default:
        return KeyCode::None;
    }
}

void SdlView::handleEvent(const SDL_Event& event) {
    Director* director = Director::getInstance();
    EventDispatcher* dispatcher = director->getEventDispatcher();
    Application& app = Application::getInstance();
    switch (event.type) {
    case SDL_QUIT:
        m_closeRequested = true;
        break;
    case SDL_WINDOWEVENT:
        // The queue is shared by the windows of the process, so window events meant for another
        // one are skipped.
        if (m_window == nullptr || event.window.windowID != SDL_GetWindowID(m_window)) {
            break;
        }
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            m_closeRequested = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The surface still holds the right pixels; present only needs to send them again.
            m_exposed = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            m_redrawWhole = true;
            fitCanvas(event.window.data1, event.window.data2);
            // Sizes reported during full screen are those of the screen and must not replace the
            // remembered window size.
            if (!m_fullscreen) {
                m_windowedWidth = event.window.data1;
                m_windowedHeight = event.window.data2;
            }
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Minimising can report both a lost focus and a minimised window; the check lets the
            // game enter the background only once.
            if (!app.isInBackground()) {
                app.enterBackground();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (app.isInBackground()) {
                app.enterForeground();
            }
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Presses on the bars are ignored. m_touchDown ensures that a begun touch gets one end or
        // one cancel before the next can begin.
        if (event.button.button == SDL_BUTTON_LEFT && !m_touchDown &&
            insideCanvas(event.button.x, event.button.y)) {
            m_touchDown = true;
            dispatcher->dispatchTouchBegan(0, toDesign(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (m_touchDown) {
            if (insideCanvas(event.motion.x, event.motion.y)) {
                dispatcher->dispatchTouchMoved(0, toDesign(event.motion.x, event.motion.y));
            } else {
                // Leaving the canvas ends the touch for good: coming back with the button still
                // held does nothing until a new press.
                cancelTouch(event.motion.x, event.motion.y);
            }
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && m_touchDown) {
            if (insideCanvas(event.button.x, event.button.y)) {
                m_touchDown = false;
                dispatcher->dispatchTouchEnded(0, toDesign(event.button.x, event.button.y));
            } else {
                cancelTouch(event.button.x, event.button.y);
            }
        }
        break;
    case SDL_KEYDOWN: {
        const bool altEnter =
            (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) &&
            (event.key.keysym.mod & KMOD_ALT) != 0;
        // Without the repeat test, holding the key down would keep switching back and forth.
        if ((event.key.keysym.sym == SDLK_F11 || altEnter) && event.key.repeat == 0) {
            // The window's own business: the game never hears these.
            setFullscreen(!m_fullscreen);
            break;
        }
        const KeyCode key = translateKey(event.key.keysym.sym);
        // Deleting follows key repeat, so holding Backspace removes several characters, while the
        // key press below is dispatched only for the first. With the keyboard open, the game gets
        // both.
        if (key == KeyCode::Backspace && director->getSoftKeyboard()->isOpen()) {
            director->getSoftKeyboard()->deleteBackward();
        }
        if (key != KeyCode::None && event.key.repeat == 0) {
            dispatcher->dispatchKeyPressed(key);
        }
        break;
    }
    case SDL_KEYUP: {
        // The release is held back under the same key combinations as the press.
        if (event.key.keysym.sym == SDLK_F11 ||
            ((event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) &&
             (event.key.keysym.mod & KMOD_ALT) != 0)) {
            break;
        }
        const KeyCode key = translateKey(event.key.keysym.sym);
        if (key != KeyCode::None) {
            dispatcher->dispatchKeyReleased(key);
        }
        break;
    }
    case SDL_TEXTINPUT:
        // Typed characters arrive here as UTF-8 text, apart from the key events, so layouts and
        // composed characters are left to SDL.
        if (director->getSoftKeyboard()->isOpen()) {
            director->getSoftKeyboard()->insertText(event.text.text);
        }
        break;
    default:
        break;
    }
}

void SdlView::setKeyboardOpen(bool open) {
    if (open) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void SdlView::setFrameSource(const render::Canvas* canvas) {
    // Only the pointer is kept, so the canvas must live until another source, or null, is set.
    // With null, the window is painted black.
    m_canvas = canvas;
    m_redrawWhole = true;
}

void SdlView::present() {
    if (m_window == nullptr) {
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (surface == nullptr) {
        presentFailed("the window has no surface to draw into");
        return;
    }
    // A surface of another size is a new one without the earlier picture, so drawing only the
    // changes would leave gaps.
    if (surface->w != m_surfaceWidth || surface->h != m_surfaceHeight) {
        m_surfaceWidth = surface->w;
        m_surfaceHeight = surface->h;
        m_redrawWhole = true;
    }
    const bool hasFrame = m_canvas != nullptr && m_canvas->getWidth() > 0 && m_canvas->getHeight() > 0;
    if (m_redrawWhole) {
        // Has to come before update(), which then reports the whole frame as changed.
        m_changes.forget();
    }
    const render::ImageView frame = hasFrame ? m_canvas->view() : render::ImageView{};
    const std::vector<PixelBox>& changed = m_changes.update(frame);
    // Nothing new to draw. An uncovered window still gets the existing surface again, without any
    // copying.
    if (!m_redrawWhole && changed.empty()) {
        if (m_exposed) {
            sendSurface(true);
        }
        return;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        // update() has already recorded this frame as shown although it was not. presentFailed
        // asks for a full redraw, which makes the next present forget that record.
        presentFailed("cannot write into the window's surface");
        return;
    }
    if (m_redrawWhole) {
        // Black goes over the whole surface first, which clears remains of an old canvas position
        // from the bars.
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    m_sent.clear();
    const PixelBox target{m_canvasX, m_canvasY, m_canvasWidth, m_canvasHeight};
    for (const PixelBox& box : changed) {
        const PixelBox written = m_blitter.copy(frame, box, *surface, target);
        // A box can come back empty when the scaled-down canvas shows none of its pixels; it is
        // then not sent.
        if (written.width > 0) {
            m_sent.push_back(written);
        }
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    // A full redraw must send everything, because m_sent covers the canvas boxes but not the bars.
    sendSurface(m_redrawWhole || m_exposed);
}

// Hands the surface to the window, either whole or only the boxes in m_sent. A failed partial send
// is made up for by a complete redraw at the next present.
void SdlView::sendSurface(bool whole) {
    std::vector<SDL_Rect> rects;
    if (!whole) {
        rects.reserve(m_sent.size());
        for (const PixelBox& box : m_sent) {
            rects.push_back({box.x, box.y, box.width, box.height});
        }
    }
    const int failed =
        whole ? SDL_UpdateWindowSurface(m_window)
              : SDL_UpdateWindowSurfaceRects(m_window, rects.data(), static_cast<int>(rects.size()));
    m_exposed = false;
    if (failed != 0) {
        presentFailed("the window did not take the frame");
        return;
    }
    // Cleared only after a successful send, so a redraw that failed on the way is tried again.
    m_redrawWhole = false;
    m_presentFailing = false;
}

void SdlView::presentFailed(const char* what) {
    // Said once until a frame goes through again, not sixty times a second; what the window shows is then
    // unknown, so the next present draws it again from scratch.
    if (!m_presentFailing) {
        logWarning("SdlView: %s: %s", what, SDL_GetError());
    }
    m_presentFailing = true;
    m_redrawWhole = true;
}

// Reads back the window surface, bars included, as tightly packed RGBA rows from the top. Without
// a surface it returns false and leaves the outputs as they were; if the conversion fails, they
// have already been resized.
bool SdlView::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    SDL_Surface* surface = m_window != nullptr ? SDL_GetWindowSurface(m_window) : nullptr;
    if (surface == nullptr) {
        return false;
    }
    width = surface->w;
    height = surface->h;
    rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    return SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                             SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
}

} // namespace engine::desktop
