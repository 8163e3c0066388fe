/*
 * Shows one picture of rules chosen by the mode and closes on a button. The picture is loaded
 * during init and carries the button as its child, so a mode without a picture makes create fail
 * instead of leaving an empty dialog.
 */
#include "frontend/HelpText.h"

#include "engine/Director.hpp"
#include "engine/Logger.hpp"
#include "engine/Sprite.hpp"
#include "frontend/ScreenParts.h"

#include <new>

HelpText* HelpText::create(int caterogyID, int hurdleID) {
    auto* dialog = new (std::nothrow) HelpText();
    return engine::autoreleaseIfOk(dialog, dialog != nullptr && dialog->init(caterogyID, hurdleID));
}

const char* HelpText::helpPicture(int caterogyID) {
    switch (caterogyID) {
    case 1:
        return "playui/help/helptext.png";
    case 2:
        return "exploreearth/helptext.png";
    case 3:
        return "againsttime/help/helptext.png";
    default:
        return "";
    }
}

bool HelpText::init(int caterogyID, int hurdleID) {
    if (!BaseModelDlg::init()) {
        return false;
    }
    setName("HelpText");
    setCaterogyID(caterogyID);
    setHurdleID(hurdleID);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The mode id alone chooses the picture; the level plays no part in it.
    auto* picture = engine::Sprite::create(helpPicture(caterogyID));
    if (picture == nullptr) {
        // Without its picture the dialog would have no close button either: better not to open it.
        engine::logError("HelpText: no help picture for mode %d", caterogyID);
        return false;
    }
    picture->setPosition(engine::Director::getInstance()->getVisibleOrigin() + visible.centre());
    addChild(picture);
    // The position is in the picture's own coordinates, so the button stays in its corner wherever
    // the picture is centred.
    addButton(picture, "playui/propbtn/cancel.png", 0, engine::Point(532.f, 426.f),
              [this](engine::Object* sender, engine::TouchEvent event) { touchBtn(sender, event); });
    return true;
}

void HelpText::touchBtn(engine::Object* /*sender*/, engine::TouchEvent eventType) {
    if (eventType == engine::TouchEvent::Ended) {
        // Only a flag is raised, on release: the dialog is not removed here, inside the callback
        // of a button it owns.
        closeRequested = true;
    }
}
