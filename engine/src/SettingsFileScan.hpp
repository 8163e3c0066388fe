#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

/// What a first look at a settings file's text found, before the store builds any value from it.
struct SettingsFileScan {
    /// "" when the text is one JSON object nested no deeper than allowed; else what is wrong with it.
    std::string damage;
    /// The plain values (text, number, true/false) directly in the top-level object that could be read
    /// before the damage, or all of them in a sound file. A number cut off by the end of the text is left
    /// out: its last digits may be missing.
    std::map<std::string, nlohmann::json> plainValues;
};

/// Scans `text` without building it: the scan keeps no more than a flag per open level, so a file nested
/// a hundred thousand levels deep costs no stack, and is reported as too deep past `maxDepth` levels
/// (the top-level object is level 1). Never throws.
SettingsFileScan scanSettingsText(const std::string& text, int maxDepth);

} // namespace engine
