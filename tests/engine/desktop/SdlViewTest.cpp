#include "engine/desktop/SdlView.hpp"

#include "XvfbDisplay.hpp"
#include "engine/Application.hpp"
#include "engine/ApplicationDelegate.hpp"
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
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace engine;
using engine::desktop::SdlView;

namespace {

struct Heard {
    std::string phase;
    Point location;
    Point previous;
};

struct CountingDelegate : ApplicationDelegate {
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int background = 0;
    int foreground = 0;
};

class SdlViewTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_display = std::make_unique<XvfbDisplay>();
        if (s_display->available()) {
            ::setenv("DISPLAY", s_display->display().c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "x11", 1);
            // The software renderer reads back exactly what it presented.
            ::setenv("SDL_RENDER_DRIVER", "software", 1);
            ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
            // A private X server gets no part of the desktop's session bus.
            ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
        }
    }
    static void TearDownTestSuite() { s_display.reset(); }

    void SetUp() override {
        if (!XvfbDisplay::installed()) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        ASSERT_TRUE(s_display->available()) << "Xvfb did not start";
        Director::getInstance()->reset();
    }
    void TearDown() override {
        Application::getInstance().setDelegate(nullptr);
        Director::getInstance()->reset();
    }

    // A running scene whose layer records every touch.
    void runRecordingScene() {
        Scene* scene = Scene::create();
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        auto record = [this](const char* phase) {
            return [this, phase](Touch* t, Event*) {
                heard.push_back({phase, t->getLocation(), t->getPreviousLocation()});
            };
        };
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
        Director::getInstance()->mainLoop(1.f / 60.f);
    }

    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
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
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); // what the new window said about itself
    }

    static std::unique_ptr<XvfbDisplay> s_display;
    RefPtr<SdlView> view;
    std::vector<Heard> heard;
};

std::unique_ptr<XvfbDisplay> SdlViewTest::s_display;

} // namespace

// A half-size window: window pixel (x, y) is design point ((x + 0.5) * 2, 1280 - (y + 0.5) * 2).
TEST_F(SdlViewTest, LeftButtonIsTheSingleTouch) {
    openView(0.5f);
    runRecordingScene();
    mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    mouse(SDL_MOUSEMOTION, 110, 190);
    mouse(SDL_MOUSEBUTTONUP, 110, 190);
    mouse(SDL_MOUSEMOTION, 120, 180); // no button: nothing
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
    EXPECT_FALSE(SDL_IsTextInputActive());
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_TRUE(SDL_IsTextInputActive());

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = SDL_GetWindowID(view->getWindow());
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "名a");
    push(text);
    key(SDL_KEYDOWN, SDLK_BACKSPACE);
    key(SDL_KEYUP, SDLK_BACKSPACE);
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_AC_BACK);
    key(SDL_KEYUP, SDLK_F13); // unknown to the engine
    view->pollEvents();
    EXPECT_EQ(field->getString(), "名");
    EXPECT_EQ(released, (std::vector<int>{7, 6, 6}));

    field->detachWithIME();
    EXPECT_FALSE(SDL_IsTextInputActive());
    push(text);
    view->pollEvents();
    EXPECT_EQ(field->getString(), "名");
}

TEST_F(SdlViewTest, WindowStateReachesTheDelegateOncePerChange) {
    CountingDelegate delegate;
    Application::getInstance().setDelegate(&delegate);
    openView(0.25f);
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    view->pollEvents();
    EXPECT_EQ(delegate.background, 2);
    EXPECT_EQ(delegate.foreground, 1);
    EXPECT_TRUE(view->isOpen());
    window(SDL_WINDOWEVENT_CLOSE);
    view->pollEvents();
    EXPECT_FALSE(view->isOpen());
}

// What the window shows is the renderer's frame, pixel for pixel at scale 1.
TEST_F(SdlViewTest, WindowShowsTheOffscreenFrame) {
    openView(1.f);
    auto renderer = std::make_shared<render::SoftwareRenderer>();
    view->setFrameSource(&renderer->getCanvas());
    Director::getInstance()->setRenderer(renderer);

    Image picture(40, 20, 0xFF2080E0u);
    for (unsigned x = 0; x < 20; ++x) {
        picture.pixelAt(x, 5)[3] = 100;
    }
    Scene* scene = Scene::create();
    scene->addChild(ColourLayer::create(Colour4(30, 60, 90, 255)));
    Sprite* sprite = Sprite::createWithTexture(Texture::create(std::move(picture), "picture"));
    sprite->setPosition(Point(300, 700));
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
    for (std::size_t i = 0; i < frame.size(); i += 4) {
        different +=
            (shown[i] != frame[i] || shown[i + 1] != frame[i + 1] || shown[i + 2] != frame[i + 2]) ? 1 : 0;
    }
    EXPECT_EQ(different, 0u);
    EXPECT_NE(renderer->getPixelAt(300, 700).r, 30) << "the sprite is in the frame";
}
