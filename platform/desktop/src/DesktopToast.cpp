/*
 * Shows a short text on a dark strip in the running scene and takes it down again after a set
 * time. The scene itself is the only record of which toasts are up: each strip is added under a
 * shared name, and the next call looks for that name to stack its own strip higher.
 */
#include "platform/desktop/DesktopToast.h"

#include "engine/ColourLayer.hpp"
#include "engine/DelayTime.hpp"
#include "engine/Director.hpp"
#include "engine/InstantActions.hpp"
#include "engine/Label.hpp"
#include "engine/Scene.hpp"
#include "engine/Sequence.hpp"

#include <algorithm>

namespace zelmora::platform {
namespace {

constexpr float kFontSize = 32.f;
constexpr float kPadding = 24.f;
constexpr float kBottom = 180.f;
constexpr float kGap = 12.f;
// Above every dialog of the game.
constexpr int kToastZOrder = 10000;
constexpr engine::Colour4 kStrip{20, 20, 20, 200};
constexpr engine::Colour4 kText{255, 255, 255, 255};

// The top of the highest toast still up, or the first toast's bottom when there is none.
float nextToastBottom(const engine::Node& scene) {
    // Places freed lower down are not refilled: with toasts at 180 and 252, the next still goes
    // above the upper one after the lower has gone. A toast at 180 that is 60 high gives 180 + 60
    // + 12 = 252.
    float bottom = kBottom;
    for (const engine::Node* child : scene.getChildren()) {
        if (child->getName() == kToastName) {
            bottom = std::max(bottom, child->getPositionY() + child->getContentSize().height + kGap);
        }
    }
    return bottom;
}

} // namespace

engine::Node* showDesktopToast(const std::string& text) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (scene == nullptr) {
        return nullptr;
    }
    const engine::Size visible = director->getVisibleSize();
    auto* label = engine::Label::createWithSystemFont(text, "", kFontSize);
    if (label == nullptr) {
        return nullptr;
    }
    label->setTextColour(kText);
    const engine::Size textSize = label->getContentSize();
    // Text 200 wide gives a strip of 248, capped at the visible width.
    const float width = std::min(visible.width, textSize.width + 2.f * kPadding);
    const float height = textSize.height + kPadding;
    auto* strip = engine::ColourLayer::create(kStrip, width, height);
    if (strip == nullptr) {
        return nullptr;
    }
    strip->setName(kToastName);
    // The strip's shade is its own: the text stays white and opaque on it.
    strip->setCascadeColourEnabled(false);
    strip->setCascadeOpacityEnabled(false);
    // Must run before the strip joins the scene, or nextToastBottom would count the new strip too.
    strip->setPosition(director->getVisibleOrigin() +
                       engine::Point((visible.width - width) / 2.f, nextToastBottom(*scene)));
    label->setPosition(engine::Point(width / 2.f, height / 2.f));
    strip->addChild(label);
    scene->addChild(strip, kToastZOrder);
    strip->runAction(
        engine::Sequence::create({engine::DelayTime::create(kToastSeconds), engine::RemoveSelf::create()}));
    return strip;
}

} // namespace zelmora::platform
