#pragma once

#include <functional>

namespace engine {
class Node;
class Scene;
} // namespace engine

// Screens of the front end that the dialogs lead to but that are built elsewhere install themselves here.
struct FrontendHooks {
    // The start scene that "home" leads to. With none, leaving the game ends the director (the game quits;
    // the saved game stays on disk for the next start).
    std::function<engine::Scene*()> homeScene;
    // The dialog behind one of the pause dialog's small buttons (tag 0 sound settings, 6 shop, 1 help,
    // 4 rank list); null, or no hook, opens nothing.
    std::function<engine::Node*(int buttonTag, int caterogyID, int hurdleID)> pauseSubDialog;
};

FrontendHooks& frontendHooks();
