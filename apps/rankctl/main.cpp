// glimmerdeep-rankctl: runs one ranking command against a server, for operators and for checking a
// server by hand. Exits 0 when the command ran (whatever its result code), 2 on bad arguments; ping, the
// health check, exits 1 when the server or its store does not answer.
#include "RankCtlCommand.h"
#include "RankCtlRun.h"
#include "base/CommandLine.h"
#include "netlib/CCmdManager.h"

#include <iostream>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    rankctl::Invocation invocation;
    std::string error;
    if (!rankctl::parseInvocation(args, netlib::rankServerSettingsFromEnvironment(), invocation, error)) {
        std::cerr << "glimmerdeep-rankctl: " << error << '\n' << rankctl::usageText();
        return 2;
    }
    if (invocation.help) {
        std::cout << rankctl::usageText();
        return 0;
    }
    if (invocation.version) {
        std::cout << base::versionText("glimmerdeep-rankctl");
        return 0;
    }
    CCmdManager commands;
    if (!commands.init(invocation.server)) {
        std::cerr << "glimmerdeep-rankctl: no server host\n";
        return 2;
    }
    const int code = rankctl::runInvocation(invocation, commands, std::cout);
    return invocation.command == rankctl::Command::Ping && code != 0 ? 1 : 0;
}
