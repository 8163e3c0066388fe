/*
 * Drives a real SDL window on a private X server and checks both directions: input events that
 * become touches, keys, text and application state, and frames that arrive on the screen. Input
 * tests push made-up SDL events into the queue, and nothing happens until the view polls them.
 * Picture tests let the Director draw into a software canvas that the view presents, then compare
 * the canvas with pixels read back from the view or from the X server. The Director, the
 * application and SDL's video are shared by the whole process, so tests reset what they touch.
 */
#include "engine/desktop/SdlView.hpp"

#include "XvfbDisplay.hpp"
#include "engine/Application.hpp"
#include "engine/ApplicationDelegate.hpp"
#include "engine/AutoreleasePool.hpp"
#include "engine/ColourLayer.hpp"
#include "engine/Director.hpp"
#include "engine/EventListenerKeyboard.hpp"
#include "engine/EventListenerTouchOneByOne.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/TextField.hpp"
#include "engine/Texture.hpp"
#include "engine/Touch.hpp"
#include "engine/render/SoftwareRenderer.hpp"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <vector>

using namespace engine;
using engine::desktop::SdlView;

namespace {

// A copy of what a touch callback saw, so that the checks made after polling do not depend on the
// touch object still being there.
struct Heard {
    std::string phase;
    Point location;
    Point previous;
};

// Counts the changes of state instead of just noting them, because a doubled call is what the test
// looks for.
struct CountingDelegate : ApplicationDelegate {
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int background = 0;
    int foreground = 0;
};

class SdlViewTest : public testing::Test {
protected:
    // One X server serves the whole suite. The variables are set before any window is made, since
    // SDL reads them when its video starts.
    static void SetUpTestSuite() {
        s_display = std::make_unique<XvfbDisplay>();
        if (s_display->available()) {
            ::setenv("DISPLAY", s_display->display().c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "x11", 1);
            // A private X server gets no part of the desktop's session bus.
            ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
        }
    }
    static void TearDownTestSuite() { s_display.reset(); }

    // A machine without Xvfb skips these tests, but an installed Xvfb that does not start is a
    // failure, so a broken setup is not passed over in silence.
    void SetUp() override {
        if (!XvfbDisplay::installed()) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        ASSERT_TRUE(s_display->available()) << "Xvfb did not start";
        Director::getInstance()->reset();
    }
    // Runs after a skipped SetUp too, so it cannot count on a view. A test's delegate is its own
    // local variable, and the application must not keep that pointer into the next test.
    void TearDown() override {
        Application::getInstance().setDelegate(nullptr);
        Director::getInstance()->reset();
    }

    // A running scene whose layer records every touch.
    void runRecordingScene() {
        Scene* scene = Scene::create();
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        // Makes the callbacks for the phases that return nothing. The phase is kept as a bare
        // pointer, which is fine for the string literals passed below.
        auto record = [this](const char* phase) {
            return [this, phase](Touch* t, Event*) {
                heard.push_back({phase, t->getLocation(), t->getPreviousLocation()});
            };
        };
        // Written apart from the others because this callback has to return a value.
        listener->onTouchBegan = [this](Touch* t, Event*) {
            heard.push_back({"began", t->getLocation(), t->getPreviousLocation()});
            return true;
        };
        listener->onTouchMoved = record("moved");
        listener->onTouchEnded = record("ended");
        listener->onTouchCancelled = record("cancelled");
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                              scene);
        Director::getInstance()->runWithScene(scene);
        // One turn of the loop before any input is sent, so that events meet a scene that has
        // already been through a frame.
        Director::getInstance()->mainLoop(1.f / 60.f);
    }

    // SDL copies the event into its queue, so a local one will do. A failed assertion leaves this
    // helper and not the test that called it.
    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    // Motion and button data share the same memory in SDL_Event, so only the members that belong
    // to the type may be filled. Coordinates are window pixels counted from the top left, and may
    // lie outside the window on purpose.
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(view->getWindow());
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = SDL_GetWindowID(view->getWindow());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    // The modifiers stay zero, so a combination such as Alt+Enter has to be built by hand.
    void key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(view->getWindow());
        e.key.keysym.sym = sym;
        push(e);
    }
    void window(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(view->getWindow());
        e.window.event = static_cast<Uint8>(id);
        push(e);
    }
    void openView(float scale) {
        view.reset(SdlView::create("test", scale));
        ASSERT_TRUE(view) << SDL_GetError();
        Director::getInstance()->setView(view.get());
        // Pumping first brings in what the X server has already sent; the flush alone would miss
        // it, and a late focus event could upset a test that counts them.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); // what the new window said about itself
    }

    static std::unique_ptr<XvfbDisplay> s_display;
    RefPtr<SdlView> view;
    std::vector<Heard> heard;
};

