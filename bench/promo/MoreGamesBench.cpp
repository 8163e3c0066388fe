// Run: build/<dir>/bench/promo/promo_bench
//
// BM_OpenMoreGames/<apps>/<warm>: from pushing the more-games page to its last icon shown, against the
// real recommendation service on loopback: the blocking app list, the cache read, the rows, and (cold) one
// HTTP download, check and store per icon, or (warm) every icon from the cache.
#include "SimSession.h"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Logger.hpp"
#include "engine/Scene.hpp"
#include "engine/http/CurlHttpClient.hpp"
#include "promo/CMoreExcitingScene.h"
#include "promo/IconName.h"
#include "promo/IconRequests.h"
#include "support/ServiceProcess.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string temporaryDirectory() {
    std::string dir = (fs::temp_directory_path() / "glimmerdeep-promo-bench-XXXXXX").string();
    // mkdtemp writes the unique suffix into the string's own buffer; an empty result tells the
    // caller that it failed.
    return mkdtemp(dir.data()) != nullptr ? dir : std::string();
}

// Makes the next opening cold again by removing the icon files and the app database from the
// client's folder; files of any other name stay.
void forgetIcons(const std::string& clientDir) {
    for (const auto& entry : fs::directory_iterator(clientDir)) {
        const std::string name = entry.path().filename().string();
        if (isSafeIconName(name) || name == "CommendApp.db") {
            fs::remove(entry.path());
        }
    }
}

void BM_OpenMoreGames(benchmark::State& state) {
    engine::Logger::setLevel(engine::LogLevel::Error);
    const std::string dir = temporaryDirectory();
    if (dir.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const auto apps = static_cast<int>(state.range(0));
    const bool warm = state.range(1) == 1;
    fs::create_directories(dir + "/client");
    fs::create_directories(dir + "/icons");
    {
        // The samples' own icons for 3 apps; for more, as many icon files of the operator's.
        std::vector<std::string> extra;
        // At 100 apps the service is pointed at a folder that is filled below, once it runs.
        if (apps > 3) {
            extra = {"--icon-dir", dir + "/icons"};
        }
        recommendd::testing::ServiceProcess service(dir + "/service", extra);
        fs::create_directories(dir + "/service");
        if (!service.start()) {
            state.SkipWithError("the recommendation service did not start");
            return;
        }
        if (apps > 3) {
            // The same picture is stored under every name, icon0.png to icon99.png for 100 apps,
            // so the icons are equal in size yet each has its own file and URL.
            std::ifstream picture(std::string(GLIMMERDEEP_RESOURCE_DIR) + "/startui/moregame.png",
                                  std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(picture)),
                                    std::istreambuf_iterator<char>());
            for (int i = 0; i < apps; ++i) {
                const std::string icon = "icon" + std::to_string(i) + ".png";
                std::ofstream(dir + "/icons/" + icon, std::ios::binary) << bytes;
                const std::string url = "http://127.0.0.1:" + std::to_string(service.httpPort()) + "/" + icon;
                if (service.runOperator({"--add-app", "App " + std::to_string(i), "1MB", "An app to try", url,
                                         "https://store.example/app"}) != 0) {
                    state.SkipWithError("the operator could not add an app");
                    return;
                }
            }
        }
        // Set before the page is first opened, so that the client can find this service; the 1
        // replaces a value already in the environment.
        setenv("GLIMMERDEEP_RECOMMEND_HOST", "127.0.0.1", 1);
        setenv("GLIMMERDEEP_RECOMMEND_PORT", std::to_string(service.port()).c_str(), 1);
        engine::FileUtils::getInstance().setResourceRoot(GLIMMERDEEP_RESOURCE_DIR);
        {
            SimSession session(dir + "/client");
            engine::Director* director = engine::Director::getInstance();
            director->setHttpClient(std::make_shared<engine::http::CurlHttpClient>());
            director->runWithScene(engine::Scene::create());
            session.stepFrames(1);
            // Pushes the page, steps one frame and then waits up to 30 seconds for the HTTP
            // requests; the callers take false to mean that icons are missing.
            const auto open = [&] {
                director->pushScene(CMoreExcitingScene::create());
                session.stepFrames(1);
                return session.waitHttp(std::chrono::seconds(30));
            };
            // A warm case opens the page once untimed to fill the cache. A cold case skips this,
            // so its first timed opening has to download.
            if (warm && !open()) {
                state.SkipWithError("the icons did not arrive");
            }
            for (auto _ : state) {
                // Closing the page and emptying the cache are kept off the clock. The pop and its
                // frame come first, so that the page is left before its files go.
                state.PauseTiming();
                director->popScene();
                session.stepFrames(1);
                if (!warm) {
                    forgetIcons(dir + "/client");
                }
                state.ResumeTiming();
                if (!open()) {
                    state.SkipWithError(("the icons did not arrive, " +
                                         std::to_string(iconRequestsInFlight()) + " still on their way")
                                            .c_str());
                    break;
                }
            }
            // The director is a singleton that outlives this call, so it lets go of the client
            // here.
            director->setHttpClient(nullptr);
        }
        // Cleared so that later cases do not inherit this service's port.
        unsetenv("GLIMMERDEEP_RECOMMEND_HOST");
        unsetenv("GLIMMERDEEP_RECOMMEND_PORT");
    }
    fs::remove_all(dir);
}

// Four cases of five openings: 3 and 100 apps, each cold and warm. Real time is used because much
// of the wait is for another process, which this one's CPU time leaves out.
BENCHMARK(BM_OpenMoreGames)
    ->ArgsProduct({{3, 100}, {0, 1}})
    ->ArgNames({"apps", "warm"})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
