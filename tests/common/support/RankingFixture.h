#pragma once

// A ranking service on this process against the real glimmerdeep-rankd on an ephemeral loopback port,
// with the settings, the writable directory and the server's database in a temporary directory.

#include "common/CGameBaseInfo.h"
#include "common/CNetOper.h"
#include "netlib/CCmdManager.h"
#include "support/ServerProcess.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace front_testing {

inline constexpr int kGameId = 14;

class RankingFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // CGameBaseInfo::Start against the server.
    void startService();
    // The process ends and starts again: the service stops, the settings are read back from their file.
    void restartClient();
    // Waits (bounded) until the worker has performed everything queued.
    void waitIdle();
    // Registers and waits; the player's user id.
    int startRegistered();

    // The server goes away, or comes back on the port it had, with its database.
    void stopServer();
    void restartServer();

    // The device this process claims to be from now on.
    void useDevice(const std::string& devId);

    // Submits one best value for level 1 of a mode and waits.
    void submit(int mode, int value, char prop = '1', const char* tab = "score");
    // The player's value at the server for level 1 of the mode (0 when none), asked through the service.
    int serverValue(int mode, const char* tab = "score");
    // Rows of the cache's NetBestValue table (HurdleKey, Prop, BestValue), ordered by key.
    std::vector<std::vector<std::string>> cacheRows();
    // Runs one statement on the cache file, as a damaged or older cache would have it.
    void cacheExec(const std::string& sql);
    std::string cachePath() const { return m_clientDir + "/NetBestValue.db"; }

    // Another player, registered, named and ranked through a client of its own; its user id.
    int addOtherPlayer(const std::string& devId, const std::string& name, int mode, int value);

    // The settings as the next run of the game reads them from their file.
    int storedGameFlag();
    std::string storedName(); // "<none>" when there is none

    // What was logged since SetUp.
    std::vector<std::string> logLines();
    bool logged(const std::string& line);

    std::string m_dir;
    std::string m_clientDir;
    std::string m_serverDir;
    std::unique_ptr<rankd::testing::ServerProcess> m_server;
    unsigned short m_port = 0;

private:
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
};

} // namespace front_testing
