#pragma once

#include "engine/ColourLayer.hpp"
#include "engine/KeyCode.hpp"
#include "engine/TouchEvent.hpp"

class CRankListLayer;
class CTextFieldMyTTF;
namespace engine {
class Event;
class Layout;
class Object;
class Sprite;
class Touch;
} // namespace engine

// The dialog that renames the player once: a one-line field on the keyboard, OK and cancel. OK hands a
// name of 1 to 21 bytes to the rank list that opened it (which sends it to the ranking server); an empty
// or too long one gets a toast and the dialog stays. A touch on the name area opens the keyboard, one
// elsewhere closes it. Back deletes the last character instead of closing, as backspace does. The rank
// list adds it to its own parent at z-order 101.
class ModifyNameDlg : public engine::ColourLayer {
public:
    static ModifyNameDlg* create();

    bool init() override;
    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    virtual CTextFieldMyTTF* getTextTTF() { return textTTF; }
    virtual engine::Layout* getLayoutNameLabel() { return layoutNameLabel; }
    virtual engine::Sprite* getBkSprite() { return bkSprite; }
    virtual CRankListLayer* getRanklistLayer() { return ranklistLayer; }
    virtual void setRanklistLayer(CRankListLayer* layer) { ranklistLayer = layer; }

    // OK (tag 1) and cancel (tag 2), on release.
    void touchBtn(engine::Object* sender, engine::TouchEvent eventType);
    void btnOk();
    void btnCancel();

private:
    ModifyNameDlg() = default;

    // Fields in declaration order.
    CTextFieldMyTTF* textTTF = nullptr;
    engine::Layout* layoutNameLabel = nullptr;
    engine::Sprite* bkSprite = nullptr;
    CRankListLayer* ranklistLayer = nullptr; // not owned: the rank list lies under the dialog
    bool closeRequested = false;
};
