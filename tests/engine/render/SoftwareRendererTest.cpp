/*
 * Draws small scenes with the software renderer and checks the resulting pixels. Most tests go
 * through the Director: the fixture puts a blue layer behind everything, a test adds nodes and
 * calls frame(), then measures what is no longer blue or reads single pixels. The last two drive a
 * renderer directly, to reach call sequences that a scene would not normally produce. Node
 * positions and getPixelAt() count y upwards from the bottom, while canvas rows count down from
 * the top of a 1280-pixel frame, so the pixel at height y lies in row 1279 - y.
 */
#include "engine/render/SoftwareRenderer.hpp"

#include "engine/ClippingNode.hpp"
#include "engine/ColourLayer.hpp"
#include "engine/Director.hpp"
#include "engine/DrawNode.hpp"
#include "engine/Label.hpp"
#include "engine/Layout.hpp"
#include "engine/ProgressBar.hpp"
#include "engine/Scene.hpp"
#include "engine/ScrollView.hpp"
#include "engine/Sprite.hpp"
#include "engine/TextureCache.hpp"
#include "engine/render/FreeTypeFontRenderer.hpp"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

using namespace engine;
using engine::render::Rgba8;
using engine::render::SoftwareRenderer;

namespace {

// Its bytes read the same forwards and backwards, so the texel is opaque red in either byte order.
constexpr std::uint32_t kRed = 0xFF0000FFu; // 0xRRGGBBAA
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Pixels of the frame (rows from the top) that are not the background colour.
struct Box {
    // The corners start inverted so that the first pixel found replaces them all. They are
    // inclusive, which makes the width x1 - x0 + 1; with nothing drawn, count stays 0.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
};

class SoftwareRendererTest : public testing::Test {
protected:
    // The Director is shared by the whole process, so it is reset before as well as after each
    // test. The blue layer's order of -100 keeps it behind the nodes that tests add later.
    void SetUp() override {
        Director::getInstance()->reset();
        renderer = std::make_shared<SoftwareRenderer>();
        Director::getInstance()->setRenderer(renderer);
        scene = Scene::create();
        scene->addChild(ColourLayer::create(Colour4(0, 0, 255, 255)), -100);
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Director::getInstance()->reset(); }

    // Changes to the scene reach the canvas only with the next call, so a test that alters a node
    // has to call this again before it looks at pixels.
    void frame() { Director::getInstance()->mainLoop(1.f / 60.f); }

    Sprite* sprite(unsigned w, unsigned h, std::uint32_t rgba, const std::string& key) {
        Texture* t = Director::getInstance()->getTextureCache()->addImage(key, Image(w, h, rgba));
        return Sprite::createWithTexture(t);
    }

    // Compares colour only, against exact blue: one blended step away from it already counts as
    // drawn, while alpha is ignored.
    Box notBlue() const {
        Box b;
        const auto& canvas = renderer->getCanvas();
        for (int y = 0; y < canvas.getHeight(); ++y) {
            for (int x = 0; x < canvas.getWidth(); ++x) {
                const Rgba8 p = canvas.getPixel(x, y);
                if (!(p.r == 0 && p.g == 0 && p.b == 255)) {
                    b.x0 = std::min(b.x0, x);
                    b.y0 = std::min(b.y0, y);
                    b.x1 = std::max(b.x1, x);
                    b.y1 = std::max(b.y1, y);
                    ++b.count;
                }
            }
        }
        return b;
    }

    std::shared_ptr<SoftwareRenderer> renderer;
    Scene* scene = nullptr;
};

} // namespace

// A 40 x 20 sprite turned by 90 degrees about its centre at (100, 200) covers x 90..110, y 180..220 of the
// canvas: frame columns 90..109 and rows 1060..1099, and nothing else.
TEST_F(SoftwareRendererTest, QuarterTurnedSpriteCoversExactlyItsPixels) {
    Sprite* s = sprite(40, 20, kRed, "bar");
    s->setPosition(Point(100, 200));
    s->setRotation(90.f);
    scene->addChild(s);
    frame();
    const Box box = notBlue();
    EXPECT_EQ(box.x0, 90);
    EXPECT_EQ(box.x1, 109);
    EXPECT_EQ(box.y0, 1060);
    EXPECT_EQ(box.y1, 1099);
    // The box is 20 x 40 pixels, so a count of 800 also proves that it has no gaps.
    EXPECT_EQ(box.count, 800);
    const Rgba8 p = renderer->getPixelAt(100, 200);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.b, 0);
}

