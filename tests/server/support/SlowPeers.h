#pragma once

// A crowd of slow peers for the servers' attack tests and the soak benchmark: connections from many
// loopback addresses (127.10.x.y) that each send a request one byte at a time, a byte every
// dripIntervalMs, and connect again as soon as the server lets them go. One thread drives them all.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace srv::testing {

struct SlowPeerOptions {
    unsigned short port = 0;
    int peers = 100;
    int addresses = 10;        // peers are spread evenly over this many source addresses
    int dripIntervalMs = 200;  // one byte of the request per interval
    std::vector<uint8_t> drip; // the bytes they trickle, over and over; a request's start is apt
};

// The source address of peer group `index`, as text ("127.10.0.1" and on).
std::string slowPeerAddress(int index);

class SlowPeers {
public:
    explicit SlowPeers(SlowPeerOptions options);
    ~SlowPeers() { stop(); }
    SlowPeers(const SlowPeers&) = delete;
    SlowPeers& operator=(const SlowPeers&) = delete;

    void start();
    void stop();

    // Connections made so far, and how many of them the server has let go.
    long connects() const { return m_connects.load(); }
    long closedByServer() const { return m_closed.load(); }
    // Peers connected at this moment.
    int open() const { return m_open.load(); }
    // Rounds over every peer finished so far.
    long rounds() const { return m_rounds.load(); }

    // Holds the crowd between two of its rounds, once the one under way has ended: until resume() it
    // sends nothing, connects nothing and lets nothing go. For a test's own exchange, which a busy
    // machine may leave waiting between its connect and its request: the crowd must not push it out
    // as a slow peer then. Both from the same thread, and resumed before stop().
    void pause() { m_round.lock(); }
    void resume() { m_round.unlock(); }

private:
    struct Peer {
        int fd = -1;
        size_t sent = 0;
    };
    void run();
    void reconnect(Peer& peer, int index);

    SlowPeerOptions m_options;
    std::vector<Peer> m_peers;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_connects{0};
    std::atomic<long> m_closed{0};
    std::atomic<int> m_open{0};
    std::atomic<long> m_rounds{0};
    std::mutex m_round; // held for each round, and by pause()
};

} // namespace srv::testing
