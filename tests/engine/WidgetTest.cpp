/*
 * Drives the widgets as a player would, by sending touches to the event dispatcher and text to the
 * soft keyboard, and compares the events or state that result. The buttons use 100 by 50 pictures
 * that the fixture puts into the texture cache, so no files are needed and the touch points can be
 * worked out from positions. Most cases pair a touch that must be ignored or taken over with one
 * that must work, which keeps a dead widget from passing.
 */
#include "EngineTest.hpp"
#include "engine/Button.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/Image.hpp"
#include "engine/Layer.hpp"
#include "engine/Layout.hpp"
#include "engine/Menu.hpp"
#include "engine/ScrollView.hpp"
#include "engine/Text.hpp"
#include "engine/TextField.hpp"
#include "engine/TextureCache.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine::test {
namespace {

class Widgets : public EngineTest {
protected:
    // The pictures must be in the cache before a widget names them, as there are no such files to
    // load. Their size becomes the size of the buttons.
    void SetUp() override {
        EngineTest::SetUp();
        auto* cache = Director::getInstance()->getTextureCache();
        cache->addImage("btn.png", Image(100, 50, 0xFFFFFFFFu));
        cache->addImage("btn_dn.png", Image(100, 50, 0x808080FFu));
    }
    EventDispatcher* input() { return Director::getInstance()->getEventDispatcher(); }