std::unique_ptr<XvfbDisplay> SdlViewTest::s_display;

// What the X server shows of the window, RGB rows from the top, read back through ImageMagick's import;
// empty when it could not be read.
std::vector<std::uint8_t> serverPixels(SDL_Window* window, int width, int height) {
    // The screen where the window is: with no window manager nothing frames it.
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    // The process id keeps programs running at the same time from overwriting each other's
    // picture.
    const std::string file = testing::TempDir() + "window-" + std::to_string(::getpid()) + ".rgb";
    // Grabs the root window and cuts out the view's area, for example 720x1280+0+0, so the picture
    // is what is on the screen rather than what SDL believes it drew.
    const std::string command = "import -window root -crop " + std::to_string(width) + "x" +
                                std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y) +
                                " +repage -depth 8 rgb:" + file + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> rgb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(file.c_str());
    // An area partly off the screen comes back smaller. Such a picture is refused, since its rows
    // would no longer line up with the expected ones.
    if (rgb.size() != static_cast<std::size_t>(width) * height * 3) {
        return {};
    }
    return rgb;
}

// The frame as a window of `width` x `height` shows it at its full size, each window pixel the frame pixel
// under its centre, RGB.
std::vector<std::uint8_t> frameAsShown(const render::Canvas& canvas, int width, int height) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The centre rule in whole numbers: (x + 0.5) * canvas / width with both sides
            // doubled, so no rounding of floats can move a sample. At a width of 360, x = 0 gives
            // 720 / 720 = 1 and x = 1 gives 2160 / 720 = 3.
            const int fx = (2 * x + 1) * canvas.getWidth() / (2 * width);
            const int fy = (2 * y + 1) * canvas.getHeight() / (2 * height);
            const std::uint8_t* p =
                canvas.getPixels().data() + (static_cast<std::size_t>(fy) * canvas.getWidth() + fx) * 4;
            // Three of the four bytes: alpha is left out, as the picture from the screen has none.
            rgb.insert(rgb.end(), p, p + 3);
        }
    }
    return rgb;
}

// How many pixels of two RGB pictures differ.
std::size_t differentPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t different = 0;
    for (std::size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3) {
        different += (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ? 1 : 0;
    }
    // Pixels that just one picture has count as different too, so an empty or cut picture cannot
    // pass for an equal one.
    return different + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) / 3;
}

} // namespace

// A half-size window: window pixel (x, y) is design point ((x + 0.5) * 2, 1280 - (y + 0.5) * 2).
TEST_F(SdlViewTest, LeftButtonIsTheSingleTouch) {
    // The window is 360 x 640. Pixel (100, 200) becomes (100.5 * 2, 1280 - 200.5 * 2) = (201,
    // 879), and (110, 190) becomes (221, 899).
    openView(0.5f);
    runRecordingScene();
    mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    mouse(SDL_MOUSEMOTION, 110, 190);
    mouse(SDL_MOUSEBUTTONUP, 110, 190);
    mouse(SDL_MOUSEMOTION, 120, 180); // no button: nothing
    // Takes the whole queue in the order it was pushed, so a single call plays the full gesture.
    view->pollEvents();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].phase, "began");
    EXPECT_EQ(heard[0].location, Point(201, 879));
    EXPECT_EQ(heard[1].phase, "moved");
    EXPECT_EQ(heard[1].location, Point(221, 899));
    EXPECT_EQ(heard[1].previous, Point(201, 879));
    EXPECT_EQ(heard[2].phase, "ended");
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->getActiveTouchCount(), 0u);
}

TEST_F(SdlViewTest, LeavingTheWindowCancelsTheTouch) {
    openView(0.5f);
    runRecordingScene();
    // At half size the window ends at x = 360 and y = 640. Going to x = -5 cancels the touch, and
    // coming back with the button still held does not start another. The press at x = 400 is
    // outside, so its release inside means nothing. The last release, at y = 700, cancels instead
    // of ending.
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    mouse(SDL_MOUSEMOTION, -5, 10);
    mouse(SDL_MOUSEMOTION, 20, 20);
    mouse(SDL_MOUSEBUTTONUP, 20, 20);
    mouse(SDL_MOUSEBUTTONDOWN, 400, 10); // starts outside: nothing
    mouse(SDL_MOUSEBUTTONUP, 30, 30);
    mouse(SDL_MOUSEBUTTONDOWN, 30, 30);
    mouse(SDL_MOUSEBUTTONUP, 30, 700); // released below the window
    view->pollEvents();
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0].phase, "began");
    EXPECT_EQ(heard[1].phase, "cancelled");
    EXPECT_EQ(heard[2].phase, "began");
    EXPECT_EQ(heard[3].phase, "cancelled");
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->getActiveTouchCount(), 0u);
}

