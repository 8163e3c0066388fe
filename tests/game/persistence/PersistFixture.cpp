/*
 * Gives each test a temporary directory of its own, points the process-wide writable path,
 * settings store and log sink at the fixture, and undoes this afterwards. SetUp does not open the
 * database, so a test that needs it has to do so before it traces statements. The query helpers
 * read the file over a second, read-only connection, which lets a test compare what the game code
 * reports with what was really stored.
 */
#include "PersistFixture.h"

#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Logger.hpp"
#include "engine/SettingsStore.hpp"
#include "persistence/Sqlite3DB.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <sstream>

void PersistFixture::SetUp() {
    engine::Director::getInstance()->reset();
    // mkdtemp replaces the six X's in place, so the template has to be a writable string;
    // afterwards it holds the real directory name.
    std::string pattern = (std::filesystem::temp_directory_path() / "glimmerdeep-persist-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    engine::FileUtils::getInstance().setWritablePath(m_dir);
    engine::SettingsStore::getInstance().setFilePath(m_dir + "/settings.json");
    engine::Logger::setSink([this](engine::LogLevel, const std::string& line) { m_log.push_back(line); });
}

void PersistFixture::TearDown() {
    Sqlite3DB::closeDB();
    // The sink captures this fixture's address, so it has to go before the fixture does.
    engine::Logger::setSink({});
    engine::SettingsStore::getInstance().setFilePath("");
    engine::Director::getInstance()->reset();
    std::error_code ignored;
    // Owner rights come back first, because a directory without write permission cannot be
    // emptied. The error_code overloads keep a failed cleanup from throwing.
    std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(m_dir, ignored);
}

bool PersistFixture::restart() {
    Sqlite3DB::closeDB();
    return Sqlite3DB::initDB("glomzerDB");
}

bool PersistFixture::logged(const std::string& part) const {
    for (const std::string& line : m_log) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string PersistFixture::fileBytes(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void PersistFixture::traceStatements() {
    ASSERT_NE(g_pDB, nullptr);
    // A C callback cannot capture, so the list travels as the context pointer. The trace belongs
    // to this one connection: after restart() it has to be requested again.
    sqlite3_trace_v2(
        g_pDB, SQLITE_TRACE_STMT,
        [](unsigned, void* context, void* statement, void*) {
            auto* list = static_cast<std::vector<std::string>*>(context);
            list->emplace_back(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
            return 0;
        },
        &m_statements);
}

namespace {

// The first column of the first row, as text; "<none>" when the query gives nothing.
std::string queryFirst(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string value = "<none>";
    // Without the create flag a missing file makes the open fail instead of leaving an empty
    // database behind.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr) {
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        // The statement has to be finalized before the close, which otherwise reports the
        // connection as busy; finalizing null does nothing.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

} // namespace

long long PersistFixture::queryInteger(const std::string& path, const std::string& sql) {
    const std::string text = queryFirst(path, sql);
    // No row, a NULL value and a failed query all give -1, so a stored -1 cannot be told from
    // them.
    return text == "<none>" ? -1 : std::stoll(text);
}

std::string PersistFixture::queryText(const std::string& path, const std::string& sql) {
    return queryFirst(path, sql);
}
