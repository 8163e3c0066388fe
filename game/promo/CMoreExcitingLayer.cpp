/*
 * Builds a scrolling page of recommended apps and fills in their icons, from disk where possible
 * and over HTTP otherwise. init prepares the cache database, gets the app list, loads the cached
 * records and only then builds the rows, because each row looks for its icon among those records.
 * A row without a usable icon gets an empty sprite and a request; the answer is written to disk,
 * recorded in the database and shown in the row, which is found again by the app's name. A shared
 * flag stops answers that arrive after the layer is gone.
 */
#include "common/Bridge.h"
#include "engine/Button.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListenerKeyboard.hpp"
#include "engine/FileUtils.hpp"
#include "engine/HttpClient.hpp"
#include "engine/Label.hpp"
#include "engine/Layout.hpp"
#include "engine/Logger.hpp"
#include "engine/ScrollView.hpp"
#include "engine/Sprite.hpp"
#include "engine/Text.hpp"
#include "netlib/RecommendClient.h"
#include "promo/CMoreExcitingScene.h"
#include "promo/IconName.h"
#include "promo/IconRequests.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr const char* kIconName = "Litimg";
constexpr float kScrollHeight = 1097.1f;

std::string field(const char* text, std::size_t capacity) {
    // The length stops at the capacity, so a field completely filled without a NUL is still read
    // within its bounds.
    return std::string(text, strnlen(text, capacity));
}

std::string writable(const std::string& name) {
    return engine::FileUtils::getInstance().getWritablePath() + name;
}

// Fits the icon into a square of side points.
void scaleIcon(engine::Node* icon, float side) {
    const engine::Size size = icon->getContentSize();
    // A zero side would mean dividing by zero, so such an icon keeps its scale. Otherwise both
    // axes scale separately: with side 150, a 300 by 200 icon gets 0.5 and 0.75 and fills the
    // square, even though its proportions change.
    if (size.width > 0.f && size.height > 0.f) {
        icon->setScale(side / size.width, side / size.height);
    }
}

// Writes the icon whole or not at all: a crash midway never leaves half a picture under its name.
bool writeIcon(const std::string& path, const std::vector<char>& bytes) {
    const std::string partial = path + ".part";
    std::FILE* file = std::fopen(partial.c_str(), "wb+");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose is called whatever fwrite returned: it releases the file and flushes buffered bytes,
    // so a full disk may show only here. The rename comes last, once the bytes are known to be
    // written, and any failure removes the partial file.
    if (std::fclose(file) != 0 || !written || std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

} // namespace

CMoreExcitingScene* CMoreExcitingScene::create() {
    auto* scene = new (std::nothrow) CMoreExcitingScene();
    // The nothrow new gives null when memory runs out, so the pointer is tested before init is
    // called on it.
    return engine::autoreleaseIfOk(scene, scene != nullptr && scene->init());
}

bool CMoreExcitingScene::init() {
    if (!engine::Scene::init()) {
        return false;
    }
    // Without its cache the page still opens empty, so that the player can go back.
    if (CMoreExcitingLayer* layer = CMoreExcitingLayer::create()) {
        addChild(layer);
    }
    return true;
}

CMoreExcitingLayer* CMoreExcitingLayer::create() {
    auto* layer = new (std::nothrow) CMoreExcitingLayer();
    return engine::autoreleaseIfOk(layer, layer != nullptr && layer->init());
}

// Pending icon requests hold their own share of m_alive, so the flag outlives the layer and must
// be false before they answer. The entries of both lists belong to the layer and are released
// here.
CMoreExcitingLayer::~CMoreExcitingLayer() {
    *m_alive = false;
    ReleaseAppList(appList);
    ReleaseCommendList();
}

std::string CMoreExcitingLayer::cachePath() {
    return writable("CommendApp.db");
}

bool CMoreExcitingLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setName("CMoreExcitingLayer");
    if (!prepareCache()) {
        return false;
    }
    CreateBgLayout();
    CreateTitle();
    CreateBackBtn();
    const char* package = zelmora::common::getAppPkgName();
    const char* channel = zelmora::common::getAppChannel();
    GetAppInfo(appList, package != nullptr ? package : "", channel != nullptr ? channel : "");
    if (!appList.empty()) {
        // The records have to be loaded before the rows are built, or addRow would find none and
        // request every icon again. The result is not checked: an unreadable cache leaves
        // commendList empty, which only means more downloads.
        ReadRecommentFromDb(cachePath(), kCacheTable);
        CreateScrollView();
    }
    return true;
}

// Has to run before CreateTitle and CreateBackBtn, which add their nodes to bgLayout. The layout
// takes its size from the picture, whose order of -1 keeps it beneath the title and the button.
void CMoreExcitingLayer::CreateBgLayout() {
    bgLayout = engine::Layout::create();
    if (auto* background = engine::Sprite::create("PublicRes/MoreExciting/Bg.jpg")) {
        background->setAnchorPoint(engine::Point(0.f, 0.f));
        bgLayout->addChild(background, -1);
        bgLayout->setContentSize(background->getContentSize());
    }
    addChild(bgLayout);
}

