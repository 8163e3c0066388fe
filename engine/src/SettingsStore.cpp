#include "engine/SettingsStore.hpp"

#include "engine/FileUtils.hpp"
#include "engine/Logger.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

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
} // namespace

void SettingsStore::loadIfNeeded() {
    if (m_loaded)
        return;
    m_loaded = true;
    m_values.clear();
    const std::string path = effectivePath(m_filePath);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return; // first start: nothing stored yet
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        // Keep the damaged file for a person to recover from: the next flush would otherwise overwrite it.
        in.close();
        const std::string aside = path + ".corrupt";
        if (std::rename(path.c_str(), aside.c_str()) == 0)
            logError(
                "SettingsStore: '%s' is not a settings file (corrupt?); moved it to '%s', starting with no "
                "settings",
                path.c_str(), aside.c_str());
        else
            logError("SettingsStore: '%s' is not a settings file (corrupt?) and cannot be moved aside (%s); "
                     "starting with no settings",
                     path.c_str(), std::strerror(errno));
        return;
    }
    for (const auto& [key, value] : document.items()) {
        if (value.is_boolean())
            m_values[key] = value.get<bool>();
        else if (value.is_number_integer())
            m_values[key] = value.get<long long>();
        else if (value.is_number_float())
            m_values[key] = value.get<double>();
        else if (value.is_string())
            m_values[key] = value.get<std::string>();
        else
            m_values[key] = OtherJson{value.dump()}; // kept as it is for the next flush
    }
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
        return std::isfinite(*d) ? static_cast<int>(*d) : defaultValue;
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
    return static_cast<float>(getDoubleForKey(key, defaultValue));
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
    nlohmann::json document = nlohmann::json::object();
    for (const auto& entry : m_values) {
        const std::string& key = entry.first; // a plain name: lambdas cannot capture structured bindings here
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, double>) {
                    // JSON has no NaN or infinity; store them as 0 rather than writing an unreadable file.
                    document[key] = std::isfinite(v) ? v : 0.0;
                } else if constexpr (std::is_same_v<V, OtherJson>) {
                    document[key] = nlohmann::json::parse(v.text, nullptr, false);
                } else {
                    document[key] = v;
                }
            },
            entry.second);
    }
    const std::string path = effectivePath(m_filePath);
    // Invalid UTF-8 in a text value would make dump() throw; replace such bytes instead.
    const std::string text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!FileUtils::writeFileAtomically(path, text)) {
        logError("SettingsStore: cannot write '%s'; the settings stay in memory", path.c_str());
        return false;
    }
    return true;
}

} // namespace engine
