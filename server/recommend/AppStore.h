#pragma once

// The service's SQLite store: the recommended apps in list order and the switches that say, per app
// package name and optionally per version, whether recommendations are shown. The database runs in
// WAL mode so that the operator commands may change it while the server reads it; every statement
// binds its values, never pastes them.

#include "netlib/RecommendCodec.h"

#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace recommendd {

// The version part of a switch that holds for every version of a package.
inline constexpr const char* kAnyVersion = "*";

// A version as the switches key it: the float's exact value in text, so that "1.2" given by an operator
// and 1.2f sent by a client meet.
std::string versionKey(float version);

enum class SwitchState { Unset, Off, On };
enum class AddResult { Added, Updated, Failed };

class AppStore {
public:
    // Opens (creating when missing) the database file and its schema; null with a log line on failure.
    static std::unique_ptr<AppStore> open(const std::string& path);
    ~AppStore();
    AppStore(const AppStore&) = delete;
    AppStore& operator=(const AppStore&) = delete;

    // The switch for this exact version, else the package's switch for every version, else Unset.
    // False (logged) when the database fails.
    [[nodiscard]] bool lookupSwitch(const std::string& package, float version, SwitchState& state);
    // version is a versionKey or kAnyVersion.
    [[nodiscard]] bool setSwitch(const std::string& package, const std::string& version, bool on);

    // A new name goes to the end of the list; a known name keeps its place and takes the new fields.
    AddResult addApp(const netlib::RecommendedApp& app);
    // False when the database fails; removed tells whether the name was there.
    [[nodiscard]] bool removeApp(const std::string& name, bool& removed);
    [[nodiscard]] bool listApps(std::vector<netlib::RecommendedApp>& apps);

private:
    explicit AppStore(sqlite3* db) : m_db(db) {}
    bool fail(const char* what);

    sqlite3* m_db = nullptr;
};

} // namespace recommendd