TEST_F(SdlViewTest, KeysAndTextInput) {
    openView(0.25f);
    runRecordingScene();
    std::vector<int> released;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode k, Event*) { released.push_back(static_cast<int>(k)); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);

    TextField* field = TextField::createWithPlaceHolder("", "Arial", 20);
    Director::getInstance()->getRunningScene()->addChild(field);
    // Text input follows the field: off until it is attached, on while it is, and off again once
    // it is detached.
    EXPECT_FALSE(SDL_IsTextInputActive());
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_TRUE(SDL_IsTextInputActive());

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = SDL_GetWindowID(view->getWindow());
    // The text lives in a fixed array inside the event, and snprintf keeps within it. The first
    // character takes three bytes in UTF-8 and the second takes one.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "名a");
    push(text);
    key(SDL_KEYDOWN, SDLK_BACKSPACE);
    key(SDL_KEYUP, SDLK_BACKSPACE);
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_AC_BACK);
    key(SDL_KEYUP, SDLK_F13); // unknown to the engine
    view->pollEvents();
    // One backspace takes away the last character and leaves the three-byte one whole.
    EXPECT_EQ(field->getString(), "名");
    // Backspace arrives as 7, while Escape and the system's back key both arrive as 6. The key
    // without a counterpart produces no call at all.
    EXPECT_EQ(released, (std::vector<int>{7, 6, 6}));

    field->detachWithIME();
    EXPECT_FALSE(SDL_IsTextInputActive());
    // The same event again, now with no field attached: the string must stay as it was.
    push(text);
    view->pollEvents();
    EXPECT_EQ(field->getString(), "名");
}

TEST_F(SdlViewTest, WindowStateReachesTheDelegateOncePerChange) {
    CountingDelegate delegate;
    Application::getInstance().setDelegate(&delegate);
    openView(0.25f);
    // Minimising and losing focus are one trip to the background, and restoring and regaining
    // focus are one return. The last loss of focus is a second trip, which gives 2 and 1.
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    view->pollEvents();
    EXPECT_EQ(delegate.background, 2);
    EXPECT_EQ(delegate.foreground, 1);
    EXPECT_TRUE(view->isOpen());
    // A close request marks the view as no longer open; the object stays, so the caller can still
    // ask it.
    window(SDL_WINDOWEVENT_CLOSE);
    view->pollEvents();
    EXPECT_FALSE(view->isOpen());
}

// Windows whose lives overlap each start SDL's video, and it stops with the last of them, whichever goes
// first (else SDL's signal handlers would outlive every window).
TEST_F(SdlViewTest, VideoStopsWithTheLastWindowWhicheverGoesFirst) {
    for (const bool firstGoesFirst : {true, false}) {
        SCOPED_TRACE(firstGoesFirst ? "first goes first" : "second goes first");
        RefPtr<SdlView> first(SdlView::create("first", 0.25f));
        RefPtr<SdlView> second(SdlView::create("second", 0.25f));
        ASSERT_TRUE(first && second) << SDL_GetError();
        // The pool still holds references from create(). Until they are let go, resetting a
        // pointer below would not destroy its window.
        AutoreleasePool::getInstance().clear();
        (firstGoesFirst ? first : second).reset();
        EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "one window is still open";
        (firstGoesFirst ? second : first).reset();
        // Asks for every subsystem and not just video, so one that was started along with the
        // window and left running is caught as well.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
    }
}