void CMoreExcitingLayer::CreateTitle() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    if (auto* title = engine::Sprite::create("PublicRes/MoreExciting/Title.png")) {
        // Eleven twelfths of the height: 1100 when the visible height is 1200. The back button
        // uses the same fraction, so the two stay level.
        title->setPosition(engine::Point(visible.width / 2.f, visible.height * 11.f / 12.f));
        bgLayout->addChild(title);
    }
}

void CMoreExcitingLayer::CreateBackBtn() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    if (auto* back = engine::Button::create("PublicRes/MoreExciting/Back.png")) {
        back->setPosition(engine::Point(90.f, visible.height * 11.f / 12.f));
        back->addTouchEventListener(
            [this](engine::Object* sender, engine::TouchEvent event) { touchEventBack(sender, event); });
        bgLayout->addChild(back);
    }
}

void CMoreExcitingLayer::CreateScrollView() {
    const float width = engine::Director::getInstance()->getVisibleSize().width;
    scrollView = engine::ScrollView::create();
    scrollView->setDirection(engine::ScrollView::Direction::Vertical);
    scrollView->setContentSize(engine::Size(width, kScrollHeight));
    scrollView->setPosition(engine::Point(0.f, 0.f));
    addChild(scrollView);
    // Five apps need 5 * 207 = 1035 points, less than the 1097.1 of the view, while six need 1242
    // and scroll. The height is read back below because it can therefore be larger than the one
    // set: five rows then start at 890.1 and end at 62.1, not at 828 and 0.
    scrollView->setInnerContainerSize(engine::Size(width, static_cast<float>(appList.size()) * kRowHeight));
    // The inner area is at least as high as the view; rows go from its top down.
    float y = scrollView->getInnerContainerSize().height - kRowHeight;
    for (const app_info* app : appList) {
        addRow(*app, y);
        y -= kRowHeight;
    }
}

void CMoreExcitingLayer::addRow(const app_info& app, float y) {
    const float width = engine::Director::getInstance()->getVisibleSize().width;
    const float h = kRowHeight;
    auto* row = engine::Layout::create();
    row->setContentSize(engine::Size(width, h));
    // onHttpResponse finds the row by this name, so both places must build it from AppName in the
    // same way.
    row->setName(field(app.AppName, sizeof app.AppName));
    row->setPosition(engine::Point(0.f, y));
    scrollView->addChild(row);

    if (auto* name = engine::Text::create(field(app.AppName, sizeof app.AppName), "", 35.f)) {
        name->setTextColour(engine::Colour4(0, 0, 0, 255));
        // Half the width is added so that the left edge stays at 210 whatever the length of the
        // name: one 100 points wide is centred at 260.
        name->setPosition(engine::Point(name->getContentSize().width / 2.f + 210.f, h * 4.f / 5.f));
        row->addChild(name);
    }
    if (auto* size = engine::Text::create(field(app.AppSize, sizeof app.AppSize), "", 28.f)) {
        size->setTextColour(engine::Colour4(132, 132, 132, 255));
        size->setPosition(engine::Point(540.f, h * 4.f / 5.f));
        row->addChild(size);
    }
    if (auto* download = engine::Button::create("PublicRes/MoreExciting/DownLoad.png")) {
        download->setPosition(engine::Point(640.f, h / 2.f));
        // The name carries the address that touchEventDownLoad opens, so the handler needs no link
        // back to the app.
        download->setName(field(app.AppUrl, sizeof app.AppUrl));
        download->addTouchEventListener(
            [this](engine::Object* sender, engine::TouchEvent event) { touchEventDownLoad(sender, event); });
        row->addChild(download);
    }
    if (auto* describe = engine::Label::createWithSystemFont(field(app.AppDescribe, sizeof app.AppDescribe),
                                                             "", 30.f, engine::Size(370.f, 90.f))) {
        // Lets text written without spaces, such as Chinese, wrap within the width of 370.
        describe->setLineBreakWithoutSpace(true);
        describe->setTextColour(engine::Colour4(82, 88, 87, 255));
        describe->setPosition(engine::Point(370.f, 90.f));
        row->addChild(describe);
    }
    if (auto* line = engine::Sprite::create("PublicRes/MoreExciting/Line.png")) {
        line->setPosition(engine::Point(width / 2.f, 5.f));
        row->addChild(line);
    }

    const CCommendApp* cached = FindCommendAppBy(app);
    // A stored icon is used only while its address is unchanged and its file name has the form
    // safeIconName builds, since that name comes from the database and becomes part of a path. If
    // no sprite can be made from the file, control falls through to the download below.
    if (cached != nullptr && std::strncmp(cached->PicUrl, app.PicUrl, sizeof app.PicUrl) == 0 &&
        isSafeIconName(cached->LocalPicName)) {
        if (auto* icon = engine::Sprite::create(writable(cached->LocalPicName))) {
            icon->setName(kIconName);
            icon->setPosition(engine::Point(icon->getContentSize().width / 2.f + 50.f, h / 2.f));
            scaleIcon(icon, 150.f);
            row->addChild(icon);
            return;
        }
    }
    // The empty sprite holds the place under kIconName, where onHttpResponse looks for it to set
    // the downloaded texture.
    auto* icon = engine::Sprite::create();
    icon->setName(kIconName);
    icon->setPosition(engine::Point(50.f, h / 2.f));
    row->addChild(icon);
    // The lambda's copy of the shared pointer stays readable after the layer is deleted, while
    // this does not, so the flag is tested before the member call.
    requestIcon(app, [this, alive = m_alive](engine::HttpClient* client, engine::HttpResponse* response) {
        if (*alive) {
            onHttpResponse(client, response);
        }
    });
}

