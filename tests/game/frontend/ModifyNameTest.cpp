// The name dialog over a rank list, without a ranking server: the 15-byte cap, whole characters deleted
// once per key press, the toasts of OK, and cancel.
#include "PauseFixture.h"
#include "SimEvents.h"
#include "engine/Director.hpp"
#include "engine/Event.hpp"
#include "engine/KeyCode.hpp"
#include "engine/Scene.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/SoftKeyboard.hpp"
#include "engine/Sprite.hpp"
#include "frontend/CRankListLayer.h"
#include "frontend/CTextFieldMyTTF.h"
#include "frontend/ModifyNameDlg.h"
#include "play/MyLabel.h"

#include <algorithm>

namespace {

class ModifyNameTest : public PauseTest {
protected:
    void SetUp() override {
        PauseTest::SetUp();
        startScored(1);
        list = CRankListLayer::create(1, 1);
        ASSERT_NE(list, nullptr);
        engine::Director::getInstance()->getRunningScene()->addChild(list, 2);
        step();
        list->modifyUserNameBtn();
        dialog = dynamic_cast<ModifyNameDlg*>(
            engine::Director::getInstance()->getRunningScene()->getChildren().back());
        ASSERT_NE(dialog, nullptr);
    }
    engine::SoftKeyboard* keyboard() { return engine::Director::getInstance()->getSoftKeyboard(); }
    std::string text() { return dialog->getTextTTF()->getString(); }
    void release(engine::KeyCode key) { dialog->onKeyReleased(key, nullptr); }
    std::vector<std::string> events() { return m_session->events().take(); }

    CRankListLayer* list = nullptr;
    ModifyNameDlg* dialog = nullptr;
};

TEST_F(ModifyNameTest, TakesAtMostFifteenBytesAndRefusesAPassingInsertionWhole) {
    ASSERT_EQ(keyboard()->getAttachedField(), dialog->getTextTTF()) << "the keyboard opens with the dialog";
    const float cursorAtStart = dialog->getTextTTF()->getCursorSprite()->getPositionX();
    for (const char* letter :
         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"}) {
        keyboard()->insertText(letter);
    }
    EXPECT_EQ(text(), "abcdefghijklmno");
    EXPECT_GT(dialog->getTextTTF()->getCursorSprite()->getPositionX(), cursorAtStart);

    dialog->getTextTTF()->setString("");
    for (const char* character : {"王", "小", "明", "李", "雷", "韩"}) {
        keyboard()->insertText(character);
    }
    EXPECT_EQ(text(), "王小明李雷") << "five three-byte characters fill it; the sixth is refused whole";
}

// On the desktop a backspace press reaches the keyboard as it goes down and the dialog as it comes up;
// together they delete one character, and a Chinese one whole.
TEST_F(ModifyNameTest, EachBackspaceOrBackPressDeletesOneWholeCharacter) {
    keyboard()->insertText("a");
    keyboard()->insertText("王");
    keyboard()->insertText("明");
    keyboard()->deleteBackward();
    release(engine::KeyCode::Backspace);
    EXPECT_EQ(text(), "a王");
    release(engine::KeyCode::Back);
    EXPECT_EQ(text(), "a");

    dialog->getTextTTF()->detachWithIME();
    release(engine::KeyCode::Backspace); // with the keyboard closed the dialog deletes
    EXPECT_EQ(text(), "");
    release(engine::KeyCode::Back); // nothing left: nothing happens, the dialog stays
    EXPECT_EQ(text(), "");
    step();
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getChildren().back(), dialog);
}

TEST_F(ModifyNameTest, OkRefusesAnEmptyNameAndCancelClosesWithoutRenaming) {
    events();
    dialog->btnOk();
    std::vector<std::string> heard = events();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "platform showHint 名字不能为空"), heard.end());
    step();
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getChildren().back(), dialog);

    dialog->btnCancel();
    step();
    EXPECT_NE(engine::Director::getInstance()->getRunningScene()->getChildren().back(), dialog);
    EXPECT_NE(list->getChildByTag(9), nullptr) << "renaming is still offered";
    EXPECT_FALSE(engine::SettingsStore::getInstance().getBoolForKey("bModify", false));
    EXPECT_EQ(keyboard()->getAttachedField(), nullptr);
}

TEST_F(ModifyNameTest, OkHandsTheNameToTheListWhichStopsOfferingRenaming) {
    keyboard()->insertText("小明");
    dialog->btnOk();
    step();
    EXPECT_EQ(list->getMyNameLabel()->engine::Label::getString(), "小明");
    EXPECT_EQ(list->getChildByTag(9), nullptr);
    // Only the server's acceptance makes it final for later lists.
    EXPECT_FALSE(engine::SettingsStore::getInstance().getBoolForKey("bModify", false));
}

} // namespace
