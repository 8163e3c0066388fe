// The more-games page against the real recommendation service and real HTTP servers: rows in answer
// order, icons downloaded once and served from the cache on the next visit, and icon addresses and
// answers from a hostile peer that write nothing outside the writable folder and never break the page.
#include "../../engine/http/LocalHttpServer.hpp"
#include "../frontend/ScreenPictures.h"
#include "Scenario.h"
#include "ScenarioRunner.h"
#include "SimSession.h"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Scene.hpp"
#include "engine/ScrollView.hpp"
#include "engine/Sprite.hpp"
#include "engine/http/CurlHttpClient.hpp"
#include "promo/CMoreExcitingScene.h"
#include "promo/IconName.h"
#include "promo/IconRequests.h"
#include "support/ServiceProcess.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace {

namespace fs = std::filesystem;

engine::Director* director() {
    return engine::Director::getInstance();
}

// The real client, counting what is sent through it: an icon answered within the frame that asked for
// it is no longer on its way by the time a test can look, but it was still asked for.
class CountingHttpClient : public engine::HttpClient {
public:
    // Counting comes before the hand-over, so a request that is answered inside send is counted as
    // well.
    void send(engine::HttpRequest* request) override {
        ++m_sent;
        m_client.send(request);
    }
    int sent() const { return m_sent; }

private:
    engine::http::CurlHttpClient m_client;
    int m_sent = 0;
};

