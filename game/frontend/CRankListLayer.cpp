/*
 * Shows the player's own ranking or the total ranking as a panel of rows, with the player's name,
 * rank and score above it. Entering the scene or choosing a tab sends a request through
 * HandleBtnRank and records the tab; update then polls CNetOper each frame for that tab's answer,
 * and receive rebuilds the panel from it. currentTab and resultReceived link the request to the
 * polling. The label and panel members are plain pointers to child nodes, so they are cleared
 * whenever those children are removed.
 */
#include "frontend/CRankListLayer.h"

#include "common/CGameBaseInfo.h"
#include "common/CNetOper.h"
#include "engine/Button.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListenerTouchOneByOne.hpp"
#include "engine/Layout.hpp"
#include "engine/Logger.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/Sprite.hpp"
#include "frontend/ModifyNameDlg.h"
#include "frontend/ScreenParts.h"
#include "play/MyLabel.h"

#include <cstring>
#include <new>

namespace {

// The two tab values serve both as node tags, by which selectTab finds the buttons, and as request
// codes for HandleBtnRank, so a button's tag can be passed straight on as the request.
constexpr int kMyRankTab = 5;
constexpr int kTotalTab = 6;
constexpr int kRenameTag = 9;
constexpr int kBackTag = 10;
constexpr int kNameDialogZOrder = 101;
constexpr const char* kRenamedKey = "bModify";
constexpr int kTabZOrder = 100;
// Used both as the number of rows requested and as the number of placeholder rows. Seven is what
// the 619 high panel holds at a step of 90: the centres run from 579 down to 39, and an eighth
// would lie at -51.
constexpr int kRowsShown = 7;
constexpr float kRowStep = 90.f;
constexpr engine::Colour kTextColour{57, 57, 57};

MyLabel* headerLabel(engine::Node* parent, const engine::Point& position) {
    MyLabel* label = MyLabel::createWithSystemFont("---", "Arial", 24, engine::Size(), engine::HAlign::Left,
                                                   engine::VAlign::Top);
    if (label != nullptr) {
        label->setColour(kTextColour);
        label->setPosition(position);
        parent->addChild(label);
    }
    // The parent owns the label; the caller gets a plain pointer, null when creation failed, which
    // is why each later use tests it.
    return label;
}

engine::Label* rowText(engine::Node* row, const std::string& text, float x) {
    engine::Label* label = engine::Label::createWithSystemFont(text, "Arial", 24, engine::Size(),
                                                               engine::HAlign::Centre, engine::VAlign::Top);
    if (label != nullptr) {
        label->setColour(kTextColour);
        label->setPosition(engine::Point(x, 40.f));
        row->addChild(label);
    }
    return label;
}

// The score column, right-aligned at x 369.
void rowScore(engine::Node* row, const std::string& text) {
    MyLabel* label = MyLabel::createWithSystemFont("---", "Arial", 24, engine::Size(), engine::HAlign::Left,
                                                   engine::VAlign::Top);
    if (label != nullptr) {
        label->setColour(kTextColour);
        label->setAnchorPoint(engine::Point(1.f, 0.5f));
        label->setPosition(engine::Point(369.f, 40.f));
        label->setString(text);
        row->addChild(label);
    }
}

} // namespace

CRankListLayer* CRankListLayer::create(int caterogyIDIn, int hurdleIDIn) {
    auto* layer = new (std::nothrow) CRankListLayer();
    return engine::autoreleaseIfOk(layer, layer != nullptr && layer->init(caterogyIDIn, hurdleIDIn));
}

bool CRankListLayer::init(int caterogyIDIn, int hurdleIDIn) {
    if (!engine::Layer::init()) {
        return false;
    }
    setName("CRankListLayer");
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    const engine::Point origin = engine::Director::getInstance()->getVisibleOrigin();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Point centre(origin.x + visible.width / 2.f, origin.y + visible.height / 2.f);
    for (const char* picture : {"ranklist/bk.jpg", "ranklist/bk1.png", "ranklist/bk3.png"}) {
        if (engine::Sprite* sprite = engine::Sprite::create(picture)) {
            sprite->setPosition(centre);
            addChild(sprite);
        }
    }
    const auto handler = [this](engine::Object* sender, engine::TouchEvent event) {
        touchEventBtnRank(sender, event);
    };
    // Renaming is offered until the server has taken a new name once.
    if (!engine::SettingsStore::getInstance().getBoolForKey(kRenamedKey, false)) {
        addButton(this, "ranklist/modifynormal.png", kRenameTag, engine::Point(557.f, 1070.f), handler);
    }
    // The starting pictures show the own-rank tab as selected, matching the request that onEnter
    // sends first.
    addButton(this, "ranklist/myranks.png", kMyRankTab, engine::Point(238.f, 900.f), handler, kTabZOrder);
    addButton(this, "ranklist/totalrankn.png", kTotalTab, engine::Point(475.f, 900.f), handler, kTabZOrder);
    addButton(this, "startui/shopping/back.png", kBackTag, engine::Point(88.f, 1193.f), handler, kTabZOrder);

    myNameLabel = headerLabel(this, engine::Point(407.f, 1075.f));
    myRankVLabel = headerLabel(this, engine::Point(407.f, 1025.f));
    myScoreLabel = headerLabel(this, engine::Point(407.f, 975.f));

    layoutRankBk = engine::Layout::create();
    if (layoutRankBk == nullptr) {
        return false;
    }
    layoutRankBk->setContentSize(engine::Size(509.f, 619.f));
    layoutRankBk->setAnchorPoint(engine::Point(0.5f, 0.5f));
    layoutRankBk->setPosition(engine::Point(centre.x, 490.f));
    addChild(layoutRankBk);

    caterogyID = caterogyIDIn;
    hurdleID = hurdleIDIn;
    myRankNameLabel = nullptr;
    closeRequested = false;
    resultReceived = false;
    return true;
}

