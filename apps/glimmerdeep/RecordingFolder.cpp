/*
 * Chooses the file a new automatic recording goes to and clears out old ones on the way. Nothing
 * is created or removed while the setting is off. The new file itself is not made here: the caller
 * opens the returned path.
 */
#include "RecordingFolder.h"

#include "engine/Logger.hpp"
#include "engine/SettingsStore.hpp"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

std::string automaticRecordingPath(const std::string& writableDir) {
    if (!engine::SettingsStore::getInstance().getBoolForKey(kRecordGamesKey, false)) {
        return {};
    }
    const fs::path folder = fs::path(writableDir) / "recordings";
    std::error_code failed;
    fs::create_directories(folder, failed);
    if (failed) {
        engine::logWarning("recording: cannot make %s (%s); this game is not recorded", folder.c_str(),
                           failed.message().c_str());
        return {};
    }
    // Named by the time they started, so that their names sort as they were made.
    std::vector<fs::path> recordings;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, failed)) {
        if (entry.is_regular_file() && entry.path().extension() == ".scn") {
            recordings.push_back(entry.path());
        }
    }
    std::sort(recordings.begin(), recordings.end());
    // One place is left for the new file. With 5 kept, room is 4: of 6 recordings i = 0 and 1 are
    // removed. Adding room to i, rather than subtracting it from size(), keeps the unsigned count
    // from wrapping when there are fewer than 4.
    const std::size_t room = kRecordingsKept - 1;
    for (std::size_t i = 0; i + room < recordings.size(); ++i) {
        fs::remove(recordings[i], failed);
    }
    char name[64];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(name, sizeof name, "game-%Y%m%d-%H%M%S.scn", &utc);
    return (folder / name).string();
}
