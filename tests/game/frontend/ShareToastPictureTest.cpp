// The toasts a share on the desktop brings, over the start scene whose share button was pressed, drawn
// with the system's fonts in both languages: each a dark strip near the bottom that dims what is under
// it evenly, with its text in white, centred and wholly inside it. The frames are kept in screens/.
#include "ScreenPictures.h"
#include "SimSession.h"
#include "common/Bridge.h"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Scene.hpp"
#include "frontend/StartUI.h"
#include "persistence/FigureManager.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/DesktopToast.h"
#include "promo/ShareRewards.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

engine::Director* director() {
    return engine::Director::getInstance();
}

// What each frame pixel of a toast's strip turned out to be.
struct StripPixels {
    int dimmed = 0; // the strip's shade over what is under it, nothing else
    int text = 0;   // brighter than the shade: the text
    int wrong = 0;  // darker than the shade, or tinted
    std::string firstWrong;
    engine::Rect textBox; // of the text pixels, in design units
};

// The strip is near-black at 200 of 255 over what is under it.
int shaded(int under) {
    return (under * 55 + 20 * 200) / 255;
}

StripPixels classify(const engine::render::SoftwareRenderer& under,
                     const engine::render::SoftwareRenderer& frame, const engine::Rect& strip) {
    StripPixels pixels;
    float minX = strip.getMaxX();
    float minY = strip.getMaxY();
    float maxX = strip.getMinX();
    float maxY = strip.getMinY();
    // Pixel centres one unit inside the edges, which the strip's own edge blends.
    for (float y = std::ceil(strip.getMinY()) + 1.5f; y < strip.getMaxY() - 1.f; y += 1.f) {
        for (float x = std::ceil(strip.getMinX()) + 1.5f; x < strip.getMaxX() - 1.f; x += 1.f) {
            const auto before = under.getPixelAt(x, y);
            const auto after = frame.getPixelAt(x, y);
            const int shade[] = {shaded(before.r), shaded(before.g), shaded(before.b)};
            const int got[] = {after.r, after.g, after.b};
            // How much of white each channel took on over the shade: one share for all three where white
            // text covers the pixel in part.
            float least = 1.f;
            float most = -1.f;
            bool onShade = true;
            for (int c = 0; c < 3; ++c) {
                onShade = onShade && std::abs(got[c] - shade[c]) <= 3;
                const float share =
                    static_cast<float>(got[c] - shade[c]) / static_cast<float>(255 - shade[c]);
                least = std::min(least, share);
                most = std::max(most, share);
            }
            if (onShade) {
                ++pixels.dimmed;
            } else if (least > 0.f && most - least <= 0.06f) {
                ++pixels.text;
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            } else if (pixels.wrong++ == 0) {
                pixels.firstWrong = "at " + std::to_string(x) + ", " + std::to_string(y);
            }
        }
    }
    if (pixels.text > 0) {
        pixels.textBox = engine::Rect(minX, minY, maxX - minX, maxY - minY);
    }
    return pixels;
}

class ShareToastPictureTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        m_drawn = std::make_unique<DrawnSession>(GetParam());
        m_session = &m_drawn->session();
        zelmora::platform::DesktopPlatformSettings settings;
        settings.language = GetParam();
        settings.analyticsFileName.clear();
        settings.clipboard = [this](const std::string& text) {
            m_clipboard.push_back(text);
            return true;
        };
        m_desktop = std::make_unique<zelmora::platform::DesktopPlatform>(settings);
        zelmora::common::setBridgePlatform(m_desktop.get());
        // As the game's start-up installs it.
        FigureManager::getInstance()->setShareHandler(shareMyGame);
    }
    void TearDown() override {
        FigureManager::getInstance()->setShareHandler({});
        m_drawn.reset();
        m_desktop.reset();
    }

    std::unique_ptr<DrawnSession> m_drawn;
    SimSession* m_session = nullptr;
    std::unique_ptr<zelmora::platform::DesktopPlatform> m_desktop;
    std::vector<std::string> m_clipboard;
};

TEST_P(ShareToastPictureTest, EachToastIsAnEvenShadeWithItsTextCentredInside) {
    director()->runWithScene(StartUI::createScene());
    m_session->stepFrames(2);
    m_session->touch(engine::Point(436.f, 270.f)); // the share button
    m_session->stepFrames(1);
    ASSERT_EQ(m_clipboard.size(), 1u);

    engine::Scene* scene = director()->getRunningScene();
    std::vector<engine::Node*> toasts;
    for (engine::Node* child : scene->getChildren()) {
        if (child->getName() == zelmora::platform::kToastName) {
            toasts.push_back(child);
        }
    }
    ASSERT_FALSE(toasts.empty());
    const std::string copied =
        GetParam() == 1 ? "分享内容已复制到剪贴板" : "Share text copied to the clipboard";
    EXPECT_EQ(dynamic_cast<engine::Label*>(toasts.front()->getChildren().at(0))->getString(), copied);

    for (engine::Node* toast : toasts) {
        toast->setVisible(false);
    }
    const auto under = drawScene(scene);
    for (engine::Node* toast : toasts) {
        toast->setVisible(true);
    }
    const auto frame = drawScene(scene);
    const std::filesystem::path kept =
        std::filesystem::path(GLIMMERDEEP_SCREENS_DIR) /
        (std::string("ShareToast") + (GetParam() == 1 ? "_zh" : "_en") + ".png");
    std::filesystem::create_directories(kept.parent_path());
    EXPECT_TRUE(frame->saveFrame(kept.string()));

    for (engine::Node* toast : toasts) {
        const std::string text = dynamic_cast<engine::Label*>(toast->getChildren().at(0))->getString();
        SCOPED_TRACE(text);
        const engine::Rect strip = toast->getBoundingBox();
        EXPECT_GE(strip.getMinX(), 0.f);
        EXPECT_LE(strip.getMaxX(), 720.f);
        const StripPixels pixels = classify(*under, *frame, strip);
        EXPECT_EQ(pixels.wrong, 0) << pixels.firstWrong;
        ASSERT_GT(pixels.text, 200) << "the text is drawn";
        // Inside with room to spare, and centred within a unit or two.
        const engine::Rect& box = pixels.textBox;
        EXPECT_GT(box.getMinX() - strip.getMinX(), 8.f);
        EXPECT_GT(strip.getMaxX() - box.getMaxX(), 8.f);
        EXPECT_GT(box.getMinY() - strip.getMinY(), 4.f);
        EXPECT_GT(strip.getMaxY() - box.getMaxY(), 4.f);
        EXPECT_NEAR(box.getMidX(), strip.getMidX(), 2.f);
        EXPECT_NEAR(box.getMidY(), strip.getMidY(), 4.f);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShareToastPictureTest, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? "zh" : "en";
                         });

} // namespace
