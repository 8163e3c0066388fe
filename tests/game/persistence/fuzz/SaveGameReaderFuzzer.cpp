// libFuzzer target: any bytes as a mode's saved game. The reader must refuse what is damaged without a
// crash or undefined behaviour, and a game it accepts must come back on the board of a real play scene.
//   build/clang/tests/game/persistence/fuzz/savegame_reader_fuzzer -max_len=20000 -max_total_time=180
//
// The first byte picks the mode and whether the rest is cut or padded (with empty cells) to the exact size of
// that mode's file, so that inputs reach the checks of every record rather than stopping at the size.
#include "SimSession.h"
#include "engine/Logger.hpp"
#include "persistence/CounterLimits.h"
#include "persistence/SaveFileManager.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

struct Board {
    int mode;
    int rows;
    int cols;
    const char* file;
};
constexpr Board kBoards[] = {
    {1, 8, 8, "deadrockinfo.txt"}, {2, 10, 9, "exploreinfo.txt"}, {3, 8, 8, "againsttime.txt"}};

SimSession& session() {
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "savegame-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern;
    }();
    static SimSession* one = new SimSession(dir);
    return *one;
}

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Logger::setLevel(engine::LogLevel::None);
    session();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const Board& board = kBoards[data[0] % 3];
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 0x80) != 0)
        bytes.resize(29 + static_cast<std::size_t>(board.rows * board.cols) * sizeof(_jewel_info), '\0');
    SaveFileManager* saves = SaveFileManager::getInstance();
    const std::string path = saves->getFileSrc(board.mode);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    const bool offered = saves->isFileExist(board.mode);
    check(offered == (!bytes.empty() && bytes[0] == '1'));
    if (!saves->readGameFileFromFile(board.mode, board.rows, board.cols))
        return 0;
    const _score_gold_info score = saves->getStScoreGold();
    const _step_total_elimite counters = saves->getStStepTotalElimite();
    check(score.score >= 0 && score.score <= kMaxScore && score.gold >= 0 && score.gold <= kMaxGoldNum);
    check(counters.timeTotalElimit >= 0 && counters.timeTotalElimit <= kMaxElimitCount);
    // What the reader accepts, the game must be able to continue: a whole board, at rest.
    check(session().continueGame(board.mode));
    check(session().isStill());
    return 0;
}