// What the window shows is the renderer's frame, pixel for pixel at scale 1.
TEST_F(SdlViewTest, WindowShowsTheOffscreenFrame) {
    openView(1.f);
    auto renderer = std::make_shared<render::SoftwareRenderer>();
    // The view gets the address of the canvas and the Director shares the renderer, so the one
    // shows exactly what the other draws into. The renderer has to outlive the view's use of that
    // address.
    view->setFrameSource(&renderer->getCanvas());
    Director::getInstance()->setRenderer(renderer);

    Image picture(40, 20, 0xFF2080E0u);
    // One row is made partly transparent, so the frame holds blended colours and not just flat
    // ones.
    for (unsigned x = 0; x < 20; ++x) {
        picture.pixelAt(x, 5)[3] = 100;
    }
    Scene* scene = Scene::create();
    scene->addChild(ColourLayer::create(Colour4(30, 60, 90, 255)));
    Sprite* sprite = Sprite::createWithTexture(Texture::create(std::move(picture), "picture"));
    sprite->setPosition(Point(300, 700));
    // Turned and enlarged, the sprite has slanted edges that would give away a shift of even one
    // pixel between frame and window.
    sprite->setRotation(30.f);
    sprite->setScale(3.f);
    scene->addChild(sprite);
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop(1.f / 60.f);
    view->present();

    std::vector<std::uint8_t> shown;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(view->readPixels(shown, width, height)) << SDL_GetError();
    ASSERT_EQ(width, 720);
    ASSERT_EQ(height, 1280);
    const std::vector<std::uint8_t>& frame = renderer->getCanvas().getPixels();
    ASSERT_EQ(shown.size(), frame.size());
    std::size_t different = 0;
    // Compares red, green and blue and leaves alpha out, since a window has no use for it.
    for (std::size_t i = 0; i < frame.size(); i += 4) {
        different +=
            (shown[i] != frame[i] || shown[i + 1] != frame[i + 1] || shown[i + 2] != frame[i + 2]) ? 1 : 0;
    }
    EXPECT_EQ(different, 0u);
    // Guards against an empty success: if the sprite were not drawn, both pictures would still
    // agree on the plain background, whose red is 30.
    EXPECT_NE(renderer->getPixelAt(300, 700).r, 30) << "the sprite is in the frame";
}

// However the window is shaped, the canvas keeps 9:16 in the middle with bars beside or above it; touches
// on a bar reach nothing and the canvas's own pixels map to the design points they show.
TEST_F(SdlViewTest, AResizedWindowKeepsTheCanvasShapeWithBars) {
    view.reset(SdlView::create("test", 800, 400, false));
    ASSERT_TRUE(view) << SDL_GetError();
    Director::getInstance()->setView(view.get());
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    struct Case {
        int width, height;
        int x, y, w, h; // where the canvas is drawn
    };
    // For 800 x 400 the height decides: 400 * 9 / 16 = 225 wide, and the left bar is half of the
    // remaining 575, cut to 287. For 720 x 1600 the width decides: 1280 high, with 160 above and
    // below.
    const Case cases[] = {
        {800, 400, 287, 0, 225, 400},   // wide: bars left and right
        {720, 1600, 0, 160, 720, 1280}, // tall: bars above and below
        {360, 640, 0, 0, 360, 640},     // the canvas's own shape: no bars
    };
    runRecordingScene();
    auto renderer = std::make_shared<render::SoftwareRenderer>();
    view->setFrameSource(&renderer->getCanvas());
    Director::getInstance()->setRenderer(renderer);
    Director::getInstance()->getRunningScene()->addChild(ColourLayer::create(Colour4(200, 100, 50, 255)));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // As the player drags the window's edge: the X server resizes it and tells SDL so.
        SDL_SetWindowSize(view->getWindow(), c.width, c.height);
        // The resize comes back as events some time later, so this polls for up to about a second.
        // Both SDL's size and the view's own must agree, as the view may learn of it after SDL
        // does. If time runs out, the checks below report it.
        for (int tries = 0; tries < 200; ++tries) {
            view->pollEvents();
            int ww = 0;
            int wh = 0;
            SDL_GetWindowSize(view->getWindow(), &ww, &wh);
            if (ww == c.width && wh == c.height &&
                view->getFrameSize().width == static_cast<float>(c.width) &&
                view->getFrameSize().height == static_cast<float>(c.height)) {
                break;
            }
            SDL_Delay(5);
        }
        int x = 0, y = 0, w = 0, h = 0;
        view->getCanvasRect(x, y, w, h);
        EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{c.x, c.y, c.w, c.h}));
        // The tolerance is for rounding to whole pixels, as a canvas side can be off by a fraction
        // of one.
        EXPECT_NEAR(static_cast<double>(w) / h, 720.0 / 1280.0, 0.01);
        // Draws at the new size before reading back; the pixels from before the resize would say
        // nothing about this shape.
        Director::getInstance()->mainLoop(1.f / 60.f);
        std::vector<std::uint8_t> shown;
        int shownWidth = 0;
        int shownHeight = 0;
        ASSERT_TRUE(view->readPixels(shown, shownWidth, shownHeight)) << SDL_GetError();
        ASSERT_EQ((std::vector<int>{shownWidth, shownHeight}), (std::vector<int>{c.width, c.height}));
        auto pixel = [&](int px, int py) {
            const std::size_t at = (static_cast<std::size_t>(py) * shownWidth + px) * 4;
            return std::vector<int>{shown[at], shown[at + 1], shown[at + 2]};
        };
        EXPECT_EQ(pixel(c.x + c.w / 2, c.y + c.h / 2), (std::vector<int>{200, 100, 50})) << "the canvas";
        // Halfway into the bar from the top left: (143, 0) in the wide window and (0, 80) in the
        // tall one. The last shape has no bars to look at.
        if (c.x > 0 || c.y > 0) {
            EXPECT_EQ(pixel(c.x / 2, c.y / 2), (std::vector<int>{0, 0, 0})) << "a bar";
        }

        // The cases share one recording scene, so touches of the case before must not be counted
        // here.
        heard.clear();
        mouse(SDL_MOUSEBUTTONDOWN, c.x + c.w / 2, c.y + c.h / 2); // the canvas's centre
        mouse(SDL_MOUSEBUTTONUP, c.x + c.w / 2, c.y + c.h / 2);
        if (c.x > 0) {
            mouse(SDL_MOUSEBUTTONDOWN, c.x / 2, c.height / 2); // on a bar
            mouse(SDL_MOUSEBUTTONUP, c.x / 2, c.height / 2);
        }
        view->pollEvents();
        // The press and the release at the centre; a touch on the bar would have added to them.
        ASSERT_EQ(heard.size(), 2u) << "nothing from the bar";
        // One window pixel covers 720 / 225 = 3.2 design points in the wide case, so the centre
        // can be known no closer than about that.
        EXPECT_NEAR(heard[0].location.x, 360.f, 720.f / static_cast<float>(c.w) + 0.01f);
        EXPECT_NEAR(heard[0].location.y, 640.f, 1280.f / static_cast<float>(c.h) + 0.01f);
    }
}

