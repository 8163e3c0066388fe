#include "persistence/SoundManager.h"
#include "play/PlayServices.h"
#include "play/PlayUI.h"

void pauseChildren(engine::Node* node) {
    node->pause();
    // A snapshot: a call-back of a paused node cannot run now, but the list must not change under us anyway.
    for (const engine::RefPtr<engine::Node>& child : node->getChildrenSnapshot()) {
        pauseChildren(child.get());
    }
}

void resumeChildren(engine::Node* node) {
    node->resume();
    for (const engine::RefPtr<engine::Node>& child : node->getChildrenSnapshot()) {
        resumeChildren(child.get());
    }
}

void PlayUI::pauseAllSprite() {
    SoundManager::getInstance()->pauseBackgroudSound();
    for (const engine::RefPtr<engine::Node>& child : getChildrenSnapshot()) {
        pauseChildren(child.get());
    }
    // The layer's own update, blink timer, actions and touch and key listeners.
    pause();
    if (Advertising* ads = playServices().ads) {
        ads->hideBanner();
    }
}

void PlayUI::resumeAllSprite() {
    if (SoundManager::getInstance()->getMusic()) {
        SoundManager::getInstance()->resumeBackgroundSound();
    }
    for (const engine::RefPtr<engine::Node>& child : getChildrenSnapshot()) {
        resumeChildren(child.get());
    }
    resume();
    if (Advertising* ads = playServices().ads) {
        ads->showBanner(1);
    }
}
