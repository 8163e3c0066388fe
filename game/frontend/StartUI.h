#pragma once

#include "engine/KeyCode.hpp"
#include "engine/Layer.hpp"
#include "engine/TouchEvent.hpp"

#include <functional>
#include <string>

namespace engine {
class Button;
class Event;
class Object;
class Scene;
} // namespace engine

// The title menu: start, shop, sound settings, feedback, share and, when the recommendation service offers
// it, more games. The back key asks the platform for its exit prompt.
class StartUI : public engine::Layer {
public:
    // Button tags (3 is not used).
    static constexpr int kStartTag = 0;
    static constexpr int kShopTag = 1;
    static constexpr int kOptionTag = 2;
    static constexpr int kFeedbackTag = 4;
    static constexpr int kShareTag = 5;
    static constexpr int kMoreGameTag = 6;

    // A new scene whose only child is a new start layer; null when the layer cannot be built.
    static engine::Scene* createScene();
    static StartUI* create();

    ~StartUI() override;
    bool init() override;
    void onEnter() override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // ---- virtual operations, after the engine layer's -----------------------------------------------------
    virtual engine::Button* getMoreGameBtn() { return moreGameBtn; }
    virtual void setMoreGameBtn(engine::Button* button) { moreGameBtn = button; }

    // Handler of all six buttons: a click at touch begin, the button's action when the touch ends on it.
    void touchButton(engine::Object* sender, engine::TouchEvent eventType);
    // Shows the more-games button when the recommendation service says this app and version may show it.
    void isMoreGameBtnVisible(float dt);

    // Whether recommendations are on for a package and version (non-zero: on). The recommendation
    // client's answer by default; a headless runner without that service installs its own, and an empty
    // function restores the default.
    using OpenAppInfo = std::function<int(const std::string& packageName, float version)>;
    static void setOpenAppInfo(OpenAppInfo query);

private:
    StartUI() = default;

    engine::Button* moreGameBtn = nullptr; // a child
};
