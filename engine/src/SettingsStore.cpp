#include "engine/SettingsStore.hpp"

#include "SettingsFileScan.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Logger.hpp"
#include "engine/RegularFile.hpp"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

namespace engine {

namespace {
constexpr const char* DEFAULT_FILE_NAME = "settings.json";
}

SettingsStore& SettingsStore::getInstance() {
    static SettingsStore* store = new SettingsStore("");
    return *store;
}

SettingsStore::SettingsStore(std::string filePath) : m_filePath(std::move(filePath)) {}

void SettingsStore::setFilePath(const std::string& filePath) {
    std::lock_guard lock(m_mutex);
    m_filePath = filePath;
    m_values.clear();
    m_loaded = false;
}

void SettingsStore::reload() {
    std::lock_guard lock(m_mutex);
    m_values.clear();
    m_loaded = false;
}

namespace {
std::string effectivePath(const std::string& configured) {
    return configured.empty() ? FileUtils::getInstance().getWritablePath() + DEFAULT_FILE_NAME : configured;
}

// Settings are a few dozen short values; anything larger is not a file of ours.
constexpr std::size_t kMaxFileBytes = std::size_t(1) << 20;
// The store writes plain values only; others' nested values are kept, but never this deep.
constexpr int kMaxDepth = 64;

} // namespace

void SettingsStore::loadIfNeeded() {
    if (m_loaded)
        return;
    m_loaded = true;
    m_values.clear();
    const std::string path = effectivePath(m_filePath);
    const auto toValue = [](const nlohmann::json& value) -> Value {
        if (value.is_boolean())
            return value.get<bool>();
        if (value.is_number_integer())
            return value.get<long long>();
        if (value.is_number_float())
            return value.get<double>();
        if (value.is_string())
            return value.get<std::string>();
        return OtherJson{value.dump()}; // kept as it is for the next flush
    };
    const auto plain = [&](const SettingsFileScan& scan) {
        std::map<std::string, Value> values;
        for (const auto& [key, value] : scan.plainValues)
            values[key] = toValue(value);
        return values;
    };
    try {
        std::string text;
        const FileReadStatus status = readRegularFile(path, text, kMaxFileBytes);
        if (status == FileReadStatus::Missing)
            return; // first start: nothing stored yet
        if (status != FileReadStatus::Ok) {
            setAside(path, describeFileReadStatus(status, kMaxFileBytes), {});
            return;
        }
        SettingsFileScan scan = scanSettingsText(text, kMaxDepth);
        if (!scan.damage.empty()) {
            setAside(path, scan.damage, plain(scan));
            return;
        }
        const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
        if (!document.is_object()) {
            setAside(path, "not a JSON object", plain(scan));
            return;
        }
        for (const auto& [key, value] : document.items())
            m_values[key] = toValue(value);
    } catch (const std::exception& error) {
        m_values.clear();
        logError("SettingsStore: cannot read '%s' (%s); starting with no settings", path.c_str(),
                 error.what());
    }
}

// The damaged file is kept for a person to recover from: the next flush would otherwise overwrite it.
// What could still be read of it is kept and written at once, so that the values that identify the player
// online (the device id, the user number) survive even when the game is stopped before its next save.
void SettingsStore::setAside(const std::string& path, const std::string& why,
                             std::map<std::string, Value> readable) {
    const std::string aside = path + ".corrupt";
    std::error_code error;
    std::filesystem::remove(aside, error); // an older copy; a folder is removed only when empty
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        logError("SettingsStore: '%s' is not a settings file (%s) and cannot be moved aside (%s); starting "
                 "with no settings",
                 path.c_str(), why.c_str(), std::strerror(errno));
        return;
    }
    logError("SettingsStore: '%s' is not a settings file (%s); moved it to '%s', keeping the %zu plain "
             "values it still holds",
             path.c_str(), why.c_str(), aside.c_str(), readable.size());
    if (readable.empty())
        return;
    m_values = std::move(readable);
    writeLocked();
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) {
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    auto it = m_values.find(key);
    if (it == m_values.end())
        return defaultValue;
    if (const auto* b = std::get_if<bool>(&it->second))
        return *b;
    if (const auto* i = std::get_if<long long>(&it->second))
        return *i != 0;
    if (const auto* d = std::get_if<double>(&it->second))
        return *d != 0.0;
    return defaultValue;
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) {
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    auto it = m_values.find(key);
    if (it == m_values.end())
        return defaultValue;
    if (const auto* i = std::get_if<long long>(&it->second))
        return static_cast<int>(*i);
    if (const auto* d = std::get_if<double>(&it->second))
        // A double beyond the int range cannot be converted at all (undefined behaviour): it saturates.
        return std::isfinite(*d) ? static_cast<int>(std::clamp(*d, double(INT_MIN), double(INT_MAX)))
                                 : defaultValue;
    if (const auto* b = std::get_if<bool>(&it->second))
        return *b ? 1 : 0;
    return defaultValue;
}