void CRankListLayer::onEnter() {
    engine::Layer::onEnter();
    // An empty name will do, as only the rename request reads it. This call also sets currentTab,
    // which decides the list that update polls.
    HandleBtnRank(kMyRankTab, "");
    scheduleUpdate();
}

void CRankListLayer::onExit() {
    // The pointers refer to children destroyed here, so none may outlive the removal. onEnter does
    // not build the children again: a layer that has left the scene stays empty, and receive
    // returns at once on the null panel.
    myRankNameLabel = nullptr;
    removeAllChildrenWithCleanup(true);
    layoutRankBk = nullptr;
    myNameLabel = myRankVLabel = myScoreLabel = nullptr;
    engine::Layer::onExit();
}

// Sends one request to the ranking service and returns without a result. A rename (2) leaves the
// tab and its rows alone. A list request clears resultReceived, so receive shows placeholders
// until rows arrive; other codes do nothing.
void CRankListLayer::HandleBtnRank(int request, const std::string& name) {
    if (request == 2) {
        CGameBaseInfo::SendCmdForModifyName(name.c_str());
    } else if (request == kMyRankTab) {
        currentTab = kMyRankTab;
        resultReceived = false;
        CGameBaseInfo::SendCmdForGetMyRank(caterogyID, hurdleID, kRowsShown, "score");
    } else if (request == kTotalTab) {
        currentTab = kTotalTab;
        resultReceived = false;
        CGameBaseInfo::SendCmdForGetTotalRank(caterogyID, hurdleID, kRowsShown, "score");
    }
}

void CRankListLayer::selectTab(int tag) {
    if (layoutRankBk != nullptr) {
        // This label lives inside one of the rows removed next, so it is cleared first; otherwise
        // setNewUserName would write to a destroyed label. The three header labels are not in the
        // panel and keep their text.
        myRankNameLabel = nullptr;
        layoutRankBk->removeAllChildrenWithCleanup(true);
    }
    if (auto* mine = dynamic_cast<engine::Button*>(getChildByTag(kMyRankTab))) {
        mine->loadTextureNormal(tag == kMyRankTab ? "ranklist/myranks.png" : "ranklist/myrankn.png");
    }
    if (auto* total = dynamic_cast<engine::Button*>(getChildByTag(kTotalTab))) {
        total->loadTextureNormal(tag == kTotalTab ? "ranklist/totalranks.png" : "ranklist/totalrankn.png");
    }
    HandleBtnRank(tag, "");
}

void CRankListLayer::touchEventBtnRank(engine::Object* sender, engine::TouchEvent eventType) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (eventType != engine::TouchEvent::Ended || button == nullptr) {
        return;
    }
    switch (button->getTag()) {
    case kMyRankTab:
    case kTotalTab:
        selectTab(button->getTag());
        break;
    case kRenameTag:
        modifyUserNameBtn();
        break;
    case kBackTag:
        // Only a flag is set, because removing the layer here would destroy the button whose event
        // is still being handled. update does the removal on a later frame.
        closeRequested = true;
        break;
    default:
        break;
    }
}

void CRankListLayer::modifyUserNameBtn() {
    if (getParent() == nullptr) {
        return;
    }
    if (ModifyNameDlg* dialog = ModifyNameDlg::create()) {
        // The dialog becomes a sibling of this layer, not its child, so a layer without a parent
        // cannot open it.
        getParent()->addChild(dialog, kNameDialogZOrder);
        dialog->setRanklistLayer(this);
    }
}

void CRankListLayer::setNewUserName(const std::string& name) {
    // The name is sent and then shown at once, without waiting for the answer. The row label is
    // changed only if the current list contains the player's row. A later list with that row
    // overwrites the header with the name it carries.
    HandleBtnRank(2, name);
    if (myNameLabel != nullptr) {
        myNameLabel->setString(name);
    }
    if (myRankNameLabel != nullptr) {
        myRankNameLabel->setString(name);
    }
    // Once asked, not offered again here; whether later lists offer it depends on the server's answer,
    // which stores "bModify" when it takes the name.
    removeChildByTag(kRenameTag, true);
}