// Anchor, per-axis scale and the texture rectangle: the right half of a two-coloured picture, anchored at
// its lower left corner, twice as wide and half as high.
TEST_F(SoftwareRendererTest, AnchorScaleAndTextureRect) {
    Image picture(20, 10, kRed);
    for (unsigned y = 0; y < 10; ++y) {
        for (unsigned x = 10; x < 20; ++x) {
            // All four bytes of kWhite are equal, so copying the raw integer gives white in any
            // byte order.
            std::memcpy(picture.pixelAt(x, y), &kWhite, 4);
        }
    }
    Texture* t = Director::getInstance()->getTextureCache()->addImage("halves", std::move(picture));
    // Selects the 10 x 10 white texels; the scale turns them into 20 x 5 pixels, which gives the
    // count of 100. Heights 400 to 404 become rows 879 up to 875.
    Sprite* s = Sprite::createWithTexture(t, Rect(10, 0, 10, 10));
    s->setAnchorPoint(Point(0, 0));
    s->setPosition(Point(300, 400));
    s->setScale(2.f, 0.5f);
    scene->addChild(s);
    frame();
    const Box box = notBlue();
    EXPECT_EQ(box.x0, 300);
    EXPECT_EQ(box.x1, 319);
    EXPECT_EQ(box.y0, 1280 - 405);
    EXPECT_EQ(box.y1, 1280 - 401);
    EXPECT_EQ(box.count, 100);
    EXPECT_EQ(renderer->getPixelAt(301, 401).g, 255) << "only white from the right half";
}

// One sprite carries the opacity itself, the other inherits it from its parent, and both must look
// the same. Red at 128/255 over blue leaves 128 of red and 127 of blue.
TEST_F(SoftwareRendererTest, OpacityBlendsAndCascades) {
    Sprite* own = sprite(10, 10, kRed, "red");
    own->setPosition(Point(100, 100));
    own->setOpacity(128);
    scene->addChild(own);
    Node* parent = Node::create();
    parent->setOpacity(128);
    Sprite* child = sprite(10, 10, kRed, "red");
    child->setPosition(Point(200, 100));
    parent->addChild(child);
    scene->addChild(parent);
    frame();
    for (float x : {100.f, 200.f}) {
        const Rgba8 p = renderer->getPixelAt(x, 100);
        EXPECT_EQ(p.r, 128) << x;
        EXPECT_EQ(p.g, 0) << x;
        EXPECT_EQ(p.b, 127) << x;
    }
}

// Inverted clipping: the content shows everywhere but where the stencil's opaque pixels are; with a
// threshold, the stencil's transparent part is no hole.
TEST_F(SoftwareRendererTest, InvertedClippingLeavesTheStencilsHole) {
    // Centred on (360, 640), the picture spans x 310 to 409: opaque up to 359, transparent from
    // 360. The probes at 309 and 311 lie on either side of the hole's left edge, and 390 falls in
    // the transparent half.
    Image hole(100, 100, kWhite);
    for (unsigned y = 0; y < 100; ++y) {
        for (unsigned x = 50; x < 100; ++x) {
            hole.pixelAt(x, y)[3] = 0; // right half transparent
        }
    }
    Node* stencil = Node::create();
    Sprite* s = Sprite::createWithTexture(
        Director::getInstance()->getTextureCache()->addImage("hole", std::move(hole)));
    s->setPosition(Point(360, 640));
    stencil->addChild(s);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setInverted(true);
    clip->setAlphaThreshold(0.05f);
    clip->addChild(ColourLayer::create(Colour4(255, 0, 0, 255)));
    scene->addChild(clip);
    frame();
    EXPECT_EQ(renderer->getPixelAt(330, 640).b, 255) << "hole under the opaque half";
    EXPECT_EQ(renderer->getPixelAt(330, 640).r, 0);
    EXPECT_EQ(renderer->getPixelAt(390, 640).r, 255) << "transparent half is below the threshold";
    EXPECT_EQ(renderer->getPixelAt(100, 100).r, 255);
    EXPECT_EQ(renderer->getPixelAt(309, 640).r, 255);
    EXPECT_EQ(renderer->getPixelAt(311, 640).r, 0);

    // The default threshold counts the whole stencil sprite, transparent half included.
    clip->setAlphaThreshold(1.f);
    frame();
    EXPECT_EQ(renderer->getPixelAt(390, 640).r, 0);
}

