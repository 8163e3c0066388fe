/*
 * Gathers settings from a config file, the environment and the command line into one map of
 * strings. The constructor takes the config path from the environment, takeFlag may replace it and
 * stores the other flags, and collect then reads the sources in order. Flags must therefore be
 * taken before collect is called. The free functions below turn the collected strings into values
 * and leave the error message to their caller.
 */
#include "srv/SettingLayers.h"

#include <algorithm>
#include <charconv>
#include <fstream>

namespace srv {

SettingLayers::SettingLayers(std::string prefix, std::span<const char* const> names,
                             EnvironmentLookup environment, std::span<const char* const> switches)
    : m_prefix(std::move(prefix)), m_names(names), m_switches(switches),
      m_environment(std::move(environment)) {
    if (const char* fromEnvironment = m_environment((m_prefix + "CONFIG").c_str()))
        m_configPath = fromEnvironment;
}

bool SettingLayers::known(std::string_view name) const {
    for (const char* known : m_names)
        if (name == known)
            return true;
    return false;
}

std::vector<base::OptionSpec> SettingLayers::optionSpecs() const {
    std::vector<base::OptionSpec> specs{{"config", 1, "PATH", "read settings from PATH first"}};
    for (const char* name : m_names) {
        bool isSwitch = std::find_if(m_switches.begin(), m_switches.end(), [name](const char* s) {
                            return std::string_view(s) == name;
                        }) != m_switches.end();
        specs.push_back({name, isSwitch ? 0 : 1, isSwitch ? "" : "VALUE", ""});
    }
    return specs;
}

// A flag given twice keeps its last value. The config path is kept apart, because it must be known
// before the file can be read.
void SettingLayers::takeFlag(const std::string& name, const std::string& value) {
    if (name == "config")
        m_configPath = value;
    else
        m_fromFlags[name] = value;
}

bool SettingLayers::readConfigFile(std::map<std::string, std::string>& settings, std::string& error) const {
    std::ifstream in(m_configPath);
    if (!in) {
        error = "cannot read config file " + m_configPath;
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string_view text = trim(line);
        // A '#' starts a comment only at the head of a line; further on it is part of the value.
        if (text.empty() || text.front() == '#')
            continue;
        size_t equals = text.find('=');
        // Splits at the first '=', so "db = /x=y" gives the name "db" and the value "/x=y". A line
        // without '=' gets an empty name here and is refused below.
        std::string name(trim(text.substr(0, equals == std::string_view::npos ? 0 : equals)));
        if (equals == std::string_view::npos || !known(name)) {
            error = m_configPath + ":" + std::to_string(number) +
                    ": expected one of the setting names, then '=' and a value";
            return false;
        }
        settings[name] = std::string(trim(text.substr(equals + 1)));
    }
    return true;
}

bool SettingLayers::collect(std::map<std::string, std::string>& settings, std::string& error) const {
    // Lowest precedence first, so that later sources overwrite earlier ones.
    settings.clear();
    if (!m_configPath.empty() && !readConfigFile(settings, error))
        return false;
    for (const char* name : m_names) {
        std::string variable = m_prefix;
        // The setting "idle-timeout-ms" is looked up as the prefix followed by IDLE_TIMEOUT_MS.
        // Only ASCII letters are changed, whatever the locale.
        for (const char* c = name; *c; ++c)
            variable += *c == '-' ? '_' : static_cast<char>(*c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c);
        // A variable that is set but empty still replaces the value from the file.
        if (const char* value = m_environment(variable.c_str()))
            settings[name] = value;
    }
    for (auto& [name, value] : m_fromFlags)
        settings[name] = value;
    return true;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // The '\r' is dropped so that config files with CRLF line ends read the same.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The words must match exactly, lower case included. On false, on keeps its old value.
bool parseSwitch(std::string_view text, bool& on) {
    for (std::string_view yes : {"yes", "true", "on", "1"})
        if (text == yes)
            return on = true;
    for (std::string_view no : {"no", "false", "off", "0"})
        if (text == no) {
            on = false;
            return true;
        }
    return false;
}

// The whole text must be a decimal number: an empty text, "12x", "+5" and " 5" are refused. Use
// value only after true, since a number out of range, or the 12 of "12x", has been stored by then.
bool parseInt(std::string_view text, long long low, long long high, long long& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// A relative XDG_DATA_HOME is passed over, as the XDG rules ask. With neither variable usable the
// result is empty, which the caller must handle.
std::string defaultDataPath(const EnvironmentLookup& environment, const std::string& file) {
    const char* data = environment("XDG_DATA_HOME");
    if (data && *data == '/')
        return std::string(data) + "/glimmerdeep/" + file;
    const char* home = environment("HOME");
    if (home && *home)
        return std::string(home) + "/.local/share/glimmerdeep/" + file;
    return {};
}

} // namespace srv
