#include "persistence/FigureManager.h"

#include "common/Bridge.h"
#include "common/CGameBaseInfo.h"
#include "common/NetOperRecords.h"
#include "engine/Logger.hpp"
#include "persistence/CounterLimits.h"
#include "persistence/GlobalCounters.h"
#include "persistence/PropKinds.h"
#include "persistence/Sqlite3DB.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

namespace {

constexpr const char* kPropGoldTable = "prop_gold_table";

// The statement is stored as written in the database's schema, tabs included, so it is kept verbatim.
constexpr const char* kCreatePropGoldTable =
    "CREATE TABLE `prop_gold_table` (\t\t\t\t\t\t\t `nElimitOne`\tINTEGER,\t\t\t\t\t\t\t "
    "`nElimitRCol`\tINTEGER,"
    "\t\t\t\t\t\t\t `nElimitCross`\tINTEGER,\t\t\t\t\t\t\t `nElimitRerge`\tINTEGER,\t\t\t\t\t\t\t "
    "`nGoldNumber`\tINTEGER);";
constexpr const char* kPropGoldColumns = "nElimitOne, nElimitRCol, nElimitCross, nElimitRerge, nGoldNumber";
// What a first start gives: three of each prop and no gold. A run that cannot read the stored counts
// (no database, or one another program holds) plays with these too, so that a player without a database
// starts like a new one rather than with nothing.
constexpr int kFirstRunProps = 3;
constexpr int kFirstRunGold = 0;

// The values of the first start's row, "3,3,3,3,0", in the column order above.
std::string firstRunRow() {
    std::string row;
    for (int kind = 0; kind < kPropKindCount; ++kind) {
        row += std::to_string(kFirstRunProps) + ",";
    }
    return row + std::to_string(kFirstRunGold);
}

// Sets the column to n in the row that still holds `old` (the one row of the table). `old` is the value as
// stored, 64 bits wide, so that a row holding a value beyond the int range is found too.
bool storeOver(const char* column, int n, long long old) {
    const std::string sql =
        std::string("update prop_gold_table set ") + column + " = ? where " + column + " = ?";
    return Sqlite3DB::moidfyData(sql.c_str(), {Sqlite3DB::Value{n}, Sqlite3DB::Value{old}});
}

void sendToRankingService(_best_value& record) {
    CGameBaseInfo::SendCmdForSetBestValue(&record, 1);
}

} // namespace

FigureManager* FigureManager::getInstance() {
    if (m_figureManager == nullptr) {
        m_figureManager = new FigureManager();
        if (playServices().bestScores == nullptr) {
            playServices().bestScores = m_figureManager;
        }
    }
    return m_figureManager;
}

FigureManager::FigureManager() : m_sender(sendToRankingService) {}

void FigureManager::setBestValueSender(BestValueSender sender) {
    m_sender = sender ? std::move(sender) : BestValueSender(sendToRankingService);
}

int FigureManager::getGoldNumber() {
    return Sqlite3DB::getIntergerInfo("nGoldNumber", kPropGoldTable);
}

// The row is updated only where it still holds the value read just before, and not at all when that
// value could not be read: a failed read must never turn into a write over the real count. Nor is a counter
// written that could not be read when the counters were loaded: what the game holds for it started from
// nothing and is not the player's count.
void FigureManager::writeOver(const char* column, int n) {
    if (m_unknown.count(column) != 0) {
        // Without a database at all, opening it has said already that nothing of this run is kept.
        if (g_pDB != nullptr) {
            engine::logWarning(
                "FigureManager: %s was not read at start-up; its value of this run is not stored", column);
        }
        return;
    }
    const std::optional<long long> old = Sqlite3DB::readWideInteger(column, kPropGoldTable);
    if (!old.has_value() || *old == n) {
        return;
    }
    // A failed write is logged; the counter keeps its value in memory and the next save tries again.
    (void)storeOver(column, n, *old);
}

void FigureManager::setGoldNumber(int n) {
    writeOver("nGoldNumber", n);
}

int FigureManager::getPropNumber(int kind) {
    const PropKindInfo* info = propKindInfo(kind);
    if (info == nullptr) {
        engine::logError("FigureManager: no prop of kind %d", kind);
        return 0;
    }
    return Sqlite3DB::getIntergerInfo(info->column, kPropGoldTable);
}

void FigureManager::setPropNumber(int kind, int n) {
    const PropKindInfo* info = propKindInfo(kind);
    if (info == nullptr) {
        engine::logError("FigureManager: no prop of kind %d", kind);
        return;
    }
    writeOver(info->column, n);
}

int FigureManager::getPropPrice(int kind) {
    const PropKindInfo* info = propKindInfo(kind);
    if (info == nullptr) {
        engine::logError("FigureManager: no prop of kind %d", kind);
        return 0;
    }
    return info->price;
}

// Creating the table and inserting its row go in one transaction, so that a start cut short between the
// two cannot leave a table without the row every later update needs.
bool FigureManager::ensureOneRow(const std::string& createSql, const std::string& table,
                                 const std::string& columns, const std::string& values) {
    if (!Sqlite3DB::isPlainIdentifier(table) || !Sqlite3DB::moidfyData("BEGIN IMMEDIATE")) {
        return false;
    }
    bool ok = true;
    if (!Sqlite3DB::isTableExist(table)) {
        ok = Sqlite3DB::createTable(createSql.c_str(), table.c_str());
    }
    if (ok) {
        const std::string countSql = "select 1 from " + table;
        const int rows = Sqlite3DB::getDataCount(countSql.c_str());
        ok = rows >= 1 || (rows == 0 && Sqlite3DB::insertData(table, columns, values));
    }
    if (ok && Sqlite3DB::moidfyData("COMMIT")) {
        return true;
    }
    // The failure that brought us here is what the caller hears; a rollback that fails too is logged.
    (void)Sqlite3DB::moidfyData("ROLLBACK");
    return false;
}