double SettingsStore::getDoubleForKey(const std::string& key, double defaultValue) {
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    auto it = m_values.find(key);
    if (it == m_values.end())
        return defaultValue;
    if (const auto* d = std::get_if<double>(&it->second))
        return *d;
    if (const auto* i = std::get_if<long long>(&it->second))
        return static_cast<double>(*i);
    if (const auto* b = std::get_if<bool>(&it->second))
        return *b ? 1.0 : 0.0;
    return defaultValue;
}

float SettingsStore::getFloatForKey(const std::string& key, float defaultValue) {
    // A double beyond the float range cannot be converted at all (undefined behaviour): it saturates.
    const double value = getDoubleForKey(key, defaultValue);
    return std::isfinite(value) ? static_cast<float>(std::clamp(value, double(-FLT_MAX), double(FLT_MAX)))
                                : defaultValue;
}

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    auto it = m_values.find(key);
    if (it == m_values.end())
        return defaultValue;
    if (const auto* s = std::get_if<std::string>(&it->second))
        return *s;
    return defaultValue;
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) {
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    m_values[key] = value;
}

void SettingsStore::setIntegerForKey(const std::string& key, int value) {
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    m_values[key] = static_cast<long long>(value);
}

void SettingsStore::setFloatForKey(const std::string& key, float value) {
    setDoubleForKey(key, static_cast<double>(value));
}

void SettingsStore::setDoubleForKey(const std::string& key, double value) {
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    m_values[key] = value;
}

void SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    m_values[key] = value;
}

void SettingsStore::deleteValueForKey(const std::string& key) {
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    m_values.erase(key);
}

bool SettingsStore::hasKey(const std::string& key) {
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    return m_values.count(key) != 0;
}

bool SettingsStore::flush() {
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    return writeLocked();
}

bool SettingsStore::writeLocked() {
    const std::string path = effectivePath(m_filePath);
    try {
        nlohmann::json document = nlohmann::json::object();
        for (const auto& entry : m_values) {
            const std::string& key = entry.first; // a plain name: lambdas cannot capture structured bindings
            std::visit(
                [&](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, double>) {
                        // JSON has no NaN or infinity; store them as 0 rather than writing an unreadable
                        // file.
                        document[key] = std::isfinite(v) ? v : 0.0;
                    } else if constexpr (std::is_same_v<V, OtherJson>) {
                        document[key] = nlohmann::json::parse(v.text, nullptr, false);
                    } else {
                        document[key] = v;
                    }
                },
                entry.second);
        }
        // Invalid UTF-8 in a text value would make dump() throw; replace such bytes instead.
        const std::string text =
            document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        if (FileUtils::writeFileAtomically(path, text))
            return true;
        // The file helper has told the outage; the values stay here and the next flush that works writes
        // them all.
        logDebug("SettingsStore: '%s' is not written; the settings stay in memory", path.c_str());
    } catch (const std::exception& error) {
        logError("SettingsStore: cannot write '%s' (%s); the settings stay in memory", path.c_str(),
                 error.what());
    }
    return false;
}

} // namespace engine