// Normal clipping nested in inverted clipping, as the play screen builds it: content only inside both.
TEST_F(SoftwareRendererTest, NestedClippingIntersects) {
    // Builds a stencil from one white rectangle given by its lower left corner and size. White
    // showing up in the frame would spoil the pixel count at the end of the test.
    auto rectStencil = [](float x, float y, float w, float h) {
        Node* n = Node::create();
        ColourLayer* l = ColourLayer::create(Colour4(255, 255, 255, 255), w, h);
        l->setPosition(Point(x, y));
        n->addChild(l);
        return n;
    };
    ClippingNode* outer = ClippingNode::create(rectStencil(100, 100, 200, 200));
    ClippingNode* inner = ClippingNode::create(rectStencil(200, 200, 200, 200));
    inner->setInverted(true);
    inner->addChild(ColourLayer::create(Colour4(0, 255, 0, 255)));
    outer->addChild(inner);
    scene->addChild(outer);
    frame();
    EXPECT_EQ(renderer->getPixelAt(150, 150).g, 255) << "inside outer, outside inner";
    EXPECT_EQ(renderer->getPixelAt(250, 250).g, 0) << "inside both: the inverted inner cuts it";
    EXPECT_EQ(renderer->getPixelAt(350, 150).g, 0) << "outside outer";
    const Box box = notBlue();
    // The outer window spans 100 to 300 and the inner hole 200 to 400 on both axes. They overlap
    // in a 100 x 100 square, so 40000 - 10000 = 30000 pixels stay green.
    EXPECT_EQ(box.count, 200 * 200 - 100 * 100);
}

// The content size counts full cells, 3 x 12 = 36, but the last column of the final glyph is
// transparent, so only 35 columns are visible. The gaps between glyphs lower the count to 3 x 11 x
// 16 = 528.
TEST_F(SoftwareRendererTest, CharMapLabelOf120IsThreeGlyphsWide) {
    // Ten 12 x 16 glyphs "0".."9", each opaque but for a transparent last column.
    Image strip(120, 16, kWhite);
    for (unsigned g = 0; g < 10; ++g) {
        for (unsigned y = 0; y < 16; ++y) {
            strip.pixelAt(g * 12 + 11, y)[3] = 0;
        }
    }
    // The label below asks for its character map by this same key, so the strip is put in the
    // cache first.
    Director::getInstance()->getTextureCache()->addImage("digits.png", std::move(strip));
    Label* label = Label::createWithCharMap("digits.png", 12, 16, '0');
    ASSERT_NE(label, nullptr);
    label->setString("120");
    label->setPosition(Point(360, 640));
    scene->addChild(label);
    frame();
    EXPECT_EQ(label->getContentSize(), Size(36, 16));
    const Box box = notBlue();
    EXPECT_EQ(box.x1 - box.x0 + 1, 35);
    EXPECT_EQ(box.y1 - box.y0 + 1, 16);
    EXPECT_EQ(box.count, 3 * 11 * 16);
}

// Glyph shapes depend on the fonts installed, so the checks are lower bounds instead of exact
// pixels, and the test is skipped where there are none.
TEST_F(SoftwareRendererTest, ChineseSystemFontLabelIsNotBlank) {
    auto fonts = std::make_shared<render::FreeTypeFontRenderer>();
    if (!fonts->isReady()) {
        GTEST_SKIP() << "no fonts installed";
    }
    Director::getInstance()->setFontRenderer(fonts);
    Label* label = Label::createWithSystemFont("请等待...", "Arial", 30);
    label->setPosition(Point(360, 640));
    scene->addChild(label);
    frame();
    EXPECT_GT(label->getContentSize().width, 100.f);
    EXPECT_GE(label->getContentSize().height, 30.f);
    const Box box = notBlue();
    EXPECT_GT(box.count, 300);
    EXPECT_GT(box.x1 - box.x0, 100);
}

TEST_F(SoftwareRendererTest, ProgressBarShowsItsPercentageFromTheLeft) {
    ProgressBar* bar = ProgressBar::create(sprite(200, 20, kRed, "bar"));
    bar->setType(ProgressBar::Type::Bar);
    // A midpoint at x 0 anchors the fill to the left edge, and the change rate (1, 0) lets only
    // the width follow the percentage. The 200-pixel bar starts at 360 - 100 = 260, and a quarter
    // of it fills columns 260 to 309.
    bar->setMidpoint(Point(0, 0.5f));
    bar->setBarChangeRate(Point(1, 0));
    bar->setPercentage(25);
    bar->setPosition(Point(360, 640));
    scene->addChild(bar);
    frame();
    const Box box = notBlue();
    EXPECT_EQ(box.x0, 260);
    EXPECT_EQ(box.x1, 309);
    EXPECT_EQ(box.count, 50 * 20);
}

// The ends are cut flat at x 100 and 300, with no caps added, so the area is exactly 200 x 10.
TEST_F(SoftwareRendererTest, CustomLineHasItsWidth) {
    DrawNode* line = DrawNode::create();
    line->setPosition(Point(100, 100));
    line->drawLine(Point(0, 0), Point(200, 0), 10, Colour4(255, 255, 255, 255));
    scene->addChild(line);
    frame();
    const Box box = notBlue();
    EXPECT_EQ(box.x0, 100);
    EXPECT_EQ(box.x1, 299);
    EXPECT_EQ(box.y1 - box.y0 + 1, 10);
    EXPECT_EQ(box.count, 2000);
}

