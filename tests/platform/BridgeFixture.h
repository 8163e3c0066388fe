// A fresh writable directory and settings store per test, the engine's log lines captured, the director
// reset, and no platform installed (each test installs its own).
#pragma once

#include "common/BridgePlatform.h"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Logger.hpp"
#include "engine/SettingsStore.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

class BridgeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/bridge-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        engine::FileUtils::getInstance().setWritablePath(m_dir);
        engine::SettingsStore::getInstance().setFilePath(m_dir + "/settings.json");
        engine::Director::getInstance()->reset();
        engine::Logger::setSink([this](engine::LogLevel, const std::string& line) {
            std::lock_guard lock(m_logMutex);
            m_log.push_back(line);
        });
        zelmora::common::setBridgePlatform(nullptr);
    }

    void TearDown() override {
        zelmora::common::setBridgePlatform(nullptr);
        engine::Logger::setSink({});
        engine::Director::getInstance()->reset();
        engine::SettingsStore::getInstance().setFilePath("");
        engine::FileUtils::getInstance().setWritablePath("");
        std::filesystem::remove_all(m_dir);
    }

    bool logged(const std::string& line) {
        std::lock_guard lock(m_logMutex);
        return std::find(m_log.begin(), m_log.end(), line) != m_log.end();
    }

    std::vector<std::string> logLines() {
        std::lock_guard lock(m_logMutex);
        return m_log;
    }

    // Runs frames until the director has taken an end request (or `frames` have passed).
    bool directorEnds(int frames = 3) {
        engine::Director* director = engine::Director::getInstance();
        for (int i = 0; i < frames && !director->isEnded(); ++i) {
            director->mainLoop(1.f / 60.f);
        }
        return director->isEnded();
    }

    const std::string& dir() const { return m_dir; }

private:
    std::string m_dir;
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
};
