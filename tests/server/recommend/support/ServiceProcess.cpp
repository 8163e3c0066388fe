/*
 * Builds the command line for the service and leaves running it to ChildProcess. The database,
 * port files and logs share one directory, so operator commands and later instances given that
 * directory work on the same data. start() has to succeed before the ports and settings() are of
 * use.
 */
#include "support/ServiceProcess.h"

namespace recommendd::testing {

ServiceProcess::ServiceProcess(std::string dir, std::vector<std::string> extraArgs)
    : m_dir(std::move(dir)), m_extraArgs(std::move(extraArgs)),
      m_process(RECOMMENDD_BINARY, m_dir + "/service.log") {}

bool ServiceProcess::start() {
    const std::string portFile = m_dir + "/port";
    const std::string httpPortFile = m_dir + "/http-port";
    std::vector<std::string> args = {
        "--listen",    "127.0.0.1:0", "--http-listen",    "127.0.0.1:0", "--db", m_dir + "/recommend.db",
        "--port-file", portFile,      "--http-port-file", httpPortFile};
    // The extra arguments come last, after the defaults.
    args.insert(args.end(), m_extraArgs.begin(), m_extraArgs.end());
    std::vector<unsigned short> ports;
    if (!m_process.start(args, {portFile, httpPortFile}, ports))
        return false;
    // ChildProcess returns the ports in the order of the files it was given: request port first,
    // then HTTP.
    m_port = ports[0];
    m_httpPort = ports[1];
    return true;
}

netlib::RecommendServerSettings ServiceProcess::settings() const {
    netlib::RecommendServerSettings settings;
    settings.host = "127.0.0.1";
    settings.port = m_port;
    return settings;
}

int ServiceProcess::runOperator(const std::vector<std::string>& args) const {
    std::vector<std::string> all = {"--db", m_dir + "/recommend.db"};
    all.insert(all.end(), args.begin(), args.end());
    return srv::testing::ChildProcess::runOnce(RECOMMENDD_BINARY, all, m_dir + "/operator.log");
}

} // namespace recommendd::testing