TEST_F(SdlViewTest, F11AndAltEnterSwitchTheWholeScreenAndTheGameHearsNeither) {
    openView(0.25f);
    runRecordingScene();
    std::vector<int> keys;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](KeyCode k, Event*) { keys.push_back(static_cast<int>(k)); };
    listener->onKeyReleased = [&](KeyCode k, Event*) { keys.push_back(static_cast<int>(k)); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    EXPECT_FALSE(view->isFullscreen());
    // The release follows the press to show that one stroke switches once and not twice.
    key(SDL_KEYDOWN, SDLK_F11);
    key(SDL_KEYUP, SDLK_F11);
    view->pollEvents();
    EXPECT_TRUE(view->isFullscreen());
    SDL_Event altEnter{};
    altEnter.type = SDL_KEYDOWN;
    altEnter.key.windowID = SDL_GetWindowID(view->getWindow());
    // The modifier stays set in the release too, since the same event is sent again with just its
    // type changed.
    altEnter.key.keysym.sym = SDLK_RETURN;
    altEnter.key.keysym.mod = KMOD_LALT;
    push(altEnter);
    altEnter.type = SDL_KEYUP;
    push(altEnter);
    view->pollEvents();
    EXPECT_FALSE(view->isFullscreen());
    int width = 0;
    int height = 0;
    // A quarter of 720 x 1280. This size has to survive the trip to the whole screen, or the
    // window would come back in the wrong size.
    view->getWindowedSize(width, height);
    EXPECT_EQ((std::vector<int>{width, height}), (std::vector<int>{180, 320}))
        << "the window's own size is kept";
    // Both callbacks write to one list, so it also catches a release that slips through after its
    // press was held back.
    EXPECT_TRUE(keys.empty());
}

