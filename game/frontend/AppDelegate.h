#pragma once

#include "engine/ApplicationDelegate.hpp"

#include <optional>

namespace engine {
class Texture;
}

// What a program chooses when it starts the game.
struct AppStartOptions {
    // The random generator's seed; the clock's whole seconds when none is given.
    std::optional<long> seed;
    // The ranking service's worker talks to the ranking server; a headless runner goes without it.
    bool startRankingService = true;
    // 1 to 3: a new game of that mode instead of the start scene, after the same start-up.
    int firstMode = 0;
};

// The application object: the one object the platform glue makes when the process starts.
//   construction   opens the local database, creates the gold and prop row on the first run (three of
//                  each prop, no gold) and loads the process-wide counters;
//   launch         starts the platform side, sets up the 720 x 1280 canvas, the language and the seed,
//                  and queues fourteen texture loads; the fourteenth completion starts the ranking
//                  service and shows the start scene;
//   background     stops the frame loop; a running game gets its pause dialog (once);
//   foreground     restarts the frame loop;
//   destruction    writes the sound switches and the counters back.
// Main thread only; one at a time.
class AppDelegate : public engine::ApplicationDelegate {
public:
    explicit AppDelegate(AppStartOptions options = {});
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Completion of one preload; the texture is not looked at, so a failed load counts too.
    void loadingCallBack(engine::Texture* texture);
    // g_nPropNum and g_nGoldNum from the local database.
    void getGobalValue();

    int getTextureTotal() const { return textureTotal; }
    int getTextureLoaded() const { return textureLoaded; }

    // The background and foreground steps, also for runs that play a scene without an application
    // object (the scenario runner's play scenes).
    static void enterBackground();
    static void enterForeground();

private:
    void showFirstScene();

    // Fields in declaration order.
    int textureTotal = 0;
    int textureLoaded = 0;

    AppStartOptions m_options;
    bool m_rankingStarted = false;
};
