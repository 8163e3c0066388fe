// A peer for the transport and command tests: a thread that listens on 127.0.0.1 (a port of the
// system's choosing) and runs a script on every connection it accepts, one connection at a time.
// It speaks plain blocking POSIX sockets, independent of the library under test.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace netlib_test {

using Bytes = std::vector<std::uint8_t>;

class ScriptedPeer;

// What a script may do with one accepted connection.
class PeerConnection {
public:
    PeerConnection(int fd, ScriptedPeer& peer) : m_fd(fd), m_peer(peer) {}

    // Reads one whole request frame, deciphers it with the peer's key and records it. False when the
    // client closed or sent a short frame.
    bool readRequest(Bytes& message);
    // Writes bytes exactly as given.
    void writeRaw(const Bytes& bytes);
    void writeRaw(const std::vector<char>& bytes);
    // Writes message as one enciphered frame.
    void writeFrame(const std::vector<char>& message);
    // Stays silent until the client closes or the peer stops.
    void waitForClose();

private:
    int m_fd;
    ScriptedPeer& m_peer;
};

class ScriptedPeer {
public:
    using Script = std::function<void(PeerConnection&)>;

    ScriptedPeer(Script script, std::uint32_t key = 0x6B3C29D1u);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    std::uint16_t port() const { return m_port; }
    std::uint32_t key() const { return m_key; }
    int connections() const { return m_connections.load(); }
    // Deciphered requests received so far, in order.
    std::vector<Bytes> requests() const;

    bool stopping() const { return m_stop.load(); }
    void record(const Bytes& request);

private:
    void run();

    Script m_script;
    std::uint32_t m_key;
    int m_listenFd = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_mutex;
    std::vector<Bytes> m_requests;
    std::thread m_thread;
};

// Scripts for the usual peer behaviours.
ScriptedPeer::Script answerWith(std::vector<char> reply); // reads the request, answers, closes
ScriptedPeer::Script staySilent();                        // accepts and says nothing
ScriptedPeer::Script closeAtOnce();                       // accepts and closes

} // namespace netlib_test
