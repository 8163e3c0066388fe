#pragma once

#include "engine/TouchEvent.hpp"
#include "frontend/BaseModelDlg.h"

namespace engine {
class Object;
}

// The rules picture of the mode being played, with a close button.
class HelpText : public BaseModelDlg {
public:
    // `hurdleID` is kept but not used: every mode has one level.
    static HelpText* create(int caterogyID, int hurdleID);

    using BaseModelDlg::init;
    virtual bool init(int caterogyID, int hurdleID);

    void touchBtn(engine::Object* sender, engine::TouchEvent eventType);

    // The help picture of a mode; "" for an id outside 1 to 3.
    static const char* helpPicture(int caterogyID);

private:
    HelpText() = default;
};
