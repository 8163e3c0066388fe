#pragma once

// The command line of a service, read by the project's one reader (base/CommandLine.h): "--help" or
// "-h", "--version", at most one operator command with its arguments, and settings layered by
// SettingLayers.

#include "base/CommandLine.h"
#include "srv/SettingLayers.h"
#include "srv/SharedSettings.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace srv {

// What a command line asks: serve, help or an operator command with its arguments, and the settings.
// Action is the service's enum of them, with Serve and Help among them.
template <typename Action, typename Config> struct ServiceCommand {
    Action action = Action::Serve;
    Config config;
    std::vector<std::string> args;
    bool version = false; // --version: print the version and do nothing else
};

template <typename Action> struct OperatorFlag {
    const char* flag;
    Action action;
    int argumentCount;
};

// command must be fresh. The settings every server has are applied by applySharedSetting;
// apply(name, value, config, error) gives each other setting its meaning, false with a message when it
// refuses. On --help or --version nothing else is read and no setting applied. oneOperatorOnly is
// the message for a second operator command.
template <typename Action, typename Config, size_t N, typename Apply>
bool parseCommandLine(int argc, const char* const* argv, SettingLayers& layers,
                      const OperatorFlag<Action> (&operators)[N], const char* oneOperatorOnly,
                      const Apply& apply, ServiceCommand<Action, Config>& command, std::string& error) {
    std::vector<base::OptionSpec> options = layers.optionSpecs();
    for (const OperatorFlag<Action>& op : operators)
        options.push_back({std::string_view(op.flag).substr(2), op.argumentCount, "", ""});
    const base::CommandLine line = base::readCommandLine({"", "", options}, argc, argv);
    switch (line.outcome) {
    case base::CommandLine::Outcome::Help:
        command.action = Action::Help;
        return true;
    case base::CommandLine::Outcome::Version:
        command.version = true;
        return true;
    case base::CommandLine::Outcome::Error:
        error = line.error;
        return false;
    case base::CommandLine::Outcome::Run:
        break;
    }
    for (const base::GivenOption& given : line.options) {
        const OperatorFlag<Action>* found = nullptr;
        for (const OperatorFlag<Action>& candidate : operators)
            if (given.name == std::string_view(candidate.flag).substr(2))
                found = &candidate;
        if (!found) {
            layers.takeFlag(given.name, given.values.empty() ? "yes" : given.values.front());
            continue;
        }
        if (command.action != Action::Serve) {
            error = oneOperatorOnly;
            return false;
        }
        command.action = found->action;
        command.args = given.values;
    }

    std::map<std::string, std::string> settings;
    if (!layers.collect(settings, error))
        return false;
    for (auto& [name, value] : settings) {
        SettingUse use = applySharedSetting(name, value, command.config, error);
        if (use == SettingUse::Refused ||
            (use == SettingUse::NotShared && !apply(name, value, command.config, error)))
            return false;
    }
    return true;
}

} // namespace srv
