// Whole exchanges per second, a new connection per request as the game makes them, from 1 and from 8
// client threads: against the ranking server (event loop, decoding, ranking, a real SQLite file) and,
// measured in the same run as the ceiling, against a bare loop that accepts, reads one frame, writes a
// canned reply and closes. Each case of the server reports its share of the bare loop's best run
// (of_bare); the durable write, whose answers leave once their group's commit is on disk, is measured
// beside the same server committing and syncing each change by itself (of_one_by_one).
//
// The clients behave as many phones do, not as one machine hammering one address: each exchange connects
// from a loopback address of its own thread's range (127.T.x.y), changed every few hundred exchanges, so
// the connections left in TIME_WAIT never exhaust one address's ports, and a client waits for its answer
// in poll() instead of spinning, leaving the processor to the server. Run it on two cores with
// `taskset -c 0,1` to see the server where it has to share.
#include "netlib/Frame.h"
#include "netlib/ReplyCodec.h"
#include "netlib/RequestCodec.h"
#include "netlib/TextField.h"
#include "rankd/RankRequestHandler.h"
#include "rankd/RankService.h"
#include "rankd/SqliteStore.h"
#include "srv/Log.h"
#include "srv/Server.h"
#include "srv/Sockets.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace rankd;

constexpr uint32_t kKey = 0x6B3C29D1u;
constexpr const char* kTabKey = "14_1_1_score";
constexpr const char* kDevice = "bench-exchange-device";

// The ranking server on a free loopback port, with a small ranked table, serving from a thread.
// groupCommits: as the server process runs it; else every change is committed and synced by itself.
class RunningServer {
public:
    explicit RunningServer(bool groupCommits) {
        srv::Logger::setLevel(srv::LogLevel::Error);
        std::string pattern = (std::filesystem::temp_directory_path() / "rankd-bench-XXXXXX").string();
        m_dir = mkdtemp(pattern.data()) ? pattern : ".";
        m_store = SqliteStore::open(m_dir + "/rank.db");
        m_service = std::make_unique<RankService>(*m_store, std::vector<int32_t>{14});
        m_service->createUser(14, kDevice, m_userId);
        for (int i = 0; i < 1000; ++i) {
            int32_t other = 0;
            std::string device = "other-" + std::to_string(i);
            m_service->createUser(14, device, other);
            TabSubmission tab{i * 10, kTabKey, '1'};
            std::vector<int8_t> codes;
            m_service->setMissionPoints({14, device, other}, std::span<const TabSubmission>(&tab, 1), codes);
        }
        if (groupCommits)
            m_store->deferCommits();
        m_handler = std::make_unique<RankRequestHandler>(*m_service, kKey);
        srv::ServerLimits limits;
        m_server = std::make_unique<srv::Server>(limits, *m_handler);
        m_server->open("127.0.0.1", 0);
        m_thread = std::thread([this] { m_server->run(); });
    }
    ~RunningServer() {
        m_server->requestStop();
        m_thread.join();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    uint16_t port() const { return m_server->port(); }
    int32_t userId() const { return m_userId; }

private:
    std::string m_dir;
    std::unique_ptr<SqliteStore> m_store;
    std::unique_ptr<RankService> m_service;
    std::unique_ptr<RankRequestHandler> m_handler;
    std::unique_ptr<srv::Server> m_server;
    std::thread m_thread;
    int32_t m_userId = 0;
};

// The ceiling: one thread, blocking accept, read the length and the payload, write a fixed
// SearchRankOnce reply, close. No decoding, no ranking, no event loop.
class BareLoop {
public:
    BareLoop() {
        m_listener = srv::openListener("127.0.0.1", 0, m_port);
        SRankResult counts;
        std::vector<char> reply = netlib::encodeSearchRankOnceReply(counts);
        m_reply = netlib::sealFrame(reply.data(), reply.size(), kKey);
        m_thread = std::thread([this] { serve(); });
    }
    ~BareLoop() {
        m_stop = true;
        m_thread.join();
        close(m_listener);
    }
    uint16_t port() const { return m_port; }

private:
    void serve() {
        std::vector<uint8_t> payload;
        while (!m_stop) {
            pollfd ready{m_listener, POLLIN, 0};
            if (poll(&ready, 1, 50) <= 0)
                continue;
            int fd = accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            uint8_t prefix[4];
            if (readAll(fd, prefix, 4)) {
                payload.resize(static_cast<size_t>(netlib::decodeFramePrefix(prefix)));
                if (readAll(fd, payload.data(), payload.size()))
                    ::send(fd, m_reply.data(), m_reply.size(), MSG_NOSIGNAL);
            }
            close(fd);
        }
    }
    static bool readAll(int fd, uint8_t* out, size_t size) {
        // The listener is non-blocking, and so are the sockets it hands out: wait for each part.
        while (size > 0) {
            pollfd ready{fd, POLLIN, 0};
            if (poll(&ready, 1, 1000) <= 0)
                return false;
            ssize_t got = recv(fd, out, size, 0);
            if (got <= 0)
                return false;
            out += got;
            size -= static_cast<size_t>(got);
        }
        return true;
    }