bool FigureManager::initPropGoldTable() {
    return ensureOneRow(kCreatePropGoldTable, kPropGoldTable, kPropGoldColumns, firstRunRow());
}

// A damaged or edited database can hold a negative or absurd count, which would show as garbage and break
// the arithmetic on it. Such a value is brought within range, reported, and stored corrected at once, so
// that the next start finds a sound count instead of reporting it again.
int FigureManager::loadCounter(const char* column, int firstRun, int max) {
    const std::optional<long long> stored = Sqlite3DB::readWideInteger(column, kPropGoldTable);
    if (!stored.has_value()) {
        m_unknown.insert(column);
        engine::logError(
            "FigureManager: %s cannot be read; it counts as %d, as on a first start, this run and "
            "is not written back",
            column, firstRun);
        return firstRun;
    }
    m_unknown.erase(column);
    const int value = static_cast<int>(std::clamp<long long>(*stored, 0, max));
    if (value != *stored) {
        engine::logWarning("FigureManager: the stored %s is %lld, outside 0 to %d; counting and storing %d",
                           column, *stored, max, value);
        // A failed write is logged; the row then keeps its value and the report comes again next start.
        (void)storeOver(column, value, *stored);
    }
    return value;
}

void FigureManager::loadCounters() {
    if (g_pDB == nullptr) {
        // Opening the database has said why; one line here instead of one per counter.
        for (const PropKindInfo& kind : kPropKinds) {
            m_unknown.insert(kind.column);
        }
        m_unknown.insert("nGoldNumber");
        std::fill(std::begin(g_nPropNum), std::end(g_nPropNum), kFirstRunProps);
        g_nGoldNum = kFirstRunGold;
        engine::logInfo("FigureManager: no database; the counters start as on a first start and are not "
                        "stored this run");
        return;
    }
    for (int kind = 0; kind < kPropKindCount; ++kind) {
        g_nPropNum[kind] =
            loadCounter(kPropKinds[static_cast<std::size_t>(kind)].column, kFirstRunProps, kMaxPropNum);
    }
    g_nGoldNum = loadCounter("nGoldNumber", kFirstRunGold, kMaxGoldNum);
}

void FigureManager::saveCounters() {
    for (int kind = 0; kind < kPropKindCount; ++kind) {
        setPropNumber(kind, g_nPropNum[kind]);
    }
    setGoldNumber(g_nGoldNum);
}

void FigureManager::ensureTable(const std::string& table) {
    if (!Sqlite3DB::isPlainIdentifier(table)) {
        engine::logError("FigureManager: '%s' is not a best-score table name", table.c_str());
        return;
    }
    // A table that cannot be made is logged; its best then reads as 0 and a new best is not stored.
    (void)ensureOneRow("CREATE TABLE `" + table + "` (`maxScore` INTEGER )", table, "maxScore", "0");
}

void FigureManager::resendBestScores() {
    const std::pair<int, const char*> tables[] = {
        {1, "deadrock_table"}, {2, "explore_table"}, {3, "againsttime_table"}};
    for (const auto& [mode, table] : tables) {
        if (!Sqlite3DB::isTableExist(table)) {
            continue; // the mode was never played
        }
        if (const std::optional<int> best = Sqlite3DB::readInteger("maxScore", table); best.value_or(0) > 0) {
            writeHighScoreToServer(*best, mode, 1);
        }
    }
}

int FigureManager::getMaxScore(const std::string& table) {
    return Sqlite3DB::getIntergerInfo("maxScore", table);
}

bool FigureManager::isExceedMaxScore(const std::string& table, int maxScore, int caterogyID, int hurdleID) {
    const std::optional<int> stored = Sqlite3DB::readInteger("maxScore", table);
    if (!stored.has_value() || maxScore <= *stored) {
        return false;
    }
    const std::string sql = "update " + table + " set maxScore = ? where maxScore = ?";
    if (!Sqlite3DB::moidfyData(sql.c_str(), {Sqlite3DB::Value{maxScore}, Sqlite3DB::Value{*stored}}) ||
        Sqlite3DB::changedRows() == 0) {
        return false;
    }
    writeHighScoreToServer(maxScore, caterogyID, hurdleID);
    return true;
}

void FigureManager::writeHighScoreToServer(int maxScore, int caterogyID, int hurdleID) {
    _best_value record{};
    record.caterogyID = caterogyID;
    record.hurdleID = hurdleID;
    record.nValue = maxScore;
    std::strncpy(record.szTabName, "score", sizeof record.szTabName - 1);
    record.cProp = '1';
    m_sender(record);
}

std::string FigureManager::getDefaultShareText() {
    const bool chinese = zelmora::common::getSystemLanguage() == 1;
    return (chinese ? "我在玩《Glimmerdeep》宝石消除，快来挑战我的分数吧！"
                    : "I'm playing Glimmerdeep, a gem-matching puzzle. Come and beat my score!") +
           getDownloadLink(chinese);
}

std::string FigureManager::getDownloadLink(bool chinese) {
    // The store page is named by the package, so the link needs no host of its own.
    const char* package = zelmora::common::getAppPkgName();
    if (package == nullptr || *package == '\0') {
        return {};
    }
    return std::string(chinese ? " 下载：" : " Get it: ") + "market://details?id=" + package;
}

void FigureManager::startShareGame() {
    shareText(getDefaultShareText());
}

void FigureManager::shareText(const std::string& text) {
    if (!m_share) {
        engine::logWarning("FigureManager: sharing is not available (no share handler installed)");
        return;
    }
    m_share(text);
}
