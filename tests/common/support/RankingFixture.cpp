/*
 * Runs a real rank server and the ranking service of this process side by side in one temporary
 * directory, and gives tests the steps to drive both. Commands go through CGameBaseInfo to a
 * worker; a test waits until it is idle and then takes the answers from CNetOper. Settings file,
 * writable path, device id and log sink belong to the whole process, so SetUp points them at this
 * fixture and TearDown resets them. Results are also read from outside the service, from the
 * settings file and the cache database.
 */
#include "support/RankingFixture.h"

#include "common/DevId.h"
#include "engine/FileUtils.hpp"
#include "engine/Logger.hpp"
#include "engine/SettingsStore.hpp"
#include "netlib/TextField.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>

namespace front_testing {

void RankingFixture::SetUp() {
    char pattern[] = "/tmp/front-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    m_clientDir = m_dir + "/client";
    m_serverDir = m_dir + "/server";
    std::filesystem::create_directories(m_clientDir);
    std::filesystem::create_directories(m_serverDir);
    engine::FileUtils::getInstance().setWritablePath(m_clientDir);
    engine::SettingsStore::getInstance().setFilePath(m_clientDir + "/settings.json");
    // Shares its mutex with logLines, which copies the lines under the same lock.
    engine::Logger::setSink([this](engine::LogLevel, const std::string& line) {
        std::lock_guard lock(m_logMutex);
        m_log.push_back(line);
    });
    useDevice("device-A");
    m_server = std::make_unique<rankd::testing::ServerProcess>(m_serverDir);
    ASSERT_TRUE(m_server->start()) << m_server->log();
    m_port = m_server->port();
}

void RankingFixture::TearDown() {
    // The service stops first, while its server, settings and log sink still exist. The directory
    // goes last, when nothing is set to use it any more.
    CGameBaseInfo::Stop();
    m_server.reset();
    zelmora::common::setDevIdSource({});
    engine::Logger::setSink({});
    engine::SettingsStore::getInstance().setFilePath("");
    engine::FileUtils::getInstance().setWritablePath("");
    std::filesystem::remove_all(m_dir);
}

void RankingFixture::startService() {
    CGameBaseInfo::Start("127.0.0.1", m_port, kGameId);
}

// Does not wait for the new start to finish; a test that needs the id or name calls waitIdle next.
void RankingFixture::restartClient() {
    CGameBaseInfo::Stop();
    engine::SettingsStore::getInstance().reload();
    startService();
}

void RankingFixture::waitIdle() {
    ASSERT_TRUE(CNetOper::GetInstance()->WaitIdle(std::chrono::seconds(20)));
}

int RankingFixture::startRegistered() {
    startService();
    waitIdle();
    const int userId = CGameBaseInfo::GetGameBaseInfo().nUserID;
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and can't be used in
    // a function that returns one.
    EXPECT_GT(userId, 0);
    return userId;
}

void RankingFixture::stopServer() {
    ASSERT_EQ(m_server->stop(), 0);
}

void RankingFixture::restartServer() {
    // The same directory brings the old database back, and the fixed port keeps the address the
    // running service was started with.
    m_server = std::make_unique<rankd::testing::ServerProcess>(
        m_serverDir, std::vector<std::string>{"--listen", "127.0.0.1:" + std::to_string(m_port)});
    ASSERT_TRUE(m_server->start()) << m_server->log();
    ASSERT_EQ(m_server->port(), m_port);
}

void RankingFixture::useDevice(const std::string& devId) {
    // The id is captured by copy, since the function is called long after the argument is gone.
    zelmora::common::setDevIdSource([devId] { return devId; });
}

void RankingFixture::submit(int mode, int value, char prop, const char* tab) {
    _best_value entry{};
    entry.caterogyID = mode;
    entry.hurdleID = 1;
    entry.nValue = value;
    netlib::setText(entry.szTabName, tab);
    entry.cProp = prop;
    // The result is not checked: without an id yet the command returns -1 but is still queued
    // behind a registration, and waitIdle covers both.
    CGameBaseInfo::SendCmdForSetBestValue(&entry, 1);
    waitIdle();
}

int RankingFixture::serverValue(int mode, const char* tab) {
    _tab_name name{};
    name.caterogyID = mode;
    name.hurdleID = 1;
    netlib::setText(name.szTabName, tab);
    CGameBaseInfo::SendCmdForGetBestValue(&name, 1);
    waitIdle();
    // Takes the whole list, so an earlier answer that nobody took would make the count wrong. -1
    // means that no answer came, as opposed to 0 for no value.
    const std::vector<SPointSearchRankResult> results = CNetOper::GetInstance()->TakeBestValueList();
    EXPECT_EQ(results.size(), 1u);
    return results.empty() ? -1 : results[0].value1;
}

std::vector<std::vector<std::string>> RankingFixture::cacheRows() {
    std::vector<std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    // Read-only opening does not create a missing file, so a cache that was never written gives no
    // rows.
    if (sqlite3_open_v2(cachePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "select HurdleKey, Prop, BestValue from NetBestValue order by HurdleKey",
                               -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                std::vector<std::string> row;
                for (int i = 0; i < 3; ++i) {
                    // SQLite's text pointer is valid only until the next step, so it is copied at
                    // once. A NULL column becomes an empty string.
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                    row.emplace_back(text != nullptr ? text : "");
                }
                rows.push_back(row);
            }
        }
        sqlite3_finalize(statement);
    }
    // A failed open can still hand out a handle that must be closed. The statement is finalized
    // before this, as an open one would keep the database from closing.
    sqlite3_close(db);
    return rows;
}

