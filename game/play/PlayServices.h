#pragma once

#include <string>

class PlayUI;
namespace engine {
class Node;
}

// What the play scene needs from parts of the game that are built elsewhere: the local best-score tables,
// analytics, the pause and game-over dialogs. Each is a small interface; with none installed the play
// scene still runs (no stored best, nothing reported, no dialog opens).

// The local best-score tables, one per mode.
class BestScoreStore {
public:
    virtual ~BestScoreStore() = default;
    // Makes sure the table exists, holding one row with a best of 0 when it is new.
    virtual void ensureTable(const std::string& table) = 0;
    // The stored best of a table; 0 when it cannot be read.
    virtual int getMaxScore(const std::string& table) = 0;
    // Stores `maxScore` when it beats the stored best and reports it to the ranking service; true then.
    virtual bool isExceedMaxScore(const std::string& table, int maxScore, int caterogyID, int hurdleID) = 0;
};

// Analytics events sent to the platform.
class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void onEvent(const std::string& event, const std::string& label) = 0;
    virtual void onEventDuration(const std::string& event, const std::string& label, long value) = 0;
};

// The label a mode's analytics events carry: "siwangjushi", "dixintanxiang", "zhengfenduomiao" for modes
// 1 to 3, "" for any other id.
const char* modeAnalyticsLabel(int mode);

// The dialogs the play layer opens. Each adds itself to the play scene with its tag.
class PlayDialogs {
public:
    virtual ~PlayDialogs() = default;
    virtual void openPauseDialog(PlayUI* playLayer, int caterogyID, int hurdleID) = 0;
    virtual void openGameOverDialog(PlayUI* playLayer, int score, int caterogyID, int hurdleID) = 0;
    // The request to rate the game, shown over `scene` when its conditions are met; true when shown.
    virtual bool showReputationDialog(engine::Node* scene, int first, int second) = 0;
};

// Banner and full-screen advertisements.
class Advertising {
public:
    virtual ~Advertising() = default;
    virtual void hideBanner() = 0;
    virtual void showBanner(int position) = 0;
    virtual void showInterstitial(int position) = 0;
    // The offer wall where players earn gold; only some ad networks have one.
    virtual bool isSupportAdsWall() { return false; }
    virtual void showAdsWall() {}
};

// Told of every group the play layer scores (tools and tests print or check it).
class ScoreObserver {
public:
    virtual ~ScoreObserver() = default;
    virtual void scored(int groupElimit, int count, int bonus, int kind, int points) = 0;
};

// Told of every drop credited as it reaches its counter (tools and tests print or check it): `type` 1 gold
// (`value` gold), 2 a prop (`value` its kind), 3 time (`value` seconds on the clock).
class CreditObserver {
public:
    virtual ~CreditObserver() = default;
    virtual void credited(int type, int value) = 0;
};

// The process-wide set; every pointer is optional and not owned. The application's start-up chooses the
// concrete services; nothing inside the game installs one of its own, except the local best-score tables,
// which the store offers as soon as it is first used.
struct PlayServices {
    BestScoreStore* bestScores = nullptr;
    Analytics* analytics = nullptr;
    PlayDialogs* dialogs = nullptr;
    Advertising* ads = nullptr;
    ScoreObserver* scoreObserver = nullptr;
    CreditObserver* creditObserver = nullptr;
};

PlayServices& playServices();