    int m_listener = -1;
    uint16_t m_port = 0;
    std::vector<uint8_t> m_reply;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

RunningServer& rankServer() {
    static RunningServer server(true);
    return server;
}

RunningServer& oneByOneServer() {
    static RunningServer server(false);
    return server;
}

BareLoop& bareLoop() {
    static BareLoop loop;
    return loop;
}

// One client thread's exchanges: a fresh connection from its own source addresses, the whole request
// written, the whole answer read up to the server's close.
class ExchangeClient {
public:
    ExchangeClient(uint16_t port, int thread) : m_port(port), m_thread(thread) {}

    // True when a non-empty answer came back, framed as the server frames it.
    bool exchange(const std::vector<uint8_t>& request) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        const bool ok = connectFromNextAddress(fd) && sendAll(fd, request) && readAnswer(fd);
        close(fd);
        return ok;
    }

private:
    bool connectFromNextAddress(int fd) {
        // 127.T.x.y: T the thread (1 to 250), x.y moving on every 256 exchanges.
        const uint32_t slot = m_exchanges++ / 256 % 60000 + 1;
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl((127u << 24) | (static_cast<uint32_t>(m_thread % 250 + 1) << 16) | slot);
        const int one = 1;
        setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0)
            return false;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(m_port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    }
    static bool sendAll(int fd, const std::vector<uint8_t>& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    bool readAnswer(int fd) {
        m_answer.clear();
        uint8_t chunk[4096];
        for (;;) {
            pollfd ready{fd, POLLIN, 0};
            if (poll(&ready, 1, 5000) <= 0)
                return false;
            ssize_t got = recv(fd, chunk, sizeof chunk, 0);
            if (got < 0)
                return false;
            if (got == 0)
                break;
            m_answer.insert(m_answer.end(), chunk, chunk + got);
        }
        return m_answer.size() > netlib::kFramePrefixSize &&
               netlib::decodeFramePrefix(m_answer.data()) ==
                   static_cast<int32_t>(m_answer.size() - netlib::kFramePrefixSize);
    }

    uint16_t m_port;
    int m_thread;
    uint32_t m_exchanges = 0;
    std::vector<uint8_t> m_answer;
};

std::vector<uint8_t> sealed(const std::vector<char>& message) {
    return netlib::sealFrame(message.data(), message.size(), kKey);
}

// Exchanges per second of each case at each thread count as measured in this run, so that a later
// case can report its share of an earlier one: the best of the case's runs with the most iterations
// (the ones reported, not the short ones that find the count), which makes a share of a baseline its
// least flattering. Each thread adds its own rate once its loop is done; the first thread starts the
// sum afresh before the loop, which every thread enters together.
class RunRates {
public:
    void start(const benchmark::State& state, const std::string& name) {
        if (state.thread_index() == 0) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_running[key(name, state)] = {};
        }
    }
    void add(const benchmark::State& state, const std::string& name, double rate) {
        std::lock_guard<std::mutex> lock(m_mutex);
        Run& run = m_running[key(name, state)];
        run.sum += rate;
        if (++run.threads < state.threads())
            return;
        Best& best = m_best[key(name, state)];
        if (state.iterations() > best.iterations)
            best = {state.iterations(), run.sum};
        else if (state.iterations() == best.iterations)
            best.rate = std::max(best.rate, run.sum);
    }
    // 0 when that case was not measured at this thread count.
    double of(const benchmark::State& state, const std::string& name) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_best.find(key(name, state));
        return found == m_best.end() ? 0 : found->second.rate;
    }

private:
    struct Run {
        double sum = 0;
        int threads = 0;
    };
    struct Best {
        benchmark::IterationCount iterations = 0;
        double rate = 0;
    };
    static std::string key(const std::string& name, const benchmark::State& state) {
        return name + "/" + std::to_string(state.threads());
    }
    std::mutex m_mutex;
    std::map<std::string, Run> m_running;
    std::map<std::string, Best> m_best;
};

