// Every screen and dialog of the front end, drawn headless with the generated pictures in both languages:
// each picture shows at its place in its own colours, and a dialog's veil dims only what lies under it.
// The frames are kept in the build folder (screens/) for a person to look at.
#include "ScreenPictures.h"
#include "SimSession.h"
#include "engine/Director.hpp"
#include "engine/Scene.hpp"
#include "engine/SoftKeyboard.hpp"
#include "engine/Sprite.hpp"
#include "frontend/CRankListLayer.h"
#include "frontend/GameDialogs.h"
#include "frontend/GameOverLayer.h"
#include "frontend/HelpText.h"
#include "frontend/ModifyNameDlg.h"
#include "frontend/SelLastOrNewLayer.h"
#include "frontend/SelPlayModelUI.h"
#include "frontend/ShoppingLayer.h"
#include "frontend/SoundSetUI.h"
#include "frontend/StartUI.h"
#include "persistence/FilePath.h"
#include "persistence/GlobalCounters.h"
#include "play/MyLabel.h"
#include "play/PlayServices.h"
#include "play/PlayUI.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

engine::Director* director() {
    return engine::Director::getInstance();
}

// The start scene comes as a player sees it without a recommendation service, and with one that lets the
// game show its more-games button.
enum class Base { Start, StartWithMoreGames, ModeSelection, Play };

struct ScreenCase {
    const char* name;
    Base base;
    // The dialog opened over the base scene; null shows the base scene's own screen.
    std::function<engine::Node*(engine::Scene* scene)> open;
};

void PrintTo(const ScreenCase& screen, std::ostream* out) {
    *out << screen.name;
}

std::string printCase(const ::testing::TestParamInfo<std::tuple<ScreenCase, int>>& info) {
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == 1 ? "_zh" : "_en");
}

class ScreenPictureTest : public ::testing::TestWithParam<std::tuple<ScreenCase, int>> {
protected:
    void SetUp() override {
        m_drawn = std::make_unique<DrawnSession>(std::get<1>(GetParam()));
        m_session = &m_drawn->session();
    }
    void TearDown() override {
        m_drawn.reset();
        FilePath::setLanguageType(1);
        playServices().dialogs = &gameDialogs();
    }

    engine::Scene* showBase(Base base) {
        if (base == Base::Play) {
            EXPECT_TRUE(m_session->start(1, 7));
            playServices().dialogs = &gameDialogs();
        } else {
            if (base == Base::StartWithMoreGames) {
                StartUI::setOpenAppInfo([](const std::string&, float) { return 1; });
            }
            director()->runWithScene(base == Base::ModeSelection ? SelPlayModelUI::createScene()
                                                                 : StartUI::createScene());
            m_session->stepFrames(2);
        }
        return director()->getRunningScene();
    }

    std::unique_ptr<DrawnSession> m_drawn;
    SimSession* m_session = nullptr;
};

TEST_P(ScreenPictureTest, PicturesShowAsDrawnAndTheVeilDimsOnlyWhatIsUnder) {
    const ScreenCase& screen = std::get<0>(GetParam());
    engine::Scene* scene = showBase(screen.base);
    ASSERT_NE(scene, nullptr);
    engine::Node* checked = scene->getChildren().front();
    const auto under = drawScene(scene);
    if (screen.open) {
        checked = screen.open(scene);
        ASSERT_NE(checked, nullptr);
        m_session->stepFrames(2);
    }
    const auto frame = drawScene(scene);
    const std::filesystem::path kept =
        std::filesystem::path(GLIMMERDEEP_SCREENS_DIR) / (printCase({GetParam(), 0}) + ".png");
    std::filesystem::create_directories(kept.parent_path());
    EXPECT_TRUE(frame->saveFrame(kept.string()));

    if (screen.base == Base::StartWithMoreGames) {
        // The button stands wholly on the screen, in its lower right corner.
        const engine::Node* button = scene->getChildren().front()->getChildByTag(StartUI::kMoreGameTag);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        const engine::Rect box = button->getBoundingBox();
        EXPECT_NEAR(box.getMaxX(), 720.f, 0.5f);
        EXPECT_NEAR(box.getMinY(), 0.f, 0.5f);
        EXPECT_GT(box.getMinX(), 0.f);
        EXPECT_LT(box.getMaxY(), 1280.f);
    }
    const PictureCheck check = checkPictures(*frame, scene, checked);
    EXPECT_GT(check.sampled, 2000) << "the pictures are there";
    EXPECT_LE(check.wrong * 100, check.sampled)
        << check.wrong << " of " << check.sampled << " texels wrong, first " << check.firstWrong;

    if (!screen.open) {
        return;
    }
    // Where the dialog draws nothing of its own, what is under it shows at half its brightness.
    int veiled = 0;
    for (float y = 8.f; y < 1280.f; y += 32.f) {
        for (float x = 8.f; x < 720.f; x += 32.f) {
            bool covered = false;
            std::function<void(engine::Node*)> visit = [&](engine::Node* node) {
                if (dynamic_cast<engine::Sprite*>(node) != nullptr && node->isVisible()) {
                    // Two units of margin for the blended edge.
                    const engine::Point local = node->convertToNodeSpace(engine::Point(x, y));
                    const engine::Size size = node->getContentSize();
                    covered = covered || (local.x >= -2.f && local.y >= -2.f && local.x <= size.width + 2.f &&
                                          local.y <= size.height + 2.f);
                }
                for (engine::Node* child : node->getChildren()) {
                    visit(child);
                }
            };
            visit(checked);
            if (covered) {
                continue;
            }
            ++veiled;
            const auto before = under->getPixelAt(x, y);
            const auto after = frame->getPixelAt(x, y);
            EXPECT_NEAR(after.r, before.r * 127 / 255, 3) << "at " << x << ", " << y;
            EXPECT_NEAR(after.g, before.g * 127 / 255, 3) << "at " << x << ", " << y;
            EXPECT_NEAR(after.b, before.b * 127 / 255, 3) << "at " << x << ", " << y;
        }
    }
    RecordProperty("veiled", veiled);
}

