#pragma once

// The command line of a service: "--help" or "-h", at most one operator command with its arguments,
// and settings layered by SettingLayers.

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
};

template <typename Action> struct OperatorFlag {
    const char* flag;
    Action action;
    int argumentCount;
};

// command must be fresh. The settings every server has are applied by applySharedSetting;
// apply(name, value, config, error) gives each other setting its meaning, false with a message when it
// refuses. On --help nothing else is read and no setting applied. oneOperatorOnly is
// the message for a second operator command.
template <typename Action, typename Config, size_t N, typename Apply>
bool parseCommandLine(int argc, const char* const* argv, SettingLayers& layers,
                      const OperatorFlag<Action> (&operators)[N], const char* oneOperatorOnly,
                      const Apply& apply, ServiceCommand<Action, Config>& command, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            command.action = Action::Help;
            return true;
        }
        const OperatorFlag<Action>* found = nullptr;
        for (const OperatorFlag<Action>& candidate : operators)
            if (arg == candidate.flag)
                found = &candidate;
        if (!found) {
            if (!layers.takeFlag(argc, argv, i, error))
                return false;
            continue;
        }
        if (command.action != Action::Serve) {
            error = oneOperatorOnly;
            return false;
        }
        if (i + found->argumentCount >= argc) {
            error = std::string(arg) + " needs " + std::to_string(found->argumentCount) + " arguments";
            return false;
        }
        command.action = found->action;
        for (int k = 1; k <= found->argumentCount; ++k)
            command.args.emplace_back(argv[i + k]);
        i += found->argumentCount;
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