void CRankListLayer::update(float dt) {
    engine::Layer::update(dt);
    if (currentTab == kMyRankTab) {
        RecvResult_MyRank();
    } else if (currentTab == kTotalTab) {
        RecvResult_TotalRank();
    }
    if (closeRequested) {
        // Must stay the last step: the removal may destroy this layer, so no member may be touched
        // after it.
        removeFromParentAndCleanup(true);
    }
}

void CRankListLayer::RecvResult_MyRank() {
    receive(CNetOper::GetInstance()->TakeMyRankList(), "myrank:");
}

void CRankListLayer::RecvResult_TotalRank() {
    receive(CNetOper::GetInstance()->TakeTotalRankList(), "Total:");
}

// The list is taken whole under the service's lock, so the rows of one answer arrive together.
void CRankListLayer::receive(std::vector<_cmd_res_rank> rows, const char* logPrefix) {
    if (layoutRankBk == nullptr) {
        return;
    }
    if (rows.empty() && resultReceived) {
        return; // the rows shown stay
    }
    myRankNameLabel = nullptr;
    layoutRankBk->removeAllChildrenWithCleanup(true);
    // Centre of the top row, 40 below the panel's upper edge: 619 - 40 = 579, then 489, 399 and so
    // on, as y grows upwards.
    float y = layoutRankBk->getContentSize().height - 40.f;
    if (rows.empty()) {
        // Waiting: seven rows of "---".
        _cmd_res_rank waiting{};
        // The negative rank is what selects the dashed row: showRankResult returns on it before
        // reading the name, score or cSelf, so placeholders never touch the header.
        waiting.nRank = -1;
        waiting.szUserName[0] = '-';
        waiting.szUserName[1] = '-';
        waiting.szUserName[2] = '-';
        waiting.cSelf = '0';
        for (int i = 0; i < kRowsShown; ++i, y -= kRowStep) {
            showRankResult(waiting, y);
        }
        return;
    }
    // From here on, empty polls leave the rows standing until the next list request resets the
    // flag.
    resultReceived = true;
    for (const _cmd_res_rank& row : rows) {
        engine::logInfo("%s  %s, %d, %d, %c", logPrefix, row.szUserName, row.nValue, row.nRank, row.cSelf);
        showRankResult(row, y);
        y -= kRowStep;
    }
}

void CRankListLayer::showRankResult(const _cmd_res_rank& row, float y) {
    engine::Sprite* background = engine::Sprite::create("ranklist/otherrank.png");
    if (background == nullptr || layoutRankBk == nullptr) {
        return;
    }
    background->setPosition(engine::Point(265.f, y));
    layoutRankBk->addChild(background);
    if (row.nRank < 0) {
        rowText(background, "---", 50.f);
        rowText(background, "---", 203.f);
        rowScore(background, "---");
        return;
    }
    // Ranks above 3 are drawn with digit glyphs, so 12 appears as "1" and "2"; lower ones use a
    // medal picture, rank 2 loading "ranklist/no2.png". If the picture cannot be loaded, the row
    // is still shown, without a rank.
    if (row.nRank > 3) {
        if (MyLabel* rank = MyLabel::createWithCharMap("ranklist/ranknum.png", 25, 37, '0')) {
            rank->setString(row.nRank);
            rank->setColour(kTextColour);
            rank->setPosition(engine::Point(50.f, 40.f));
            background->addChild(rank);
        }
    } else if (engine::Sprite* medal =
                   engine::Sprite::create("ranklist/no" + std::to_string(row.nRank) + ".png")) {
        medal->setPosition(engine::Point(50.f, 40.f));
        background->addChild(medal);
    }
    // The name sits in a fixed-size array; strnlen stops at its end when no zero byte comes
    // earlier.
    const std::string name(row.szUserName, strnlen(row.szUserName, sizeof row.szUserName));
    engine::Label* nameLabel = rowText(background, name, 203.f);
    rowScore(background, std::to_string(row.nValue));
    // The player's own row is the only source of the header's rank and score, so a list without it
    // leaves the earlier values standing.
    if (row.cSelf == '1') {
        background->setTexture("ranklist/selfrank.png");
        if (myNameLabel != nullptr) {
            myNameLabel->setString(name);
        }
        if (myRankVLabel != nullptr) {
            myRankVLabel->setString(row.nRank);
        }
        if (myScoreLabel != nullptr) {
            myScoreLabel->setString(row.nValue);
        }
        // Kept so that setNewUserName can change the name in this row; it is valid only until the
        // panel is next emptied.
        myRankNameLabel = nameLabel;
    }
}
