// libFuzzer target: any bytes as the settings file. The store must never throw or crash, and whatever it
// makes of the file it must be able to write and read back to the same values.
//   build/clang/tests/engine/fuzz/settings_reader_fuzzer -max_total_time=180
#include "engine/Logger.hpp"
#include "engine/SettingsStore.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::string& settingsPath() {
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "settings-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern + "/settings.json";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Logger::setLevel(engine::LogLevel::None);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = settingsPath();
    std::filesystem::remove(path + ".corrupt");
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::SettingsStore store(path);
    const int flag = store.getIntegerForKey("GameFlag", -1);
    const std::string id = store.getStringForKey("DevId", "none");
    const double time = store.getDoubleForKey("fPlayTime1", -1.0);
    const bool music = store.getBoolForKey("bMusic", true);
    store.setIntegerForKey("written", 1);
    if (!store.flush())
        std::abort();
    engine::SettingsStore again(path);
    if (again.getIntegerForKey("GameFlag", -1) != flag || again.getStringForKey("DevId", "none") != id ||
        again.getBoolForKey("bMusic", true) != music || again.getIntegerForKey("written") != 1)
        std::abort();
    // JSON has no infinity: a number too large for a double is read as one and written as 0.
    if (std::isfinite(time) && again.getDoubleForKey("fPlayTime1", -1.0) != time)
        std::abort();
    return 0;
}
