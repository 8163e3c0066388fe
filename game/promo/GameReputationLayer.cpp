/*
 * Decides when to ask the player for a rating and builds the dialog that asks.
 * showReputationDialog counts the call, then tests the count, the earlier showings and the time
 * since the last one; only after a dialog has been added to the parent does it record the time and
 * restart the count. The three static counters are shared by all calls and mirrored in the
 * settings store, and -1 marks one not yet read, so each must pass through its loading helper
 * before its value is used. Once shown, the dialog stays until either button removes it.
 */
#include "promo/GameReputationLayer.h"

#include "common/Bridge.h"
#include "common/Rewards.h"
#include "engine/ColourLayer.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListenerTouchOneByOne.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/Sprite.hpp"

#include <new>
#include <string>

namespace {

constexpr const char* kReqTimesKey = "reputation_req_times";
constexpr const char* kShowTimesKey = "reputation_times";
constexpr const char* kShowTimeKey = "reputation_time";
constexpr long kOncePerSeconds = 86400;

engine::SettingsStore& settings() {
    return engine::SettingsStore::getInstance();
}

// Returns a reference to the static counter itself, so the caller's increment is kept. A missing
// setting reads as 0, which is distinct from the unread mark.
int& loaded(int& counter, const char* key) {
    if (counter == -1) {
        counter = settings().getIntegerForKey(key, 0);
    }
    return counter;
}

// The type of the value picks the overload: a long is stored as a double and an int as an integer,
// so loadedTime has to read its key with getDoubleForKey.
void store(const char* key, long value) {
    // Seconds since the epoch still fit a double exactly; an int would end in 2038.
    settings().setDoubleForKey(key, static_cast<double>(value));
}

void store(const char* key, int value) {
    settings().setIntegerForKey(key, value);
}

long& loadedTime() {
    long& time = GameReputationLayer::m_ReputationShowTime;
    if (time == -1) {
        time = static_cast<long>(settings().getDoubleForKey(kShowTimeKey, 0.0));
    }
    return time;
}

// The picture of a base name (with 2 appended for the second form) in the system language.
std::string picture(const char* base, bool second = false) {
    // For example, "pass_barrier_reputation_yes" with second set gives
    // "reputation/pass_barrier_reputation_yes2_en.png" when "_en" is selected.
    return std::string("reputation/") + base + (second ? "2" : "") +
           zelmora::common::SelectLanguageBySystem("_zh", "_en") + ".png";
}

} // namespace

bool GameReputationLayer::showReputationDialog(engine::Node* parent, int minRequests, int maxShows) {
    int& requests = loaded(m_ReputationReqTimes, kReqTimesKey);
    store(kReqTimesKey, ++requests);
    (void)settings().flush();
    // With minRequests at 3, the first two calls stop here with counts 1 and 2, and the third goes
    // on. Passing this test also means that m_ReputationShowTimes has been loaded, which its
    // increment below relies on.
    if (requests < minRequests || loaded(m_ReputationShowTimes, kShowTimesKey) >= maxShows) {
        return false;
    }
    const long now = zelmora::common::rewardClockNow();
    // Exactly 86400 seconds after the last showing is still too early; one second later is enough.
    // A stored time of 0, as before the first showing, does not hold back a present-day clock.
    if (now <= loadedTime() + kOncePerSeconds) {
        return false;
    }
    // Nothing but the request count has changed so far, so when no layer can be made the next
    // request simply tries again.
    GameReputationLayer* layer = parent != nullptr ? create() : nullptr;
    if (layer == nullptr) {
        return false;
    }
    layer->setPosition(engine::Point(0.f, 0.f));
    parent->addChild(layer, kZOrder);
    store(kShowTimeKey, m_ReputationShowTime = now);
    // Only showings to a player with a comment count above zero use up maxShows; for others the
    // count and the daily gap alone decide.
    if (zelmora::common::getCommentCount() > 0) {
        store(kShowTimesKey, ++m_ReputationShowTimes);
    }
    store(kReqTimesKey, m_ReputationReqTimes = 0);
    (void)settings().flush();
    return true;
}

void GameReputationLayer::forgetCounters() {
    m_ReputationReqTimes = -1;
    m_ReputationShowTimes = -1;
    m_ReputationShowTime = -1;
}

GameReputationLayer* GameReputationLayer::create() {
    auto* layer = new (std::nothrow) GameReputationLayer();
    return engine::autoreleaseIfOk(layer, layer != nullptr && layer->init());
}

GameReputationLayer::~GameReputationLayer() {
    // The listener is still null when init failed before creating it.
    if (m_pTouchListener != nullptr) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(m_pTouchListener);
    }
}

bool GameReputationLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setName("GameReputationLayer");
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Point origin = director->getVisibleOrigin();
    const float centreX = visible.width / 2.f;
    const float centreY = visible.height / 2.f;
    if (auto* shade =
            engine::ColourLayer::create(engine::Colour4(10, 10, 10, 160), visible.width, visible.height)) {
        addChild(shade, -1);
    }
    if (auto* background = engine::Sprite::create(picture("pass_barrier_reputation_bg"))) {
        background->setPosition(engine::Point(centreX, centreY));
        addChild(background);
    }
    // A player who has rated before, or a build without the reward, is asked without the reward's promise.
    const bool rated = zelmora::common::getCommentCount() >= 1 || zelmora::common::isLimitComment();
    auto* no =
        engine::MenuItemSprite::createWithImages(picture("pass_barrier_reputation_no"), "",
                                                 [this](engine::Object* sender) { menuNoCallback(sender); });
    auto* yes =
        engine::MenuItemSprite::createWithImages(picture("pass_barrier_reputation_yes", rated), "",
                                                 [this](engine::Object* sender) { menuYesCallback(sender); });
    // The dialog holds back touches to everything beneath and is closed by its buttons, so it is
    // not shown unless both exist.
    if (no == nullptr || yes == nullptr) {
        return false;
    }
    no->setPosition(engine::Point(centreX, centreY + origin.y - 36.f));
    yes->setPosition(engine::Point(centreX, centreY + origin.y - 136.f));
    auto* menu = engine::Menu::createWithItems({yes, no});
    if (menu == nullptr) {
        return false;
    }
    menu->setPosition(engine::Point(0.f, 0.f));
    addChild(menu, 1);

    // Nothing beneath reacts while the dialog is open.
    m_pTouchListener = engine::EventListenerTouchOneByOne::create();
    // Swallowing takes effect only for touches that onTouchBegan claims, so it claims each one.
    // Scene graph priority lets the menu, drawn above this layer, receive its touches first.
    m_pTouchListener->setSwallowTouches(true);
    m_pTouchListener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_pTouchListener, this);
    return true;
}

void GameReputationLayer::menuYesCallback(engine::Object* /*sender*/) {
    zelmora::common::showComment();
    // Removal can delete the layer, so it comes last and no member may be used after it.
    removeFromParentAndCleanup(true);
}

void GameReputationLayer::menuNoCallback(engine::Object* /*sender*/) {
    removeFromParentAndCleanup(true);
}
