#pragma once

#include "play/PlayServices.h"

#include <functional>
#include <set>
#include <string>

// NOLINTNEXTLINE(bugprone-reserved-identifier): the ranking record keeps its established name.
struct _best_value;

// Knows the tables and columns of the local database and turns reads and writes of the gold, the prop
// counts and the per-mode best scores into statements (through Sqlite3DB). It is also the play scene's
// best-score store: creating the singleton installs it there when no other store is installed. With no
// open database it behaves as no store at all: reads give 0, writes do nothing.
class FigureManager : public BestScoreStore {
public:
    // Created on first use, never destroyed.
    static FigureManager* getInstance();

    int getGoldNumber();
    // Writes n over the stored gold when it differs; nothing when the stored value cannot be read.
    void setGoldNumber(int n);
    // Kinds 0 to 3; 0 (logged) for any other.
    int getPropNumber(int kind);
    void setPropNumber(int kind, int n);
    // Price in gold; 0 (logged) for a kind outside 0 to 3.
    int getPropPrice(int kind);

    // Creates prop_gold_table on the first start, with its one row of three of each prop and no gold.
    // A table left without its row (a start cut short) gets that row again. True when the row exists.
    [[nodiscard]] bool initPropGoldTable();
    // g_nPropNum for kinds 0 to 3, then g_nGoldNum, from the database. A counter that cannot be read
    // (no database, or one another program holds) takes the first start's value (3 of a prop, 0 gold)
    // and is unknown: it is never written back until a later load reads it. A stored count outside its
    // range is brought within it and the corrected value stored at once.
    void loadCounters();
    // The reverse: every prop count, then the gold, written back (each only when it changed and known).
    void saveCounters();

    // The best-score table of a mode, with its one row (best 0) when new or left without it.
    void ensureTable(const std::string& table) override;
    int getMaxScore(const std::string& table) override;
    // When maxScore beats the stored best: stores it, reports it to the ranking service and returns true.
    // False when it does not beat it or could not be stored (then nothing is reported).
    bool isExceedMaxScore(const std::string& table, int maxScore, int caterogyID, int hurdleID) override;
    // Queues the best for the ranking server (value name "score", higher is better); not awaited.
    void writeHighScoreToServer(int maxScore, int caterogyID, int hurdleID);
    // Queues the stored best of every mode that has one. The ranking service sends only what its cache
    // says the server has not yet taken, so a best that could not be sent when it was made (no network)
    // reaches the server at a later start.
    void resendBestScores();

    // Where writeHighScoreToServer hands its record; by default the ranking service's send call. Tools
    // and tests replace it; an empty function restores the default.
    using BestValueSender = std::function<void(_best_value&)>;
    void setBestValueSender(BestValueSender sender);

    // The default share text in the system language (Chinese for language 1, English otherwise): the
    // game's name, an invitation to play and the link to its store page.
    static std::string getDefaultShareText();
    // " Get it: " (" 下载：" in Chinese) and the store link of the app's package; "" without a package.
    static std::string getDownloadLink(bool chinese);
    // Starts a share of the default text through the share handler.
    void startShareGame();
    // Starts a share of `text` through the share handler.
    void shareText(const std::string& text);
    // The start scene's share step (which may replace the text by an online one); until one is installed
    // startShareGame only logs that sharing is not available.
    using ShareHandler = std::function<void(const std::string& text)>;
    void setShareHandler(ShareHandler handler) { m_share = std::move(handler); }

    static inline FigureManager* m_figureManager = nullptr;

private:
    FigureManager();

    [[nodiscard]] bool ensureOneRow(const std::string& createSql, const std::string& table,
                                    const std::string& columns, const std::string& values);
    void writeOver(const char* column, int n);
    int loadCounter(const char* column, int firstRun, int max);

    BestValueSender m_sender;
    ShareHandler m_share;
    // Columns of prop_gold_table whose value could not be read by the last loadCounters.
    std::set<std::string> m_unknown;
};
