// The more-games page, pushed over the start scene: a background with title and back button, and a
// vertical scroll of the apps the recommendation service lists (icon, name, size, description, download
// button). Icons are fetched over HTTP once and kept in the writable folder, recorded in "CommendApp.db"
// so that an icon is fetched again only when its address changes. Main thread.
#pragma once

#include "engine/KeyCode.hpp"
#include "engine/Layer.hpp"
#include "engine/Scene.hpp"
#include "engine/TouchEvent.hpp"
#include "netlib/RecommendRecords.h"

#include <list>
#include <memory>
#include <string>

namespace engine {
class Event;
class EventListenerKeyboard;
class HttpClient;
class HttpResponse;
class Layout;
class Object;
class ScrollView;
} // namespace engine

// One cached app: the fields of app_info and the file name of its stored icon in the writable folder.
struct CCommendApp {
    char AppName[256] = {};
    char AppSize[32] = {};
    char AppDescribe[256] = {};
    char PicUrl[256] = {};
    char AppUrl[256] = {};
    char LocalPicName[256] = {};
};

class CMoreExcitingScene : public engine::Scene {
public:
    static CMoreExcitingScene* create();
    bool init() override;

private:
    CMoreExcitingScene() = default;
};

class CMoreExcitingLayer : public engine::Layer {
public:
    static constexpr const char* kCacheTable = "RecommendApp";
    static constexpr float kRowHeight = 207.f;

    static CMoreExcitingLayer* create();
    ~CMoreExcitingLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // ---- virtual operations, after the engine layer's -----------------------------------------------------
    virtual engine::Layout* getBgLayout() { return bgLayout; }
    virtual void setBgLayout(engine::Layout* layout) { bgLayout = layout; }
    virtual engine::ScrollView* getScrollView() { return scrollView; }
    virtual void setScrollView(engine::ScrollView* view) { scrollView = view; }
    virtual engine::EventListenerKeyboard* getkeyListener() { return keyListener; }
    virtual void setkeyListener(engine::EventListenerKeyboard* listener) { keyListener = listener; }

    // The cache table into commendList; 0 also when it is empty, -1 when it cannot be read.
    int ReadRecommentFromDb(const std::string& dbPath, const std::string& table);
    // Records the app with its stored icon, replacing the row of the same name; -1 on failure.
    int UpdateDb(const std::string& dbPath, const app_info& app, const std::string& localPicName);
    // The cached record of the app's name, or null.
    const CCommendApp* FindCommendAppBy(const app_info& app) const;
    void CreateBgLayout();
    void CreateTitle();
    void CreateBackBtn();
    void CreateScrollView();
    void HandleBack();
    void touchEventBack(engine::Object* sender, engine::TouchEvent eventType);
    void touchEventDownLoad(engine::Object* sender, engine::TouchEvent eventType);
    // A downloaded icon: checked to be a picture, stored under a safe name, recorded and shown.
    void onHttpResponse(engine::HttpClient* client, engine::HttpResponse* response);
    void RegisterListenOnKey();
    void UnRegisterListenOnKey();
    void ReleaseCommendList();

    // The cache database: the writable folder followed by "CommendApp.db".
    static std::string cachePath();

private:
    CMoreExcitingLayer() = default;
    bool prepareCache();
    void addRow(const app_info& app, float y);

    engine::Layout* bgLayout = nullptr;       // a child
    engine::ScrollView* scrollView = nullptr; // a child
    std::list<app_info*> appList;             // owned
    std::list<CCommendApp*> commendList;      // owned
    engine::EventListenerKeyboard* keyListener = nullptr;
    // Answers that come after the page has gone find this false and do nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
