/*
 * Decides whether a requested sound is heard, then passes it to the audio engine and tells the
 * observer, if there is one. Two switches, loaded by reload, gate music and effects, and a
 * separate bomb mark silences what goes through playEffect. The setters change memory only:
 * flushBoolToXml makes the switches last, and a track already playing goes on until
 * stopBackgroundSound or pauseBackgroudSound is called.
 */
#include "persistence/SoundManager.h"

#include "engine/AudioEngine.hpp"
#include "engine/Director.hpp"
#include "engine/SettingsStore.hpp"

#include <cstdio>

namespace {

// Asked for on each call and not kept, so a change of the director's engine takes effect at once.
engine::AudioEngine* audio() {
    return engine::Director::getInstance()->getAudioEngine();
}

} // namespace

SoundManager* SoundManager::getInstance() {
    // Never destroyed: effects may be requested by nodes torn down at process exit.
    static SoundManager* instance = new SoundManager();
    return instance;
}

SoundManager::SoundManager() {
    reload();
}

void SoundManager::reload() {
    // The switches start as a new object's would, so that a key missing from the store reads as on.
    bombEffect = false;
    music = true;
    effect = true;
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    // Despite its name, the key is true once the first start is over; false or missing means the
    // defaults still have to be written.
    if (!store.getBoolForKey("bFirstPlay", false)) {
        store.setBoolForKey("bMusic", true);
        store.setBoolForKey("bEffect", true);
        store.setBoolForKey("bFirstPlay", true);
        // A failed flush is logged; the switches are on in memory either way.
        (void)store.flush();
    } else {
        effect = store.getBoolForKey("bEffect", effect);
        music = store.getBoolForKey("bMusic", music);
    }
}

float SoundManager::trackVolume(int track) {
    if (track == 3 || track == 5) {
        return 0.7f;
    }
    if (track == 4) {
        return 0.45f;
    }
    return 1.0f;
}

void SoundManager::playBackgroundMusic(int track) {
    if (!music) {
        return;
    }
    // Roomy enough: even the longest int, 11 characters, gives a name of 29 characters.
    char file[64];
    std::snprintf(file, sizeof file, "sound/bkground%d.mp3", track);
    audio()->playBackgroundMusic(file, true);
    audio()->setBackgroundMusicVolume(trackVolume(track));
    if (m_observer != nullptr) {
        m_observer->musicStarted(track);
    }
}

// Checks no switch itself; callers test effect, and playEffect the bomb mark too, before coming
// here.
void SoundManager::playOnce(const std::string& file) {
    audio()->playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

// Button clicks obey the effects switch but not the bomb mark, so they sound during an explosion
// too.
void SoundManager::playEffectBtn1() {
    if (effect) {
        playOnce("sound/clickbtn1.mp3");
        if (m_observer != nullptr) {
            m_observer->effectPlayed("sound/clickbtn1.mp3");
        }
    }
}

void SoundManager::playEffectBtn2() {
    if (effect) {
        playOnce("sound/clickbtn2.wav");
        if (m_observer != nullptr) {
            m_observer->effectPlayed("sound/clickbtn2.wav");
        }
    }
}

void SoundManager::playEffect(const std::string& file) {
    if (!effect || bombEffect) {
        return;
    }
    playOnce(file);
    if (m_observer != nullptr) {
        m_observer->effectPlayed(file);
    }
}

void SoundManager::playBombEffect(const std::string& file) {
    // Set before the switch is tested, so the mark stands even with effects off. Nothing here
    // clears it when the sound ends: that takes setBombEffect(false) or reload.
    bombEffect = true;
    if (!effect) {
        return;
    }
    audio()->setEffectsVolume(1.0f);
    playOnce(file);
    if (m_observer != nullptr) {
        m_observer->bombEffectPlayed(file);
    }
}

void SoundManager::flushBoolToXml() {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    store.setBoolForKey("bMusic", music);
    store.setBoolForKey("bEffect", effect);
    // A failed flush is logged and the switches stay in memory for the next one.
    (void)store.flush();
}

void SoundManager::stopBackgroundSound() {
    audio()->stopBackgroundMusic(true);
}
void SoundManager::pauseBackgroudSound() {
    audio()->pauseBackgroundMusic();
}
void SoundManager::resumeBackgroundSound() {
    audio()->resumeBackgroundMusic();
}
void SoundManager::pauseAllEffects() {
    audio()->pauseAllEffects();
}
void SoundManager::resumAllEffects() {
    audio()->resumeAllEffects();
}
void SoundManager::stopAllEffects() {
    audio()->stopAllEffects();
}
