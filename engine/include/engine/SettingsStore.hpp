#pragma once

#include <map>
#include <mutex>
#include <string>
#include <variant>

namespace engine {

/// The key/value settings store: typed values read with a default, written, and flushed to a JSON file.
/// Thread-safe (the ranking worker writes through it too).
///
/// The file is written to a temporary file beside it and renamed over it, so a crash never leaves a
/// broken file. A file that cannot be used (not JSON, not an object, nested past 64 levels, over 1 MiB,
/// or a folder, FIFO or device in its place) is moved aside to "<file>.corrupt" (replacing an older one)
/// and logged; the plain top-level values that can still be read from it are kept and written to a new
/// file at once, the rest starts empty. It never stops the game, its contents stay on disk for recovery,
/// and no exception leaves the store.
class SettingsStore {
public:
    /// The process's store, in the writable directory under "settings.json".
    static SettingsStore& getInstance();
    /// A store kept in `filePath` (read lazily on first access).
    explicit SettingsStore(std::string filePath);

    /// Reads a value; `defaultValue` when the key is absent. A value stored under another type is
    /// converted when it sensibly can (numbers between each other, bools and numbers), else the default
    /// is returned.
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = {});

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);
    bool hasKey(const std::string& key);

    /// Writes the values to the file. False when it cannot be written (logged once per outage, by the
    /// file helper); the values stay in memory and the next flush that works writes them.
    [[nodiscard]] bool flush();
    /// Forgets the values in memory; the next access reads the file again (tests simulate a restart).
    void reload();
    const std::string& getFilePath() const { return m_filePath; }
    /// Points the process's store at another file (and reloads). "" returns to the default location.
    void setFilePath(const std::string& filePath);

private:
    /// A value of a kind the store does not offer (a list, a nested object), kept as JSON text so that a
    /// flush writes it back unchanged.
    struct OtherJson {
        std::string text;
    };
    using Value = std::variant<bool, long long, double, std::string, OtherJson>;

    // These three with m_mutex held.
    void loadIfNeeded();
    void setAside(const std::string& path, const std::string& why, std::map<std::string, Value> readable);
    bool writeLocked();

    mutable std::mutex m_mutex;
    std::string m_filePath;
    std::map<std::string, Value> m_values;
    bool m_loaded = false;
};

} // namespace engine