// What the X server shows is, byte for byte, the frame the renderer drew, frame after frame while only the
// parts that changed are sent, at the canvas's own size and shrunk; and after another window covered it
// and went, the window is whole again at the next present, though the frame did not change.
TEST_F(SdlViewTest, TheXServerShowsEveryFrameTheRendererDrew) {
    if (std::system("command -v import >/dev/null") != 0) {
        GTEST_SKIP() << "needs ImageMagick's import";
    }
    for (const float scale : {1.f, 0.45f}) {
        SCOPED_TRACE(scale);
        // The second round starts clean: the scene and renderer of the first must not be running
        // when the new view is opened.
        Director::getInstance()->reset();
        openView(scale);
        auto renderer = std::make_shared<render::SoftwareRenderer>();
        view->setFrameSource(&renderer->getCanvas());
        Director::getInstance()->setRenderer(renderer);
        Image picture(30, 30, 0xFF40C0F0u);
        for (unsigned x = 0; x < 30; ++x) {
            picture.pixelAt(x, x)[3] = 90;
        }
        Scene* scene = Scene::create();
        scene->addChild(ColourLayer::create(Colour4(30, 60, 90, 255)));
        // Takes a copy of the picture, because the moving sprite takes the original over further
        // down. This sprite stays where it is, so its area shows whether unchanged parts of the
        // window survive.
        Sprite* still = Sprite::createWithTexture(Texture::create(Image(picture), "still"));
        still->setPosition(Point(600, 200));
        scene->addChild(still);
        Sprite* moving = Sprite::createWithTexture(Texture::create(std::move(picture), "moving"));
        moving->setScale(2.5f);
        scene->addChild(moving);
        Director::getInstance()->runWithScene(scene);
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(view->getWindow(), &width, &height);
        for (int frame = 0; frame < 4; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            // The sprite moves far enough to leave its old place: an area not sent again would
            // keep a ghost of it. At frame 3 it is at (511, 933), still inside the canvas.
            moving->setPosition(
                Point(100.f + 137.f * static_cast<float>(frame), 300.f + 211.f * static_cast<float>(frame)));
            moving->setRotation(17.f * static_cast<float>(frame));
            Director::getInstance()->mainLoop(1.f / 60.f); // draws and presents
            const std::vector<std::uint8_t> shown = serverPixels(view->getWindow(), width, height);
            ASSERT_FALSE(shown.empty()) << "the window could not be read back";
            EXPECT_EQ(differentPixels(shown, frameAsShown(renderer->getCanvas(), width, height)), 0u);
        }

        // Another window over this one, painted white, then gone: the X server keeps none of what was
        // under it.
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(view->getWindow(), &x, &y);
        // Covers the upper left quarter of the view, without a border, so its corner falls exactly
        // on the view's.
        SDL_Window* cover = SDL_CreateWindow("cover", x, y, width / 2, height / 2, SDL_WINDOW_BORDERLESS);
        ASSERT_NE(cover, nullptr) << SDL_GetError();
        SDL_Surface* coverSurface = SDL_GetWindowSurface(cover);
        ASSERT_NE(coverSurface, nullptr) << SDL_GetError();
        SDL_FillRect(coverSurface, nullptr, SDL_MapRGB(coverSurface->format, 255, 255, 255));
        SDL_UpdateWindowSurface(cover);
        // Destroying the window uncovers the one below, and the X server then asks for the bare
        // area to be painted again.
        SDL_DestroyWindow(cover);
        const Uint32 id = SDL_GetWindowID(view->getWindow());
        bool exposed = false;
        for (int tries = 0; tries < 200 && !exposed; ++tries) {
            SDL_PumpEvents();
            SDL_Event events[16];
            // Peeks without removing anything: the event must still be in the queue for the view's
            // own poll below, which is how the view learns that its pixels were lost.
            const int n = SDL_PeepEvents(events, 16, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
            for (int i = 0; i < n; ++i) {
                exposed = exposed || (events[i].window.windowID == id &&
                                      events[i].window.event == SDL_WINDOWEVENT_EXPOSED);
            }
            if (!exposed) {
                SDL_Delay(5);
            }
        }
        ASSERT_TRUE(exposed) << "the X server said nothing of the uncovered window";
        view->pollEvents();
        // Nothing moved, so a comparison with the last frame finds no change. The window becomes
        // whole only if the exposure makes the view send the frame again.
        Director::getInstance()->mainLoop(1.f / 60.f); // the same frame as before
        const std::vector<std::uint8_t> shown = serverPixels(view->getWindow(), width, height);
        ASSERT_FALSE(shown.empty()) << "the window could not be read back";
        EXPECT_EQ(differentPixels(shown, frameAsShown(renderer->getCanvas(), width, height)), 0u)
            << "uncovered";
        // The renderer is destroyed at the end of this round, so the view must first let go of the
        // canvas inside it; the Director gives up its share as well.
        Director::getInstance()->setRenderer(nullptr);
        view->setFrameSource(nullptr);
    }
}