engine::Node* addToScene(engine::Scene* scene, engine::Node* dialog, int zOrder = 0) {
    if (dialog != nullptr) {
        scene->addChild(dialog, zOrder);
    }
    return dialog;
}

const ScreenCase kScreens[] = {
    {"StartUI", Base::Start, nullptr},
    {"StartUIMoreGames", Base::StartWithMoreGames, nullptr},
    {"SelPlayModelUI", Base::ModeSelection, nullptr},
    {"SelLastOrNewLayer", Base::ModeSelection,
     [](engine::Scene* scene) {
         return addToScene(scene, SelLastOrNewLayer::create(
                                      dynamic_cast<SelPlayModelUI*>(scene->getChildren().front()), 1));
     }},
    {"ShoppingLayer", Base::Start,
     [](engine::Scene* scene) { return addToScene(scene, ShoppingLayer::create()); }},
    {"SoundSetUI", Base::Start, [](engine::Scene* scene) { return addToScene(scene, SoundSetUI::create()); }},
    {"HelpText1", Base::Play,
     [](engine::Scene* scene) { return addToScene(scene, HelpText::create(1, 1), 2); }},
    {"HelpText2", Base::Play,
     [](engine::Scene* scene) { return addToScene(scene, HelpText::create(2, 1), 2); }},
    {"HelpText3", Base::Play,
     [](engine::Scene* scene) { return addToScene(scene, HelpText::create(3, 1), 2); }},
    {"PauseLayer", Base::Play,
     [](engine::Scene* scene) {
         gameDialogs().openPauseDialog(dynamic_cast<PlayUI*>(scene->getChildByTag(0)), 1, 1);
         return scene->getChildByTag(50);
     }},
    // Shown once the intro has faded and the panel has come down, with the widest share of players
    // beaten there is.
    {"GameOverLayer", Base::Play,
     [](engine::Scene* scene) -> engine::Node* {
         auto* play = dynamic_cast<PlayUI*>(scene->getChildByTag(0));
         g_nMaxScore = 2350;
         gameDialogs().openGameOverDialog(play, 1200, 1, 1);
         for (int frame = 0; frame < 4 * 60; ++frame) {
             engine::Director::getInstance()->mainLoop(1.f / 60.f);
         }
         auto* dialog = dynamic_cast<GameOverLayer*>(scene->getChildByTag(2));
         if (dialog != nullptr && dialog->getBeatLabel() != nullptr) {
             dialog->getBeatLabel()->setString("100%");
         }
         return dialog;
     }},
    // No ranking server answers here: the waiting rows.
    {"CRankListLayer", Base::Play,
     [](engine::Scene* scene) { return addToScene(scene, CRankListLayer::create(3, 1), 2); }},
    // With a Chinese name typed.
    {"ModifyNameDlg", Base::Play,
     [](engine::Scene* scene) -> engine::Node* {
         engine::Node* dialog = addToScene(scene, ModifyNameDlg::create(), 101);
         engine::Director::getInstance()->getSoftKeyboard()->insertText("王小明");
         return dialog;
     }},
};

INSTANTIATE_TEST_SUITE_P(Screens, ScreenPictureTest,
                         ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::Values(1, 0)),
                         printCase);

} // namespace
