#pragma once

// A redis-server of the test's own: on a free loopback port, its data in a folder of the test, with
// every write appended and synced to disk before Redis answers it (appendonly yes, appendfsync always),
// the persistence the ranking server's durability promise rests on. Stopped, killed and restarted on the
// same port and data as an operator would, so that tests can take it away under a load.

#include "support/ChildProcess.h"

#include <string>
#include <vector>

namespace srv::testing {

class RedisProcess {
public:
    // dir: the data folder (created when missing); its log goes there too. extraArgs: more of Redis'
    // settings, e.g. {"--requirepass", "..."}.
    explicit RedisProcess(std::string dir, std::vector<std::string> extraArgs = {});
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    // Starts it (on a new free port the first time, on the same port afterwards) and waits until it
    // answers PING. False when it did not come up.
    bool start();
    int stop() { return m_process.stop(SIGTERM); }
    // SIGKILL: gone at once, as in a crash; what it acknowledged is in its append-only file.
    void crash() { m_process.crash(); }
    // SIGSTOP and SIGCONT: a Redis that still holds its connections and port but answers nothing.
    void freeze() { m_process.signal(SIGSTOP); }
    void thaw() { m_process.signal(SIGCONT); }

    unsigned short port() const { return m_port; }
    // "redis://127.0.0.1:PORT/0", what the ranking server's --store takes.
    std::string url() const;
    std::string log() const { return m_process.log(); }

    // Sends one command (its words separated by spaces, none of them holding one) with redis-cli-like
    // simplicity and returns the reply as text: an integer or a bulk string as it is, nil as "(nil)", an
    // error as "ERR ...". Empty when Redis did not answer.
    std::string command(const std::string& words) const;

private:
    bool answers() const;

    std::string m_dir;
    std::vector<std::string> m_extraArgs;
    ChildProcess m_process;
    unsigned short m_port = 0;
};

} // namespace srv::testing