// Each test gets its own temporary folder, with one part for the game's files and one for the
// service's, a service process of its own and a counting client installed in the director. Tests
// reach the page through open and read it through rows, clientFiles and iconFiles.
class MoreGamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X characters in place, so it needs a string
        // it can change.
        std::string pattern = (fs::temp_directory_path() / "glimmerdeep-moregames-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        fs::create_directories(m_dir + "/client");
        fs::create_directories(m_dir + "/service");
        m_oldRoot = engine::FileUtils::getInstance().getResourceRoot();
        engine::FileUtils::getInstance().setResourceRoot(GLIMMERDEEP_RESOURCE_DIR);
        m_session = std::make_unique<SimSession>(m_dir + "/client");
        m_service = std::make_unique<recommendd::testing::ServiceProcess>(m_dir + "/service");
        ASSERT_TRUE(m_service->start()) << m_service->log();
        // The port is known only once the service has started, so the variables are set after
        // that.
        setenv("GLIMMERDEEP_RECOMMEND_HOST", "127.0.0.1", 1);
        setenv("GLIMMERDEEP_RECOMMEND_PORT", std::to_string(m_service->port()).c_str(), 1);
        // The director and the fixture share the client, which lets open compare its count before
        // and after. Both must let go before it is destroyed.
        m_client = std::make_shared<CountingHttpClient>();
        director()->setHttpClient(m_client);
        // This empty scene stays at the bottom of the stack; open pushes the page onto it and pops
        // back to it.
        director()->runWithScene(engine::Scene::create());
        m_session->stepFrames(1);
    }
    void TearDown() override {
        // The director gives up the client first, so the reset below drops the last reference the
        // fixture knows of. The session and the service end before the folder they write in is
        // removed, and the error code keeps a failed removal from throwing.
        director()->setHttpClient(nullptr);
        m_client.reset();
        m_session.reset();
        m_service.reset();
        unsetenv("GLIMMERDEEP_RECOMMEND_HOST");
        unsetenv("GLIMMERDEEP_RECOMMEND_PORT");
        engine::FileUtils::getInstance().setResourceRoot(m_oldRoot);
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    // Opens the page and steps frames until no icon is on its way (at most 5 s of wall time).
    CMoreExcitingLayer* open() {
        // A page left from an earlier call is popped first, so calling open twice means two visits
        // and not two pages on the stack. Layer pointers from the earlier visit must not be used
        // afterwards.
        if (director()->getRunningScene()->getChildByName("CMoreExcitingLayer") != nullptr) {
            director()->popScene();
            m_session->stepFrames(1);
        }
        const int sentBefore = m_client->sent();
        director()->pushScene(CMoreExcitingScene::create());
        m_session->stepFrames(1);
        // The difference is taken before the waiting loop, so it covers what the page asked for
        // while it was made and in its first frame.
        m_requestedAtOpen = m_client->sent() - sentBefore;
        // The answers come over real sockets, so the limit is wall time and not a number of
        // frames. Frames are still stepped while waiting, to let the game take in what has
        // arrived.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (iconRequestsInFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
            m_session->stepFrames(1);
        }
        // Running out of time fails the test here, but the layer is still returned.
        EXPECT_EQ(iconRequestsInFlight(), 0);
        return dynamic_cast<CMoreExcitingLayer*>(
            director()->getRunningScene()->getChildByName("CMoreExcitingLayer"));
    }
    struct Row {
        std::string name;
        // Despite its name this is the drawn width, the scale times the picture's own width: a 70
        // unit picture at scale 2 gives 140. It is 0 for a row without an icon node.
        float iconScale;
        bool iconDrawn;
    };
    // A page without a scroll view gives no rows. The children are copied before sorting, so the
    // page's own order is not disturbed.
    static std::vector<Row> rows(CMoreExcitingLayer* layer) {
        std::vector<engine::Node*> nodes;
        if (layer->getScrollView() != nullptr) {
            nodes = layer->getScrollView()->getInnerContainer()->getChildren();
        }
        // The y axis points up, so sorting by falling y lists the rows from top to bottom.
        std::sort(nodes.begin(), nodes.end(),
                  [](engine::Node* a, engine::Node* b) { return a->getPositionY() > b->getPositionY(); });
        std::vector<Row> found;
        for (engine::Node* node : nodes) {
            auto* icon = dynamic_cast<engine::Sprite*>(node->getChildByName("Litimg"));
            found.push_back({node->getName(),
                             icon != nullptr ? icon->getScaleX() * icon->getContentSize().width : 0.f,
                             icon != nullptr && icon->getTexture() != nullptr});
        }
        return found;
    }
    // Paths are relative to the game's folder and include subfolders themselves. Directory
    // iteration has no fixed order, hence the sort.
    std::vector<std::string> clientFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(m_dir + "/client")) {
            names.push_back(fs::relative(entry.path(), m_dir + "/client").string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // The game's folder also holds files that are not icons; the name rule of the game itself
    // tells them apart.
    std::vector<std::string> iconFiles() const {
        std::vector<std::string> icons;
        for (const std::string& name : clientFiles()) {
            if (isSafeIconName(name)) {
                icons.push_back(name);
            }
        }
        return icons;
    }

    std::string m_oldRoot;
    std::string m_dir;
    // Number of requests sent by the latest open, 0 when each icon came from the cache.
    int m_requestedAtOpen = 0;
    std::shared_ptr<CountingHttpClient> m_client;
    std::unique_ptr<SimSession> m_session;
    std::unique_ptr<recommendd::testing::ServiceProcess> m_service;
};

TEST_F(MoreGamesTest, RowsComeInAnswerOrderAndIconsAreFetchedOnceThenServedFromTheCache) {
    std::vector<app_info> listed;
    // The list is fetched from the service directly, so the page is compared with the real answer
    // and not with names written into the test.
    ASSERT_TRUE(netlib::fetchAppList(m_service->settings(), "com.zelmora.glimmerdeep", "desktop", listed));
    ASSERT_EQ(listed.size(), 3u);
    CMoreExcitingLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(m_requestedAtOpen, 3);
    std::vector<Row> shown = rows(layer);
    ASSERT_EQ(shown.size(), 3u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(shown[i].name);
        EXPECT_EQ(shown[i].name, listed[i].AppName);
        EXPECT_TRUE(shown[i].iconDrawn);
        // The two ways an icon can arrive leave different widths, 140 after a download and 150
        // from the cache, so the width shows which way was taken.
        EXPECT_NEAR(shown[i].iconScale, 140.f, 0.01f); // downloaded just now
    }
    EXPECT_EQ(iconFiles().size(), 3u);

    // The first page is popped inside this call, which is why layer and shown are both assigned
    // again.
    layer = open(); // the next visit
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(m_requestedAtOpen, 0);
    shown = rows(layer);
    ASSERT_EQ(shown.size(), 3u);
    for (const Row& row : shown) {
        EXPECT_NEAR(row.iconScale, 150.f, 0.01f) << row.name; // from the cache, at once
    }
}

TEST_F(MoreGamesTest, HostileIconAddressesAndAnswersStayInsideTheWritableFolderAndLeaveThePageWorking) {
    LocalHttpServer peer;
    ASSERT_TRUE(peer.isRunning());
    // A picture from the game's own resources serves as the one good icon, so a failure to draw it
    // cannot be blamed on the file.
    std::ifstream picture(std::string(GLIMMERDEEP_RESOURCE_DIR) + "/PublicRes/MoreExciting/Line.png",
                          std::ios::binary);
    std::stringstream bytes;
    bytes << picture.rdbuf();
    peer.addFile("good.png", bytes.str());
    peer.addFile("notpic.png", "<html>not a picture</html>");
    // The first 8 bytes are the PNG signature, so the answer starts like a picture, but 3 << 20 =
    // 3145728 zero bytes follow and no image can be read from it.
    peer.addFile("huge.png", bytes.str().substr(0, 8) + std::string(3 << 20, '\0'));
    // Apart from the first, each address tries one way for the name or the content to go wrong:
    // steps upward, slashes written as %2F, a leading dot, an empty last part, text in place of a
    // picture, a very large body, and a name of 304 characters, beyond the 255 that common file
    // systems accept.
    const std::vector<std::pair<std::string, std::string>> apps = {
        {"Good", peer.url("/good.png")},
        {"Up and out", peer.url("/../../../../evil.png")},
        {"Encoded up", peer.url("/..%2F..%2Fevil2.png")},
        {"Hidden", peer.url("/.hidden")},
        {"Empty last part", peer.url("/")},
        {"Not a picture", peer.url("/notpic.png")},
        {"Huge", peer.url("/huge.png")},
        {"Long", peer.url("/" + std::string(300, 'x') + ".png")},
    };
    for (const auto& [name, url] : apps) {
        // The apps go in through the service's own operator command, so they reach the page by the
        // same path as real entries. Exit code 0 means the entry was accepted.
        ASSERT_EQ(m_service->runOperator({"--add-app", name, "1MB", "d", url, "https://store.example/a"}), 0);
    }
    CMoreExcitingLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    const std::vector<Row> shown = rows(layer);
    // A bad icon must not cost its row: all eight apps are listed, and the first one added comes
    // first.
    ASSERT_EQ(shown.size(), apps.size());
    EXPECT_EQ(shown[0].name, "Good");
    EXPECT_TRUE(shown[0].iconDrawn);
    // Only the good picture may be kept; a file left by any other answer with an acceptable icon
    // name would raise the count.
    EXPECT_EQ(iconFiles().size(), 1u);
    for (const std::string& file : clientFiles()) {
        // A path with a slash has to pass the icon name rule, while a name directly in the folder
        // is accepted as it is.
        EXPECT_TRUE(isSafeIconName(file) || file.find('/') == std::string::npos) << file;
        EXPECT_EQ(file.find("evil"), std::string::npos) << file;
    }
    // These are the folders one and two levels above the game's own, where the upward steps would
    // lead.
    EXPECT_FALSE(fs::exists(m_dir + "/evil.png"));
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "evil.png"));
}

