#pragma once

#include <string>

// A real HTTP server for tests: `python3 -m http.server` serving a fresh temporary folder on 127.0.0.1 at an
// ephemeral port, stopped when the object dies.
class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool isRunning() const { return m_port != 0; }
    int getPort() const { return m_port; }
    std::string url(const std::string& path) const;
    // Writes a file the server then serves under "/" + name.
    void addFile(const std::string& name, const std::string& content) const;

private:
    std::string m_folder;
    int m_pid = -1;
    int m_output = -1; // the server's standard output
    int m_port = 0;
};

// A TCP port on 127.0.0.1 where nothing listens (connections are refused).
int closedPort();

// A socket that accepts connections into its backlog but never answers; closes when the object dies.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int getPort() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};
