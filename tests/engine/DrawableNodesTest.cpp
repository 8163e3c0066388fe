/*
 * Checks what labels, sprites, clipping nodes, progress bars, colour layers and line nodes hand to
 * the renderer. The fixture puts images built in memory into the texture cache under file names,
 * so nodes can be created by name, and gives the director a renderer that records. A test then
 * builds nodes, steps a frame and reads the recorded primitives, whose order is the drawing order.
 * The record covers the latest frame, so a test that changes a node has to step again before it
 * looks.
 */
#include "EngineTest.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/ColourLayer.hpp"
#include "engine/DrawNode.hpp"
#include "engine/Image.hpp"
#include "engine/Label.hpp"
#include "engine/Layout.hpp"
#include "engine/ProgressBar.hpp"
#include "engine/RecordingRenderer.hpp"
#include "engine/Sprite.hpp"
#include "engine/TextureCache.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine::test {
namespace {

using Kind = RecordingRenderer::Kind;

class Drawing : public EngineTest {
protected:
    // The base goes first because it resets the director; the renderer and the images are then set
    // on the director in the state the test will use.
    void SetUp() override {
        EngineTest::SetUp();
        Director::getInstance()->setRenderer(m_renderer);
        auto* cache = Director::getInstance()->getTextureCache();
        cache->addImage("score.png", Image(200, 30, 0xFFFFFFFFu)); // ten digits of 20 × 30
        cache->addImage("red.png", Image(400, 20, 0xFF0000FFu));
        cache->addImage("bk.jpg", Image(720, 1280, 0x223344FFu));
    }
    std::vector<Kind> kinds() const {
        std::vector<Kind> out;
        for (const auto& p : m_renderer->getPrimitives())
            out.push_back(p.kind);
        return out;
    }
    std::shared_ptr<RecordingRenderer> m_renderer = std::make_shared<RecordingRenderer>();
};

TEST_F(Drawing, CharMapLabelSizeFollowsItsTextAndDrawsOneGlyphPerCharacter) {
    // The map starts at '0' with glyphs 20 wide, so a character's glyph begins at (c - '0') * 20:
    // '1' at x 20 and '0' at x 0. Four characters make the label 4 * 20 = 80 wide.
    Label* label = Label::createWithCharMap("score.png", 20, 30, '0');
    ASSERT_NE(label, nullptr);
    label->setString("1209");
    EXPECT_EQ(label->getContentSize(), Size(80, 30));
    label->setAnchorPoint(Point(0, 0.5f));
    label->setPosition(Point(133, 1092));
    scene()->addChild(label);
    step();
    const auto& quads = m_renderer->getPrimitives();
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].textureRect, Rect(20, 0, 20, 30)) << "'1' is the second glyph";
    EXPECT_EQ(quads[2].textureRect, Rect(0, 0, 20, 30));
    // With anchor (0, 0.5) the label's left edge is at 133 and its bottom at 1092 - 30 / 2 = 1077.
    // The fourth glyph starts 3 * 20 = 60 further right.
    EXPECT_EQ(quads[3].transform.apply(Point::ZERO), Point(133 + 60, 1077));
    label->setString("7");
    EXPECT_EQ(label->getContentSize(), Size(20, 30));
    // No image is cached under this name, and the result is null instead of an empty label, so
    // callers have to check it.
    EXPECT_EQ(Label::createWithCharMap("nothing.png", 20, 30, '0'), nullptr);
}

// Text widths depend on the font renderer, so the test compares them with each other and not with
// fixed numbers. A label given a box reports the box as its size, whatever its text measures.
TEST_F(Drawing, SystemFontLabelMeasuresThroughTheFontRenderer) {
    Label* label = Label::createWithSystemFont("Comment Reward 500 golds", "", 20);
    const Size one = label->getContentSize();
    EXPECT_GT(one.width, 0.f);
    label->setString("Comment Reward 500 golds and more");
    EXPECT_GT(label->getContentSize().width, one.width);
    Label* boxed = Label::createWithSystemFont("long text that wraps", "", 30, Size(370, 90), HAlign::Centre,
                                               VAlign::Centre);
    EXPECT_EQ(boxed->getContentSize(), Size(370, 90));
    scene()->addChild(label);
    step();
    ASSERT_EQ(m_renderer->getPrimitives().size(), 1u);
    EXPECT_EQ(m_renderer->getPrimitives()[0].size, label->getContentSize());
}

