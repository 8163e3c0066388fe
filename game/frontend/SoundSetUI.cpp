/*
 * Shows one on/off switch each for music and effects and applies a change at once. init copies the
 * sound manager's settings into the globals g_bMuisc and g_bEffect and draws the switches from
 * them. onTouchBegan flips a global, hands it to the manager, swaps the picture and adjusts what
 * is playing. Global, manager and picture have to change together, or the switch shows a state
 * that is not in force.
 */
#include "frontend/SoundSetUI.h"

#include "engine/Director.hpp"
#include "engine/Sprite.hpp"
#include "engine/Touch.hpp"
#include "frontend/ScreenParts.h"
#include "persistence/GlobalCounters.h"
#include "persistence/SoundManager.h"

#include <new>

namespace {

const char* switchPicture(bool on) {
    return on ? "startui/option/on.png" : "startui/option/off.png";
}

// A switch whose picture failed to load is null and simply cannot be hit. Box and point are
// compared without conversion, so both have to be in the same coordinate system.
bool holds(const engine::Sprite* sprite, const engine::Point& p) {
    return sprite != nullptr && sprite->getBoundingBox().containsPoint(p);
}

} // namespace

SoundSetUI* SoundSetUI::create() {
    auto* dialog = new (std::nothrow) SoundSetUI();
    return engine::autoreleaseIfOk(dialog, dialog != nullptr && dialog->init());
}

bool SoundSetUI::init() {
    if (!BaseModelDlg::init()) {
        return false;
    }
    setName("SoundSetUI");
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    if (auto* background = engine::Sprite::create("startui/option/bk.png")) {
        background->setPosition(engine::Director::getInstance()->getVisibleOrigin() + visible.centre());
        addChild(background);
    }
    addButton(this, "startui/shopping/back.png", 0, engine::Point(66.f, 1210.f),
              [this](engine::Object* sender, engine::TouchEvent event) { touchBtn(sender, event); });
    SoundManager* sound = SoundManager::getInstance();
    // The switches show what the sound manager holds, whatever the working copies said before.
    g_bMuisc = sound->getMusic();
    g_bEffect = sound->getEffect();
    // The sprite field points at the member to fill, so one loop can build both rows and still
    // leave each switch where onTouchBegan looks for it.
    struct Row {
        const char* caption;
        float y;
        bool on;
        engine::Sprite** sprite;
    };
    // The on values are copied here, so the globals have to be refreshed from the manager before
    // this table is built.
    const Row rows[] = {{"startui/option/music.png", 770.f, g_bMuisc, &musicOnOffSprt},
                        {"startui/option/effect.png", 606.f, g_bEffect, &effectOnOffSprt}};
    for (const Row& row : rows) {
        if (auto* caption = engine::Sprite::create(row.caption)) {
            caption->setPosition(engine::Point(258.f, row.y));
            addChild(caption);
        }
        *row.sprite = engine::Sprite::create(switchPicture(row.on));
        // The member is assigned even when the picture is missing; holds relies on that null.
        if (*row.sprite != nullptr) {
            (*row.sprite)->setPosition(engine::Point(434.f, row.y));
            addChild(*row.sprite);
        }
    }
    return true;
}

bool SoundSetUI::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    SoundManager* sound = SoundManager::getInstance();
    const engine::Point p = touch->getLocation();
    // The else-if lets one touch flip at most one switch. With music on, a hit makes g_bMuisc
    // false, stores false, shows off.png and pauses the music; the next hit reverses all four.
    if (holds(musicOnOffSprt, p)) {
        g_bMuisc = !g_bMuisc;
        sound->setMusic(g_bMuisc);
        musicOnOffSprt->setTexture(switchPicture(g_bMuisc));
        if (g_bMuisc) {
            sound->resumeBackgroundSound();
        } else {
            sound->pauseBackgroudSound();
        }
    } else if (holds(effectOnOffSprt, p)) {
        g_bEffect = !g_bEffect;
        sound->setEffect(g_bEffect);
        effectOnOffSprt->setTexture(switchPicture(g_bEffect));
        // Switching effects off also cuts short those still sounding; switching them on has
        // nothing to resume, unlike the music.
        if (!g_bEffect) {
            sound->stopAllEffects();
        }
    }
    return true;
}

void SoundSetUI::touchBtn(engine::Object* /*sender*/, engine::TouchEvent eventType) {
    SoundManager* sound = SoundManager::getInstance();
    if (eventType == engine::TouchEvent::Began) {
        sound->playEffectBtn1();
    } else if (eventType == engine::TouchEvent::Ended) {
        // Each flip has already handed its value to the manager, so this passes the working copies
        // on once more before the dialog asks to be closed.
        sound->setMusic(g_bMuisc);
        sound->setEffect(g_bEffect);
        closeRequested = true;
    }
}
