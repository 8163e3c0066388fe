/*
 * Wraps a CCmdManager set up for a server on the loopback address and turns commands into calls
 * with plain arguments. A test first calls create() and passes the Player it returns to the other
 * helpers, which copy its ids into the request head. Queries return the manager's code and fill an
 * out parameter; submissions return a list of codes.
 */
#pragma once

// The network library's client, pointed at a test server, with helpers that fill the records the way
// the game does.

#include "netlib/CCmdManager.h"
#include "netlib/TextField.h"

#include <memory>
#include <string>
#include <vector>

namespace rankd::testing {

inline constexpr int32_t kTestGame = 14;

struct Player {
    std::string deviceId;
    int32_t userId = 0;
};

class RankClient {
public:
    // The port is fixed here, so a server that was restarted on another port needs a new client.
    explicit RankClient(unsigned short port) {
        netlib::RankServerSettings settings;
        settings.host = "127.0.0.1";
        settings.port = port;
        m_manager = std::make_unique<CCmdManager>();
        m_manager->init(settings);
    }

    // Lets a test send a record it has filled itself, with fillHead() for the head.
    CCmdManager& manager() { return *m_manager; }

    // Takes any record with these three fields. Passing another game makes a head that differs
    // from the one the helpers send.
    template <typename Param>
    static void fillHead(Param& param, const Player& player, int32_t game = kTestGame) {
        param.nGameID = game;
        netlib::setText(param.szDevID, player.deviceId);
        param.nUserID = player.userId;
    }

    Player create(const std::string& deviceId) {
        SUserCreateParam param;
        param.nGameID = kTestGame;
        netlib::setText(param.szDevID, deviceId);
        // The id is whatever CreateUser returned, so callers must check it; the crash rounds take
        // only a value above 0 as success.
        return {deviceId, m_manager->CreateUser(param)};
    }

    int rename(const Player& player, const std::string& name) {
        SUserInfo param;
        fillHead(param, player);
        netlib::setText(param.szUserName, name);
        return m_manager->ModifyUserName(param);
    }

    // One code per tab, or the command's failure as a single element.
    std::vector<int> submit(const Player& player, int32_t value, char order = '1',
                            const char* key = "14_1_1_score") {
        SPointSetParam param;
        fillHead(param, player);
        SPointPerTab tab;
        tab.nValue = value;
        netlib::setText(tab.szTabKey, key);
        // '1' means that higher is better, as in submitAll(); the crash rounds rely on this
        // default for their rising values.
        tab.cProp = order;
        param.vecTabs.push_back(tab);
        std::vector<eErrCode> codes;
        int result = m_manager->SetMissionPoints(param, codes);
        // Only a nonzero result comes back this way, so {0} can only be the code of a tab.
        if (result != 0)
            return {result};
        return std::vector<int>(codes.begin(), codes.end());
    }

    // One request offering the value for each key (higher is better), in order; one code per key, or
    // the command's failure as a single element.
    std::vector<int> submitAll(const Player& player, const std::vector<std::string>& keys,
                               int32_t value = 100) {
        SPointSetParam param;
        fillHead(param, player);
        for (const std::string& key : keys) {
            SPointPerTab tab;
            tab.nValue = value;
            netlib::setText(tab.szTabKey, key);
            tab.cProp = '1';
            param.vecTabs.push_back(tab);
        }
        std::vector<eErrCode> codes;
        int result = m_manager->SetMissionPoints(param, codes);
        // With three keys a failed command still gives one element, so the size tells it from
        // three tab codes; with one key the size does not.
        if (result != 0)
            return {result};
        return std::vector<int>(codes.begin(), codes.end());
    }

    int top(const Player& player, int32_t from, int32_t to, std::vector<SPointSearchNtoMResult>& rows,
            const char* key = "14_1_1_score") {
        SPointSearchNtoMParam param;
        fillHead(param, player);
        // The bounds go out as given, unchecked, so a test can send bad ones too.
        param.nFrom = from;
        param.nTo = to;
        netlib::setText(param.szTabKey, key);
        return m_manager->SearchMultiPoints(param, rows);
    }

    int nearby(const Player& player, int32_t count, std::vector<SPointSearchNearByResult>& rows,
               const char* key = "14_1_1_score") {
        SPointSearchNearByParam param;
        fillHead(param, player);
        param.nCount = count;
        netlib::setText(param.szTabKey, key);
        return m_manager->SearchUserNearByPoints(param, rows);
    }

    int rankOnce(const Player& player, int32_t value, SRankResult& result, const char* key = "14_1_1_score") {
        SRankParam param;
        fillHead(param, player);
        param.nValue = value;
        netlib::setText(param.szTabKey, key);
        return m_manager->SearchRankOnce(param, result);
    }

    int userRank(const Player& player, std::vector<std::string> keys,
                 std::vector<SPointSearchRankResult>& results) {
        SPointSearchRankParam param;
        fillHead(param, player);
        // The keys were taken by value, so they can be moved into the request.
        param.vecTabKeys = std::move(keys);
        return m_manager->SearchUserRank(param, results);
    }

private:
    // Owned through a pointer, so a client can be moved but not copied.
    std::unique_ptr<CCmdManager> m_manager;
};

} // namespace rankd::testing