TEST_F(Drawing, InvertedClippingNodeFollowsTheStencilProtocol) {
    Sprite* background = Sprite::create("bk.jpg");
    background->setPosition(Point(360, 640));
    // A plain node draws nothing itself. The clipping shape comes from its child, whose solid
    // background is the one quad between BeginStencil and BeginClippedContent.
    Node* stencil = Node::create();
    Layout* window = Layout::create();
    window->setBackGroundColourType(Layout::BackgroundType::Solid);
    window->setContentSize(Size(693, 688));
    window->setAnchorPoint(Point(0.5f, 0.5f));
    // The position is the wanted lower left corner (14, 174) plus half the size, (346.5, 344),
    // because the anchor is the centre. The transform check below gets that corner back.
    window->setPosition(Point(14 + 346.5f, 174 + 344));
    stencil->addChild(window);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setInverted(true);
    clip->addChild(background);
    scene()->addChild(clip, 2);
    step();
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::BeginStencil, Kind::SolidQuad, Kind::BeginClippedContent,
                                          Kind::TexturedQuad, Kind::EndClipping}));
    EXPECT_TRUE(m_renderer->getPrimitives()[2].inverted);
    EXPECT_EQ(m_renderer->getPrimitives()[1].transform.apply(Point::ZERO), Point(14, 174));
    EXPECT_EQ(m_renderer->getPrimitives()[3].worldCentre(), Point(360, 640));
    EXPECT_TRUE(stencil->isRunning()) << "the stencil is on stage with its clipping node";
}

TEST_F(Drawing, ProgressBarKeepsItsPercentageAndShowsThePartFromTheLeft) {
    ProgressBar* bar = ProgressBar::create(Sprite::create("red.png"));
    bar->setType(ProgressBar::Type::Bar);
    bar->setMidpoint(Point(0, 0.5f));
    bar->setBarChangeRate(Point(1, 0));
    bar->setPosition(Point(240, 1050));
    const struct {
        float set;
        float kept;
    } cases[] = {{100, 100}, {250, 100}, {-3, 0}, {37.5f, 37.5f}};
    // Values outside 0 to 100 are clamped. The last case leaves the bar at 37.5, and the checks
    // after the loop rest on that: 37.5% of the 400 wide image is 150.
    for (const auto& c : cases) {
        bar->setPercentage(c.set);
        EXPECT_EQ(bar->getPercentage(), c.kept);
    }
    EXPECT_EQ(bar->getShownRect(), Rect(0, 0, 150, 20));
    scene()->addChild(bar);
    step();
    ASSERT_EQ(m_renderer->getPrimitives().size(), 1u);
    const auto& quad = m_renderer->getPrimitives()[0];
    EXPECT_EQ(quad.textureRect, Rect(0, 0, 150, 20));
    // The bar is placed by its full size, not by the part shown: 240 - 400 / 2 = 40 and 1050 - 20
    // / 2 = 1040. So the left edge stays put as the percentage changes.
    EXPECT_EQ(quad.transform.apply(Point::ZERO), Point(40, 1040));
    // At zero the bar draws no quad at all, instead of one with no width.
    bar->setPercentage(0);
    step();
    EXPECT_TRUE(m_renderer->getPrimitives().empty());
}

// The layer is created without a size and fills the 720 by 1280 canvas. The line's alpha is its
// colour's alpha scaled by the node's opacity: 255 * 51 / 255 = 51.
TEST_F(Drawing, ColourLayerAndLinesCarryTheirColoursAndOpacity) {
    ColourLayer* dim = ColourLayer::create(Colour4(0, 0, 0, 128));
    scene()->addChild(dim);
    DrawNode* line = DrawNode::create();
    line->drawLine(Point(0, 0), Point(30, 40), 10, Colour4(255, 0, 0, 255));
    line->setOpacity(51);
    scene()->addChild(line);
    step();
    ASSERT_EQ(m_renderer->getPrimitives().size(), 2u);
    EXPECT_EQ(m_renderer->getPrimitives()[0].colour, Colour4(0, 0, 0, 128));
    EXPECT_EQ(m_renderer->getPrimitives()[0].size, Size(720, 1280));
    EXPECT_EQ(m_renderer->getPrimitives()[1].colour, Colour4(255, 0, 0, 51));
    EXPECT_EQ(m_renderer->getPrimitives()[1].width, 10.f);
}

} // namespace
} // namespace engine::test
