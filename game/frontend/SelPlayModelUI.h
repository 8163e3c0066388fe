#pragma once

#include "engine/KeyCode.hpp"
#include "engine/Layer.hpp"
#include "engine/TouchEvent.hpp"

namespace engine {
class Event;
class Object;
class Scene;
class Texture;
} // namespace engine

// The mode selection: three modes and a back button. While the player chooses, it preloads the 30 frames of
// the bomb prop's animation; a choice made before they are all in waits for them behind "请等待...". A mode
// with a saved game asks first whether to continue it or start anew (SelLastOrNewLayer).
class SelPlayModelUI : public engine::Layer {
public:
    static constexpr int kBackTag = 0; // tags 1 to 3 are the modes

    static engine::Scene* createScene();
    static SelPlayModelUI* create();

    ~SelPlayModelUI() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    void touchButton(engine::Object* sender, engine::TouchEvent eventType);
    // Starts the play scene of `mode` now, or as soon as the preloads are done. A new game is reported to
    // analytics ("GameStart"); a continued one is not.
    void initPlayGame(int mode, bool newGame);
    // Completion of one preload; the texture is not looked at, so a failed load counts too.
    void loadingCallBack(engine::Texture* texture);

    // State read by tests.
    int getLoadedCount() const { return loadedCount; }
    int getTotalCount() const { return totalCount; }
    bool isStartRequested() const { return startRequested; }

private:
    SelPlayModelUI() = default;
    void startPlayScene(int mode, bool newGame);

    // Fields in declaration order.
    int loadedCount = 0;
    bool startRequested = false;
    int totalCount = 30;
    int pendingMode = 0;
    bool pendingNewGame = true;
};