void RankingFixture::cacheExec(const std::string& sql) {
    sqlite3* db = nullptr;
    // Unlike cacheRows, this creates the file when there is none.
    ASSERT_EQ(sqlite3_open(cachePath().c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error != nullptr ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Uses its own connection, so the service's queue and the player's identity stay untouched. The
// user is created first because the name and the score are sent with the new id and the device it
// was issued to.
int RankingFixture::addOtherPlayer(const std::string& devId, const std::string& name, int mode, int value) {
    CCmdManager client;
    EXPECT_TRUE(client.init("127.0.0.1", m_port));
    SUserCreateParam create;
    create.nGameID = kGameId;
    netlib::setText(create.szDevID, devId);
    const int userId = client.CreateUser(create);
    EXPECT_GT(userId, 0);

    SUserInfo info;
    info.nGameID = kGameId;
    netlib::setText(info.szDevID, devId);
    info.nUserID = userId;
    netlib::setText(info.szUserName, name);
    EXPECT_EQ(client.ModifyUserName(info), 0);

    SPointSetParam points;
    points.nGameID = kGameId;
    netlib::setText(points.szDevID, devId);
    points.nUserID = userId;
    SPointPerTab tab;
    tab.nValue = value;
    // The server's form of the key, with the game id in front and level 1: mode 1 gives
    // "14_1_1_score". The 14 has to match kGameId.
    netlib::setText(tab.szTabKey, "14_" + std::to_string(mode) + "_1_score");
    tab.cProp = '1';
    points.vecTabs.push_back(tab);
    std::vector<eErrCode> codes;
    EXPECT_EQ(client.SetMissionPoints(points, codes), 0);
    EXPECT_EQ(codes, std::vector<eErrCode>{ERR_SUCCESS});
    return userId;
}

int RankingFixture::storedGameFlag() {
    // A separate store reads the file afresh, so a value that exists only in the shared store's
    // memory is not seen.
    engine::SettingsStore stored(m_clientDir + "/settings.json");
    return stored.getIntegerForKey("GameFlag", 0);
}

std::string RankingFixture::storedName() {
    engine::SettingsStore stored(m_clientDir + "/settings.json");
    return stored.getStringForKey("GameUserName", "<none>");
}

std::vector<std::string> RankingFixture::logLines() {
    std::lock_guard lock(m_logMutex);
    return m_log;
}

// Finds the text anywhere within a line, so tests can leave out what surrounds it.
bool RankingFixture::logged(const std::string& line) {
    for (const std::string& text : logLines()) {
        if (text.find(line) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace front_testing
