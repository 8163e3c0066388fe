/*
 * Times the ranking client's wire code at three levels: encrypting a buffer, decoding an encoded
 * reply that carries rows, and one full ModifyUserName exchange over loopback TCP. The first two
 * run on data prepared before the timed loop. The exchange needs a peer, so a thread in this
 * process listens on a port the system picks, and that port reaches the command manager through
 * its settings before the first request goes out.
 */
#include "netlib/CCmdManager.h"
#include "netlib/Frame.h"
#include "netlib/ReplyCodec.h"
#include "netlib/SPEncrypt2_0.h"

#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void BM_SPEncrypt2_0(benchmark::State& state) {
    std::vector<unsigned char> data(static_cast<std::size_t>(state.range(0)), 0x5A);
    for (auto _ : state) {
        SPEncrypt2_0_Encrypt(data.data(), static_cast<int>(data.size()), 0x6B3C29D1u);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SPEncrypt2_0)->Arg(64)->Arg(4096)->Arg(1 << 20);

void BM_DecodeRows(benchmark::State& state) {
    std::vector<SPointSearchNtoMResult> rows(static_cast<std::size_t>(state.range(0)));
    const std::vector<char> message = netlib::encodeRowsReply(CMD_SEARCH_MULTI_POINTS, rows);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(message.data());
    for (auto _ : state) {
        // Starts empty on each pass, so the storage for the decoded rows is paid for every time;
        // the encoding above stays outside the loop.
        std::vector<SPointSearchNtoMResult> decoded;
        benchmark::DoNotOptimize(
            netlib::decodeRowsReply(bytes, message.size(), CMD_SEARCH_MULTI_POINTS, decoded));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DecodeRows)->Arg(7)->Arg(100);

// A bare answering loop on 127.0.0.1: reads one frame, answers one ModifyUserName code, closes.
class Answerer {
public:
    // Port 0 lets the system choose a free one, and getsockname reads it back. The thread starts
    // last, once the socket listens and the port is known.
    Answerer() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(m_fd, reinterpret_cast<sockaddr*>(&address), size);
        listen(m_fd, 64);
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~Answerer() {
        m_stop = true;
        // Joined before the close, since the loop still polls this socket; when idle it sees the
        // stop within about 20 ms.
        m_thread.join();
        close(m_fd);
    }
    std::uint16_t port() const { return m_port; }

private:
    void run() {
        const std::vector<std::uint8_t> reply = [] {
            const std::vector<char> message = netlib::encodeResultCodeReply(CMD_MODIFY_USER_NAME, 0);
            return netlib::sealFrame(message.data(), message.size(), 0x6B3C29D1u);
        }();
        std::vector<std::uint8_t> request(4096);
        while (!m_stop) {
            pollfd wait{m_fd, POLLIN, 0};
            if (poll(&wait, 1, 20) <= 0) {
                continue;
            }
            const int connection = accept(m_fd, nullptr, nullptr);
            if (connection < 0) {
                continue;
            }
            std::size_t got = 0;
            // Reads until 104 bytes are in, as TCP may split them: 60 and then 44, say. A closed
            // or failed connection ends the reading early and the reply is still sent, where
            // MSG_NOSIGNAL keeps a gone peer from raising SIGPIPE.
            while (got < 4 + 12 + 88) {
                const ssize_t count = recv(connection, request.data() + got, request.size() - got, 0);
                if (count <= 0) {
                    break;
                }
                got += static_cast<std::size_t>(count);
            }
            send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
            close(connection);
        }
    }

    int m_fd = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

void BM_ModifyUserNameExchange(benchmark::State& state) {
    // Declared first and so destroyed last: the peer outlives the manager that talks to it.
    Answerer answerer;
    netlib::RankServerSettings settings;
    settings.port = answerer.port();
    CCmdManager commands;
    commands.init(settings);
    SUserInfo info;
    for (auto _ : state) {
        if (commands.ModifyUserName(info) != 0) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
}
BENCHMARK(BM_ModifyUserNameExchange)->Unit(benchmark::kMicrosecond);

} // namespace