// The content is three times as high as the view, yet only the view's 200 x 100 pixels may show.
// Its bottom edge at height 100 is row 1179.
TEST_F(SoftwareRendererTest, ScrollViewClipsItsContent) {
    ScrollView* view = ScrollView::create();
    view->setContentSize(Size(200, 100));
    view->setPosition(Point(100, 100));
    view->setInnerContainerSize(Size(200, 300));
    ColourLayer* tall = ColourLayer::create(Colour4(255, 255, 0, 255), 200, 300);
    view->addChild(tall);
    scene->addChild(view);
    frame();
    const Box box = notBlue();
    EXPECT_EQ(box.count, 200 * 100);
    EXPECT_EQ(box.x0, 100);
    EXPECT_EQ(box.y1, 1280 - 101);
}

// Textures drawn once and then replaced (labels whose text changes) do not pile up.
TEST_F(SoftwareRendererTest, ReplacedTexturesLeaveTheCache) {
    Sprite* s = sprite(4, 4, kRed, "first");
    scene->addChild(s);
    for (int i = 0; i < 300; ++i) {
        // Each pass draws a texture never seen before, so a cache that kept them all would hold at
        // least 300 entries. The looser limit of 125 leaves room for entries that are dropped some
        // frames late.
        s->setTexture(Texture::create(Image(4, 4, kRed)));
        frame();
    }
    EXPECT_LE(renderer->getCachedTextureCount(), 125u);
    EXPECT_GT(renderer->getFramesDrawn(), 299u);
}

TEST_F(SoftwareRendererTest, FrameSavesAsPng) {
    frame();
    const std::string path = testing::TempDir() + "frame-save.png";
    ASSERT_TRUE(renderer->saveFrame(path));
    Image back;
    ASSERT_TRUE(back.loadFromFile(path));
    EXPECT_EQ(back.getWidth(), 720u);
    EXPECT_EQ(back.getHeight(), 1280u);
    // Index 2 is the blue channel; the scene holds nothing but the background layer.
    EXPECT_EQ(back.pixelAt(5, 5)[2], 255);
}

// Straight calls, as a node with its own visit might make them.
TEST(SoftwareRendererProtocol, UnbalancedClippingDoesNotLeakIntoTheNextFrame) {
    SoftwareRenderer r;
    const AffineTransform at = AffineTransform::translation(10, 10);
    r.beginFrame(Size(64, 64), Colour4(0, 0, 0, 255));
    r.beginStencil(1.f);
    r.drawSolidQuad(at, Size(4, 4), Colour4(255, 255, 255, 255));
    r.beginClippedContent(false);
    r.endFrame();    // the clip was never ended
    r.endClipping(); // and one end too many
    r.beginFrame(Size(64, 64), Colour4(0, 0, 0, 255));
    // Fills the whole second frame. The probes lie outside and inside the old 4 x 4 stencil at
    // (10, 10), so a leftover clip would show whether it was normal or inverted.
    r.drawSolidQuad(AffineTransform::IDENTITY, Size(64, 64), Colour4(255, 0, 0, 255));
    r.endFrame();
    EXPECT_EQ(r.getPixelAt(40, 40).r, 255);
    EXPECT_EQ(r.getPixelAt(11, 11).r, 255);
}

// Eight clipping levels nest; a ninth draws its content clipped only by the eight around it.
TEST(SoftwareRendererProtocol, NineNestedClipsStayWithinTheStencilDepth) {
    SoftwareRenderer r;
    r.beginFrame(Size(64, 64), Colour4(0, 0, 0, 255));
    for (int level = 0; level < 9; ++level) {
        r.beginStencil(1.f);
        // Each level's stencil is a smaller square: the eighth from 14 to 50, the ninth from 16 to 48.
        const float inset = static_cast<float>(level) * 2.f;
        r.drawSolidQuad(AffineTransform::translation(inset, inset), Size(64 - 2 * inset, 64 - 2 * inset),
                        Colour4(255, 255, 255, 255));
        r.beginClippedContent(false);
    }
    r.drawSolidQuad(AffineTransform::IDENTITY, Size(64, 64), Colour4(0, 255, 0, 255));
    // The ninth level is closed like the others, so begin and end calls stay paired even for a
    // level that does not clip.
    for (int level = 0; level < 9; ++level) {
        r.endClipping();
    }
    r.endFrame();
    // Along x, 13 is inside the seventh square, which starts at 12, but outside the eighth, which
    // starts at 14. At 15 only the ninth, starting at 16, could hide the content.
    EXPECT_EQ(r.getPixelAt(13, 32).g, 0) << "outside the eighth level";
    EXPECT_EQ(r.getPixelAt(15, 32).g, 255) << "inside the eighth level, outside the ninth's square";
    EXPECT_EQ(r.getPixelAt(32, 32).g, 255);
}