    // `at` is the middle of the button in the parent's coordinates. The listener keeps the raw
    // `events` pointer, so the vector must live for as long as touches can reach the button.
    Button* makeButton(Node* parent, Point at, std::vector<TouchEvent>* events) {
        Button* button = Button::create("btn.png", "btn_dn.png");
        button->setPosition(at);
        button->addTouchEventListener([events](Object*, TouchEvent e) { events->push_back(e); });
        parent->addChild(button);
        return button;
    }
};

TEST_F(Widgets, ButtonReportsBeganMovedEndedOnItAndCancelledOffIt) {
    std::vector<TouchEvent> events;
    Button* button = makeButton(scene(), Point(200, 300), &events); // covers (150..250, 275..325)
    input()->dispatchTouchBegan(0, Point(210, 310));
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_TRUE(button->getChildren()[1]->isVisible()) << "the pressed picture shows";
    // x = 400 is past the right edge at 250. The touch still belongs to the button, so Moved is
    // reported, but the highlight goes, and the release out here counts as Cancelled rather than
    // Ended.
    input()->dispatchTouchMoved(0, Point(400, 310));
    EXPECT_FALSE(button->isHighlighted());
    input()->dispatchTouchEnded(0, Point(400, 310));
    input()->dispatchTouchBegan(1, Point(160, 280));
    input()->dispatchTouchEnded(1, Point(161, 281));
    input()->dispatchTouchBegan(2, Point(10, 10)); // elsewhere: not claimed
    input()->dispatchTouchEnded(2, Point(10, 10));
    // Seven dispatches give five events, because the touch that began elsewhere adds none, not
    // even when it ends.
    EXPECT_EQ(events, (std::vector<TouchEvent>{TouchEvent::Began, TouchEvent::Moved, TouchEvent::Cancelled,
                                               TouchEvent::Began, TouchEvent::Ended}));
}

TEST_F(Widgets, DisabledHiddenOrPausedButtonsIgnoreTouches) {
    std::vector<TouchEvent> events;
    Layer* layer = Layer::create();
    scene()->addChild(layer);
    Button* button = makeButton(layer, Point(200, 300), &events);
    auto tap = [&] {
        input()->dispatchTouchBegan(0, Point(200, 300));
        input()->dispatchTouchEnded(0, Point(200, 300));
    };
    // Each state is undone before the next is set, so each has to block the tap by itself. The
    // second hides the parent layer, not the button.
    button->setEnabled(false);
    tap();
    button->setEnabled(true);
    layer->setVisible(false);
    tap();
    layer->setVisible(true);
    button->pause();
    tap();
    EXPECT_TRUE(events.empty());
    button->resume();
    // The same tap works once nothing blocks it, giving Began and Ended. This proves that the
    // earlier taps were aimed correctly.
    tap();
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(Widgets, HandlerMayRemoveTheButtonOnTouchEnded) {
    Button* button = Button::create("btn.png");
    button->setPosition(Point(100, 100));
    scene()->addChild(button);
    int ended = 0;
    button->addTouchEventListener([&](Object* sender, TouchEvent e) {
        if (e == TouchEvent::Ended) {
            ++ended;
            // Removes the button while its own listener is still running, so the dispatch must not
            // depend on the button staying in the scene.
            static_cast<Node*>(sender)->removeFromParent();
        }
    });
    input()->dispatchTouchBegan(0, Point(100, 100));
    input()->dispatchTouchEnded(0, Point(100, 100));
    // A whole frame runs after the removal, so that clean-up left for the end of a frame is
    // covered too.
    step();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

TEST_F(Widgets, ButtonAboveAModalLayerWinsAndTheLayerUnderneathGetsNothing) {
    std::vector<TouchEvent> events;
    Layer* play = Layer::create();
    scene()->addChild(play, 0);
    int playTouches = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Counts the touch and claims it in one go: the count is at least 1 after the increment, so
    // the result is always true. With swallowing on, the layer acts as a modal one.
    listener->onTouchBegan = [&](Touch*, Event*) { return ++playTouches > 0; };
    input()->addEventListenerWithSceneGraphPriority(listener, play);
    makeButton(play, Point(200, 300), &events); // a child: drawn above its layer
    input()->dispatchTouchBegan(0, Point(200, 300));
    input()->dispatchTouchEnded(0, Point(200, 300));
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(playTouches, 0);
    // Away from the button, the touch falls through to the layer. This shows that the listener was
    // active and that the earlier zero came from the button winning.
    input()->dispatchTouchBegan(0, Point(600, 600));
    EXPECT_EQ(playTouches, 1);
}

TEST_F(Widgets, MenuActivatesTheItemTheTouchEndsOn) {
    std::vector<std::string> activated;
    auto* one = MenuItemSprite::createWithImages("btn.png", "btn_dn.png",
                                                 [&](Object*) { activated.push_back("one"); });
    auto* two = MenuItemSprite::createWithImages("btn.png", "", [&](Object*) { activated.push_back("two"); });
    // The items are 50 high and 100 apart, so they don't overlap and a touch can be on one of them
    // at most.
    one->setPosition(Point(100, 100));
    two->setPosition(Point(100, 200));
    Menu* menu = Menu::createWithItems({one, two});
    scene()->addChild(menu);
    input()->dispatchTouchBegan(0, Point(100, 100));
    EXPECT_TRUE(one->isSelected());
    input()->dispatchTouchMoved(0, Point(100, 200)); // slides onto the second item
    EXPECT_FALSE(one->isSelected());
    input()->dispatchTouchEnded(0, Point(100, 200));
    // A touch that starts and ends on no item activates nothing, so "two" stays the only entry.
    input()->dispatchTouchBegan(1, Point(400, 400));
    input()->dispatchTouchEnded(1, Point(400, 400));
    EXPECT_EQ(activated, std::vector<std::string>{"two"});
}

TEST_F(Widgets, ScrollViewKeepsItsInnerContainerAtLeastAsHighAndTakesOverDrags) {
    ScrollView* view = ScrollView::create();
    view->setContentSize(Size(720, 1097.1f));
    // Two rows come to 414, less than the view's 1097.1, so the inner height is raised to that of
    // the view.
    view->setInnerContainerSize(Size(720, 2 * 207)); // two rows: smaller than the view
    EXPECT_EQ(view->getInnerContainerSize(), Size(720, 1097.1f));
    view->setInnerContainerSize(Size(720, 8 * 207));
    EXPECT_EQ(view->getInnerContainerSize().height, 8 * 207.f);
    // The inner container is placed by its bottom edge: 1097.1 - 1656 = -558.9 lines up its top
    // with the top of the view.
    EXPECT_FLOAT_EQ(view->getInnerContainer()->getPositionY(), 1097.1f - 8 * 207) << "the top shows first";
    scene()->addChild(view);

    Layout* row = Layout::create();
    row->setContentSize(Size(720, 207));
    // y counts upwards, so the first of eight rows has its bottom at 1656 - 207 = 1449, the
    // highest place in the container.
    row->setPosition(Point(0, 8 * 207 - 207));
    view->addChild(row, 0, "first");
    EXPECT_EQ(view->getItemByName("first"), row);
    std::vector<TouchEvent> events;
    // The row's button sits at the top of the visible area.
    makeButton(row, Point(640, 103), &events);
    // Converted only after the row is in the view, because the result depends on the row's
    // ancestors and on how far the content is scrolled.
    const Point onButton = row->convertToWorldSpace(Point(640, 103));

    input()->dispatchTouchBegan(0, onButton);
    input()->dispatchTouchMoved(0, onButton + Point(0, 4));
    input()->dispatchTouchEnded(0, onButton + Point(0, 4));
    EXPECT_EQ(events.back(), TouchEvent::Ended) << "a small wobble is still a tap";

    events.clear();
    // Read again after the tap, so the drag is measured from wherever the content stands now.
    const float before = view->getInnerContainer()->getPositionY();
    input()->dispatchTouchBegan(0, onButton);
    input()->dispatchTouchMoved(0, onButton + Point(0, 30));
    input()->dispatchTouchMoved(0, onButton + Point(0, 80));
    input()->dispatchTouchEnded(0, onButton + Point(0, 80));
    // The button hears of the first part of the drag, then gets Cancelled when the view takes the
    // touch over. It never gets Ended, so scrolling can't press a button.
    EXPECT_EQ(events, (std::vector<TouchEvent>{TouchEvent::Began, TouchEvent::Moved, TouchEvent::Cancelled}));
    // The full 80 counts from where the finger went down, including the distance moved before the
    // view took over: -558.9 becomes -478.9.
    EXPECT_FLOAT_EQ(view->getInnerContainer()->getPositionY(), before + 80)
        << "the content follows the finger";
    // Far more than the content has left to scroll, so the position stops at 0, where the bottoms
    // of content and view meet.
    view->scrollBy(10000);
    EXPECT_FLOAT_EQ(view->getInnerContainer()->getPositionY(), 0.f)
        << "the bottom never rises above the view";
}

TEST_F(Widgets, TouchesOutsideAClippingLayoutDoNotReachItsChildren) {
    Layout* window = Layout::create();
    window->setContentSize(Size(100, 100));
    window->setClippingEnabled(true);
    scene()->addChild(window);
    std::vector<TouchEvent> events;
    // The button spans x from 50 to 150, and the window ends at 100. The touch at 130 is on the
    // button but clipped away; the one at 90 is on the visible half.
    makeButton(window, Point(100, 50), &events); // half of it sticks out on the right
    input()->dispatchTouchBegan(0, Point(130, 50));
    input()->dispatchTouchEnded(0, Point(130, 50));
    EXPECT_TRUE(events.empty());
    input()->dispatchTouchBegan(0, Point(90, 50));
    EXPECT_EQ(events, std::vector<TouchEvent>{TouchEvent::Began});
}

TEST_F(Widgets, TextWidgetFollowsItsText) {
    Text* text = Text::create("abc", "", 30);
    const Size three = text->getContentSize();
    text->setString("abcdef");
    EXPECT_GT(text->getContentSize().width, three.width);
    EXPECT_EQ(text->getContentSize().height, three.height);
}

// A field that keeps at most 6 bytes, as the name editor does.
class CappedField : public TextField {
public:
    // TextField's own factory would not build this class, so the override below needs a factory
    // that creates a CappedField.
    static CappedField* create() {
        auto* field = new CappedField();
        return autoreleaseIfOk(field, field->initWithPlaceHolder("your name", "", 30));
    }
    // Counts bytes, not characters: two Chinese characters of three UTF-8 bytes each already fill
    // the field. Shorter text passes unchanged.
    void setString(const std::string& text) override { TextField::setString(text.substr(0, 6)); }
};

TEST_F(Widgets, TextFieldTakesKeyboardTextThroughItsVirtualSetString) {
    SoftKeyboard* keyboard = Director::getInstance()->getSoftKeyboard();
    std::vector<bool> opened;
    keyboard->onOpenChanged = [&](bool open) { opened.push_back(open); };
    CappedField* field = CappedField::create();
    scene()->addChild(field);
    EXPECT_EQ(field->getString(), "");
    keyboard->insertText("ignored"); // nobody attached
    EXPECT_TRUE(field->attachWithIME());
    EXPECT_TRUE(field->isAttachedWithIME());
    // Typed text reaches the field through the virtual setString(), so the cap applies to typing
    // too. The first insert fills all 6 bytes, and "ab" would make 8, so it is cut off.
    keyboard->insertText("名字");
    keyboard->insertText("ab");
    EXPECT_EQ(field->getString(), "名字") << "capped at 6 bytes";
    keyboard->deleteBackward();
    EXPECT_EQ(field->getString(), "名") << "one whole character goes";
    // The line break isn't stored; it ends the input, while the "x" before it is still taken.
    keyboard->insertText("x\n");
    EXPECT_EQ(field->getString(), "名x");
    EXPECT_FALSE(field->isAttachedWithIME()) << "enter detaches";
    EXPECT_EQ(opened, (std::vector<bool>{true, false}));
    // The keyboard belongs to the Director and outlives this test, while the callback refers to
    // the local `opened`, so it has to be removed.
    keyboard->onOpenChanged = nullptr;
}

} // namespace
} // namespace engine::test
