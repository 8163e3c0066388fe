// After a finished game, the request to rate the game: a modal two-button dialog over the running scene,
// shown from the third game over on, at most once a day, and at most three more times to a player who has
// already been to the rating screen. Yes opens the rating screen, no just closes. Main thread.
#pragma once

#include "engine/Layer.hpp"

namespace engine {
class EventListenerTouchOneByOne;
class Object;
} // namespace engine

class GameReputationLayer : public engine::Layer {
public:
    // The dialog is added to parent at this z-order.
    static constexpr int kZOrder = 999;

    // Counts the request and shows the dialog over parent when it is due; true when it was shown.
    static bool showReputationDialog(engine::Node* parent, int minRequests, int maxShows);
    static GameReputationLayer* create();
    // Forgets the counters read so far, so that the next request reads them from the settings store
    // again: for a store that now holds another player's files.
    static void forgetCounters();

    ~GameReputationLayer() override;
    bool init() override;

    void menuYesCallback(engine::Object* sender);
    void menuNoCallback(engine::Object* sender);

    // Each -1 until first read from its setting, then kept here and written back on every change:
    // requests since the dialog was last shown, showings to a player who had rated already, and when it
    // was last shown (seconds since the epoch).
    static inline int m_ReputationReqTimes = -1;
    static inline int m_ReputationShowTimes = -1;
    static inline long m_ReputationShowTime = -1;

private:
    GameReputationLayer() = default;

    engine::EventListenerTouchOneByOne* m_pTouchListener = nullptr;
};