void CMoreExcitingLayer::onHttpResponse(engine::HttpClient* /*client*/, engine::HttpResponse* response) {
    if (response == nullptr) {
        return;
    }
    const engine::HttpRequest* request = response->getHttpRequest();
    // The app travels with the request as user data; an answer without it cannot be matched to a
    // row and is dropped.
    const auto* app = request != nullptr ? static_cast<const app_info*>(request->getUserData()) : nullptr;
    if (app == nullptr) {
        return;
    }
    if (!request->getTag().empty()) {
        engine::logInfo("%s ", request->getTag().c_str());
    }
    if (!response->isSucceed()) {
        engine::logWarning("response failed");
        engine::logWarning("error buffer: %s", response->getErrorBuffer().c_str());
        return;
    }
    const std::string url = field(app->PicUrl, sizeof app->PicUrl);
    // The name comes out empty when the data is under 4 bytes, over 2 MiB or does not load as an
    // image, and then nothing is written.
    const std::string fileName = safeIconName(url, response->getResponseData());
    if (fileName.empty()) {
        engine::logWarning("icon %s is not a picture an icon can be", GetPicNameFromUrl(url).c_str());
        return;
    }
    if (!writeIcon(writable(fileName), response->getResponseData())) {
        return;
    }
    // The file is in place before the database names it, so a record never points to an icon still
    // being written. If recording fails, the icon is still shown now and a later visit requests it
    // again.
    UpdateDb(cachePath(), *app, fileName);
    // Children given to the scroll view sit in its inner container, so the search for the row
    // starts there. When the row is not found, the icon stays stored and only the display is
    // skipped.
    engine::Node* row =
        scrollView != nullptr
            ? scrollView->getInnerContainer()->getChildByName(field(app->AppName, sizeof app->AppName))
            : nullptr;
    auto* icon = row != nullptr ? dynamic_cast<engine::Sprite*>(row->getChildByName(kIconName)) : nullptr;
    // The new texture brings its own content size, so position and scale are worked out only after
    // it is set.
    if (icon != nullptr && icon->setTexture(writable(fileName))) {
        icon->setPositionX(icon->getContentSize().width / 2.f + 50.f);
        scaleIcon(icon, 140.f);
    }
}

void CMoreExcitingLayer::touchEventDownLoad(engine::Object* sender, engine::TouchEvent eventType) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    // Only the Ended event opens the address, so pressing, moving or a cancelled touch does
    // nothing.
    if (button != nullptr && eventType == engine::TouchEvent::Ended) {
        zelmora::common::openUrl(button->getName().c_str());
    }
}

void CMoreExcitingLayer::touchEventBack(engine::Object* /*sender*/, engine::TouchEvent eventType) {
    if (eventType == engine::TouchEvent::Ended) {
        HandleBack();
    }
}

// Both the back button and the back key end here; popping returns to the scene underneath.
void CMoreExcitingLayer::HandleBack() {
    engine::Director::getInstance()->popScene();
}

void CMoreExcitingLayer::onEnter() {
    engine::Layer::onEnter();
    RegisterListenOnKey();
}

void CMoreExcitingLayer::onExit() {
    UnRegisterListenOnKey();
    engine::Layer::onExit();
}

// The start scene beneath keeps its own back-key listener: it is not heard while this scene runs over it,
// and it works again when the player comes back.
void CMoreExcitingLayer::RegisterListenOnKey() {
    keyListener = engine::EventListenerKeyboard::create();
    keyListener->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
        onKeyReleased(key, event);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyListener, this);
}

void CMoreExcitingLayer::UnRegisterListenOnKey() {
    // The pointer is cleared after removal, so a second call does nothing.
    if (keyListener != nullptr) {
        getEventDispatcher()->removeEventListener(keyListener);
        keyListener = nullptr;
    }
}

void CMoreExcitingLayer::onKeyReleased(engine::KeyCode key, engine::Event* /*event*/) {
    if (key == engine::KeyCode::Back || key == engine::KeyCode::Backspace) {
        HandleBack();
    }
}