TEST_F(MoreGamesTest, IconsTheClientDropsAreNoLongerOnTheirWay) {
    director()->pushScene(CMoreExcitingScene::create());
    // No frame has been stepped yet, so the three requests of the new page are still counted as on
    // their way.
    EXPECT_EQ(iconRequestsInFlight(), 3);
    director()->popScene();
    // Together with the reset below this releases the client while its requests are open. The
    // count has to fall to 0 without any answer, or later waits on it would run to their time
    // limit.
    director()->setHttpClient(nullptr); // its answers go with it
    m_client.reset();
    m_session->stepFrames(2);
    EXPECT_EQ(iconRequestsInFlight(), 0);
}

TEST_F(MoreGamesTest, AServiceThatIsDownShowsTheBackgroundTitleAndBackOnly) {
    // Stopping the service before the page is made lets the list request fail. The page must still
    // open, without a scroll view, and lead back.
    m_service->stop();
    CMoreExcitingLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getScrollView(), nullptr);
    ASSERT_NE(layer->getBgLayout(), nullptr);
    EXPECT_EQ(layer->getBgLayout()->getChildren().size(), 3u);
    // The scene change is checked after one more frame, once the director has carried it out.
    layer->HandleBack();
    m_session->stepFrames(1);
    EXPECT_EQ(director()->getRunningScene()->getChildByName("CMoreExcitingLayer"), nullptr);
}

