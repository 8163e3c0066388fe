#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::http {

// Limits of one transfer; every deployment may change them.
struct HttpSettings {
    long connectTimeoutMs = 10000;                            // to open the connection
    long totalTimeoutMs = 30000;                              // for the whole transfer, redirects included
    std::size_t maxBodyBytes = std::size_t{16} * 1024 * 1024; // a longer body fails the request
    long maxRedirects = 5;

    // The defaults, changed by GLIMMERDEEP_HTTP_CONNECT_TIMEOUT_MS, GLIMMERDEEP_HTTP_TIMEOUT_MS and
    // GLIMMERDEEP_HTTP_MAX_BODY_BYTES where set; a value that is not a positive whole number is logged and
    // ignored.
    static HttpSettings fromEnvironment();
};

// What one GET ended with. `succeeded` means the whole body of an answer with a status below 400 arrived;
// any other outcome (no connection, time-out, body too large, an HTTP error status) has an error text.
struct HttpResult {
    bool succeeded = false;
    long responseCode = 0; // 0 when no HTTP answer came
    std::vector<char> body;
    std::string error;
};

// DESIGN: one worker thread runs GET transfers with libcurl, one at a time in the order asked. `done` runs
// on the worker thread when the transfer ends; the caller forwards it to wherever it belongs. Only http and
// https addresses are fetched (also after redirects): addresses come from servers, and a "file:" or other
// scheme must not make the game read or send local data. Destruction aborts the running transfer, drops
// the queued ones without calling their `done`, and joins the thread.
class HttpWorker {
public:
    using Done = std::function<void(HttpResult)>;

    explicit HttpWorker(HttpSettings settings = {});
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    // Queues a GET of `url` under the settings in force now.
    void get(const std::string& url, Done done);
    HttpSettings getSettings() const;
    // Applies to requests queued from now on.
    void setSettings(const HttpSettings& settings);

private:
    struct Job {
        std::string url;
        HttpSettings settings;
        Done done;
    };

    void run();
    HttpResult transfer(const std::string& url, const HttpSettings& settings);

    mutable std::mutex m_mutex;
    HttpSettings m_settings; // guarded by m_mutex
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;           // guarded by m_mutex
    bool m_stopping = false;          // guarded by m_mutex
    std::atomic<bool> m_abort{false}; // read by the running transfer's progress check
    std::thread m_thread;
};

} // namespace engine::http
