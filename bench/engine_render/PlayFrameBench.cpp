/*
 * Times complete director frames drawn by the software renderer, over a scene put together by hand
 * from generated images. playScene builds the node tree, layered by z order from the clipped
 * background at 0 up to labels, bar and buttons at 3. BM_PlayFrame runs that scene and reads the
 * canvas after each frame. The director is shared by the whole process, so it is reset before the
 * scene is built and again at the end.
 */
#include "engine/ClippingNode.hpp"
#include "engine/ColourLayer.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/ProgressBar.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/TextureCache.hpp"
#include "engine/render/FreeTypeFontRenderer.hpp"
#include "engine/render/SoftwareRenderer.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

using namespace engine;

namespace {

// A round piece: opaque disc with a soft edge on transparent corners.
Image piece(unsigned size, std::uint8_t shade) {
    Image image(size, size);
    for (unsigned y = 0; y < size; ++y) {
        for (unsigned x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - size / 2.f, y + 0.5f - size / 2.f);
            std::uint8_t* p = image.pixelAt(x, y);
            p[0] = shade;
            p[1] = static_cast<std::uint8_t>(x * 2);
            p[2] = static_cast<std::uint8_t>(y * 2);
            // For size 120, a pixel centre 59.25 from the middle gets alpha 60 - 59.25 = 0.75,
            // stored as 191. The colours are left unmultiplied.
            p[3] = static_cast<std::uint8_t>(std::clamp(size / 2.f - d, 0.f, 1.f) * 255.f);
        }
    }
    return image;
}

Image opaque(unsigned w, unsigned h) {
    Image image(w, h);
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            std::uint8_t* p = image.pixelAt(x, y);
            // The cast wraps every 256 pixels, so a wide image shows a repeating gradient instead
            // of one flat colour.
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 90;
            p[3] = 255;
        }
    }
    return image;
}

Node* windowStencil() {
    // Builds a new tree on every call, because the two clips each need a stencil of their own.
    // Size and position match the board layer's window; y counts upwards here, so its top edge is
    // 1280 - 174 - 688 = 418 pixels below the top of the screen.
    Node* stencil = Node::create();
    ColourLayer* window = ColourLayer::create(Colour4(255, 255, 255, 255), 693, 688);
    window->setPosition(Point(14, 174));
    stencil->addChild(window);
    return stencil;
}

// What the play screen holds: the background twice (outside the board window through an inverted clip,
// inside it through a normal one), 150 scaled pieces on the board layer, score and gold labels in a digit
// strip, two system-font captions, the clock bar and a few buttons.
Scene* playScene() {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture* background = cache->addImage("bench/bk.jpg", opaque(720, 1280));
    Scene* scene = Scene::create();

    ClippingNode* inside = ClippingNode::create(windowStencil());
    Sprite* behind = Sprite::createWithTexture(background);
    // The middle of the 720 x 1280 screen, as a sprite is placed by its centre.
    behind->setPosition(Point(360, 640));
    inside->addChild(behind);
    scene->addChild(inside, 0);

    Node* board = Node::create();
    board->setPosition(Point(14, 174));
    for (int i = 0; i < 150; ++i) {
        const int kind = i % 6;
        // Six names serve all 150 sprites. The image is generated again on each pass, which
        // lengthens only the untimed setup. The largest shade, 40 × 5 = 200, still fits a byte.
        Texture* t = cache->addImage("bench/jewel" + std::to_string(kind) + ".png",
                                     piece(86, static_cast<std::uint8_t>(40 * kind)));
        Sprite* s = Sprite::createWithTexture(t);
        s->setScale(0.9f);
        s->setPosition(
            Point(43.f + static_cast<float>(i % 9) * 77.f, 43.f + static_cast<float>(i / 9 % 9) * 77.f));
        // The first 81 pieces fill the 9 by 9 grid; the other 69 start again from its first cell,
        // one layer higher, so they cover pieces already there: piece 81 is at (43, 43), like
        // piece 0.
        board->addChild(s, i < 81 ? 1 : 2);
    }
    scene->addChild(board, 1);

    ClippingNode* outside = ClippingNode::create(windowStencil());
    // Lies above the board layer, so the background hides what sticks out of the window. The last
    // column reaches 43 + 8 × 77 + 38.7 = 697.7, past the window's width of 693.
    outside->setInverted(true);
    Sprite* front = Sprite::createWithTexture(background);
    front->setPosition(Point(360, 640));
    outside->addChild(front);
    scene->addChild(outside, 2);

    Image digits(220, 30, 0xFFFFFFFFu);
    cache->addImage("bench/digits.png", std::move(digits));
    for (int i = 0; i < 3; ++i) {
        // The 220-wide strip holds ten cells of 22, the first standing for '0', so these labels
        // can show digits only.
        Label* score = Label::createWithCharMap("bench/digits.png", 22, 30, '0');
        score->setString(std::to_string(123456 + i));
        score->setPosition(Point(200.f + i * 180.f, 1092));
        scene->addChild(score, 3);
    }
    for (const char* caption : {"Score", "最高分"}) {
        Label* label = Label::createWithSystemFont(caption, "Arial", 30);
        // The second caption begins with a multi-byte character, so its first byte is not 'S' and
        // it goes on the lower line.
        label->setPosition(Point(100, caption[0] == 'S' ? 1092.f : 1050.f));
        scene->addChild(label, 3);
    }
    ProgressBar* clock =
        ProgressBar::create(Sprite::createWithTexture(cache->addImage("bench/red.png", opaque(400, 30))));
    clock->setType(ProgressBar::Type::Bar);
    // The bar is anchored at its left edge and changes in width only: at 60 percent, 240 of its
    // 400 pixels show.
    clock->setMidpoint(Point(0, 0.5f));
    clock->setBarChangeRate(Point(1, 0));
    clock->setPercentage(60);
    clock->setPosition(Point(240, 1010));
    scene->addChild(clock, 3);
    for (int i = 0; i < 5; ++i) {
        Sprite* button = Sprite::createWithTexture(cache->addImage("bench/button.png", piece(120, 200)));
        button->setPosition(Point(90.f + i * 130.f, 930));
        scene->addChild(button, 3);
    }
    return scene;
}

} // namespace

// One whole frame of the director (traversal and drawing) of a play-like scene at 720 x 1280.
static void BM_PlayFrame(benchmark::State& state) {
    Director* director = Director::getInstance();
    director->reset();
    auto renderer = std::make_shared<render::SoftwareRenderer>();
    director->setRenderer(renderer);
    // Both renderers are in place before playScene runs, as it creates labels that use a system
    // font.
    director->setFontRenderer(std::make_shared<render::FreeTypeFontRenderer>());
    director->runWithScene(playScene());
    // Leaves whatever is done only for a first frame out of the measurement.
    director->mainLoop(1.f / 60.f);
    for (auto _ : state) {
        // No node in this scene runs an action, so every timed frame draws the same picture.
        director->mainLoop(1.f / 60.f);
        benchmark::DoNotOptimize(renderer->getCanvas().getPixels().data());
    }
    director->reset();
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMillisecond);