RunRates& runRates() {
    static RunRates rates;
    return rates;
}

// The exchanges of one case from this thread, its rate added to the case's, and its share of each
// baseline case measured before it (summed over the threads, as the counters are: the whole case's
// share).
template <typename Exchange>
void measure(benchmark::State& state, const std::string& name, std::initializer_list<const char*> baselines,
             Exchange exchange) {
    runRates().start(state, name);
    int64_t failures = 0;
    auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!exchange())
            ++failures;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    double rate = seconds > 0 ? static_cast<double>(state.iterations()) / seconds : 0;
    runRates().add(state, name, rate);
    state.SetItemsProcessed(state.iterations());
    state.counters["failures"] = static_cast<double>(failures);
    for (const char* baseline : baselines)
        if (double base = runRates().of(state, baseline); base > 0)
            state.counters[std::string("of_") + baseline] = rate / base;
}

void exchangeRankOnce(benchmark::State& state, const std::string& name,
                      std::initializer_list<const char*> baselines, uint16_t port, int32_t userId) {
    SRankParam param;
    param.nGameID = 14;
    netlib::setText(param.szDevID, kDevice);
    param.nUserID = userId;
    param.nValue = 5000;
    netlib::setText(param.szTabKey, kTabKey);
    const std::vector<uint8_t> request = sealed(netlib::encodeSearchRankOnceRequest(param));
    ExchangeClient client(port, state.thread_index());
    measure(state, name, baselines, [&] { return client.exchange(request); });
}

void BM_BareAcceptAndAnswer(benchmark::State& state) {
    exchangeRankOnce(state, "bare", {}, bareLoop().port(), 1);
}
BENCHMARK(BM_BareAcceptAndAnswer)->Threads(1)->Threads(8)->UseRealTime();

void BM_RankdSearchRankOnce(benchmark::State& state) {
    exchangeRankOnce(state, "read", {"bare"}, rankServer().port(), rankServer().userId());
}
BENCHMARK(BM_RankdSearchRankOnce)->Threads(1)->Threads(8)->UseRealTime();

// A durable change per exchange: every answer waits for the commit that holds it to reach the disk.
void setMissionPoints(benchmark::State& state, const std::string& name, RunningServer& server,
                      std::initializer_list<const char*> baselines, int addressRange) {
    SPointSetParam param;
    param.nGameID = 14;
    netlib::setText(param.szDevID, kDevice);
    param.nUserID = server.userId();
    param.vecTabs.resize(1);
    netlib::setText(param.vecTabs[0].szTabKey, kTabKey);
    param.vecTabs[0].cProp = '1';
    static std::atomic<int32_t> value{100000};
    ExchangeClient client(server.port(), state.thread_index() + addressRange);
    measure(state, name, baselines, [&] {
        param.vecTabs[0].nValue = ++value; // always an improvement, so always written
        return client.exchange(sealed(netlib::encodeSetMissionPointsRequest(param)));
    });
}

// The same server with every change committed and synced by itself before its answer.
void BM_RankdSetMissionPointsOneByOne(benchmark::State& state) {
    setMissionPoints(state, "one_by_one", oneByOneServer(), {"bare"}, 150);
}
BENCHMARK(BM_RankdSetMissionPointsOneByOne)->Threads(1)->Threads(8)->UseRealTime();

// As the server runs: the changes answered together share one commit and one sync.
void BM_RankdSetMissionPoints(benchmark::State& state) {
    setMissionPoints(state, "write", rankServer(), {"bare", "one_by_one"}, 100);
}
BENCHMARK(BM_RankdSetMissionPoints)->Threads(1)->Threads(8)->UseRealTime();

} // namespace
