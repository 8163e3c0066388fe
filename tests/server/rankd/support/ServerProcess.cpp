/*
 * Puts together the command lines for the server executable and leaves running it to ChildProcess.
 */
#include "support/ServerProcess.h"

namespace rankd::testing {

// m_dir is declared before m_process and so is set first; the log path must use it, since dir has
// been moved from.
ServerProcess::ServerProcess(std::string dir, std::vector<std::string> extraArgs)
    : m_dir(std::move(dir)), m_extraArgs(std::move(extraArgs)),
      m_process(RANKD_BINARY, m_dir + "/server.log") {}

bool ServerProcess::start() {
    std::string portFile = m_dir + "/port";
    // Port 0 lets the system pick a free port; the real one comes back through the port file.
    std::vector<std::string> args = {"--listen",     "127.0.0.1:0", "--db",
                                     databasePath(), "--port-file", portFile};
    args.insert(args.end(), m_extraArgs.begin(), m_extraArgs.end());
    std::vector<unsigned short> ports;
    if (!m_process.start(args, {portFile}, ports))
        return false;
    m_port = ports[0];
    return true;
}

int ServerProcess::runOnce(const std::string& dir, const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--db", dir + "/rank.db"};
    all.insert(all.end(), args.begin(), args.end());
    return srv::testing::ChildProcess::runOnce(RANKD_BINARY, all, dir + "/operator.log");
}

} // namespace rankd::testing
