#pragma once

// The layering of a service's settings. Every setting can come, in rising order of precedence, from its
// default, from a config file (lines "name = value", '#' comments), from the environment (the service's
// prefix followed by the name in capitals with '_' for '-') and from the command line ("--name VALUE"
// or "--name=VALUE"). The config file itself is named by the flag --config or by PREFIX + "CONFIG".
// Only the names the service lists are taken; what each value means is the service's business.

#include "base/CommandLine.h"

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace srv {

// Reads one environment variable; null when unset. Tests pass their own.
using EnvironmentLookup = std::function<const char*(const char* name)>;

class SettingLayers {
public:
    // prefix: e.g. "GLIMMERDEEP_RANKD_". names must outlive this object. switches: those of the names that
    // are given on the command line alone ("--reuse-port"), meaning "yes"; elsewhere they take a value
    // as the others do (see parseSwitch).
    SettingLayers(std::string prefix, std::span<const char* const> names, EnvironmentLookup environment,
                  std::span<const char* const> switches = {});

    // The command-line options of the settings: --config and one per name, each with one value but the
    // switches.
    std::vector<base::OptionSpec> optionSpecs() const;
    // Takes a setting given on the command line (one of optionSpecs()).
    void takeFlag(const std::string& name, const std::string& value);

    // Every setting given, by name, each from the source that takes precedence; false with a message
    // when the config file cannot be read or names what is no setting.
    bool collect(std::map<std::string, std::string>& settings, std::string& error) const;

private:
    bool known(std::string_view name) const;
    bool readConfigFile(std::map<std::string, std::string>& settings, std::string& error) const;

    std::string m_prefix;
    std::span<const char* const> m_names;
    std::span<const char* const> m_switches;
    EnvironmentLookup m_environment;
    std::string m_configPath;
    std::map<std::string, std::string> m_fromFlags;
};

// Text without the blanks (and a line's carriage return) around it.
std::string_view trim(std::string_view text);
// yes, true, on or 1; no, false, off or 0. False for any other text.
bool parseSwitch(std::string_view text, bool& on);
// A whole decimal number from low to high.
bool parseInt(std::string_view text, long long low, long long high, long long& value);

// $XDG_DATA_HOME/glimmerdeep/FILE, else $HOME/.local/share/glimmerdeep/FILE, else "": with neither set there
// is no sensible place (the working directory may be "/"), and the caller asks for one.
std::string defaultDataPath(const EnvironmentLookup& environment, const std::string& file);

} // namespace srv