// The runner walks there as a player does, in both languages: the start scene shows its more-games button
// because the service says so, a touch on it opens the page, wait-http lets the icons arrive; the page's
// pictures are then drawn as their files are.
TEST_F(MoreGamesTest, TheRunnerOpensThePageFromTheStartScenesButtonAndWaitsForTheIcons) {
    std::vector<app_info> listed;
    ASSERT_TRUE(netlib::fetchAppList(m_service->settings(), "com.zelmora.glimmerdeep", "desktop", listed));
    for (const char* language : {"zh", "en"}) {
        SCOPED_TRACE(language);
        // The old session is destroyed first on purpose. Assigning alone would build the new one
        // while the old one still existed on the same folder.
        m_session.reset();
        m_session = std::make_unique<SimSession>(m_dir + "/client"); // made with the service named
        m_session->useSystemFonts();
        const std::string picture = m_dir + "/more-games-" + language + ".png";
        // The script sets language and seed, starts the app, touches the button at 690, 30, waits
        // for the icons, prints the scene and its labels, and saves a picture. The parse is
        // checked before anything runs.
        const ScenarioParseResult parsed =
            parseScenario(std::string("language ") + language +
                          "\nseed 3\napp\ntouch 690 30\nwait-http\nprint\nprint "
                          "labels\nsnapshot " +
                          picture + "\n");
        ASSERT_TRUE(parsed.ok) << parsed.error;
        std::ostringstream out;
        ScenarioRunner runner(*m_session, out);
        ASSERT_EQ(runner.run(parsed.commands), ScenarioRunner::kOk) << out.str();
        const std::string printed = out.str();
        EXPECT_NE(printed.find("scene CMoreExcitingLayer"), std::string::npos) << printed;
        for (const app_info& app : listed) {
            EXPECT_NE(printed.find(app.AppName), std::string::npos) << app.AppName;
            EXPECT_NE(printed.find(app.AppSize), std::string::npos) << app.AppSize;
        }
        // Both languages use the same folder, so the second round finds the icons of the first and
        // the number of files must not grow.
        EXPECT_EQ(iconFiles().size(), listed.size());

        engine::Scene* scene = director()->getRunningScene();
        const auto frame = drawScene(scene);
        const PictureCheck check = checkPictures(*frame, scene, scene);
        // The lower bound keeps the next check from passing on too few points. That one allows one
        // wrong point in a hundred, in whole numbers: 2500 samples may hold 25.
        EXPECT_GT(check.sampled, 2000);
        EXPECT_LE(check.wrong * 100, check.sampled) << check.firstWrong;
        ASSERT_TRUE(fs::exists(picture));
        // The picture is copied out because TearDown removes the temporary folder. Overwriting is
        // allowed, since copy_file would otherwise throw when a picture from an earlier run is
        // there.
        fs::create_directories(GLIMMERDEEP_SCREENS_DIR);
        fs::copy_file(picture,
                      fs::path(GLIMMERDEEP_SCREENS_DIR) /
                          ("CMoreExcitingLayer_" + std::string(language) + ".png"),
                      fs::copy_options::overwrite_existing);
    }
}

} // namespace
