/*
 * Fetches queued addresses one after another on a single thread: get stores a job with a copy of
 * the current settings, run takes it from the front, and transfer blocks in libcurl and turns the
 * outcome into an HttpResult. The mutex is not held during a transfer, so get and setSettings need
 * not wait for the network. While libcurl works it calls collectBody and checkAbort, which share a
 * TransferState with transfer and can end it early.
 */
#include "engine/http/HttpWorker.hpp"

#include "engine/Logger.hpp"

#include <cerrno>
#include <cstdlib>
#include <curl/curl.h>
#include <mutex>

namespace engine::http {

namespace {

std::once_flag g_curlInit;

struct TransferState {
    std::vector<char>* body = nullptr;
    std::size_t limit = 0;
    bool tooLarge = false;
    const std::atomic<bool>* abort = nullptr;
};

std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* state = static_cast<TransferState*>(user);
    const std::size_t bytes = size * count;
    // Tested before appending, so the body never grows past the limit: with a limit of 10 and 8
    // bytes held, 2 more fit, but 3 are refused whole.
    if (state->body->size() + bytes > state->limit) {
        // Returning less than given makes libcurl stop with a write error.
        state->tooLarge = true;
        return 0;
    }
    state->body->insert(state->body->end(), data, data + bytes);
    return bytes;
}

// A non-zero return makes libcurl abandon the transfer; it also calls this while no data arrives,
// so a stalled connection can be stopped too.
int checkAbort(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* state = static_cast<TransferState*>(user);
    return state->abort->load() ? 1 : 0;
}

// A positive whole number from the environment, or `fallback`.
long long positiveFromEnvironment(const char* name, long long fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // reject a good value.
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    // Rejects in turn overflow, text without digits, trailing characters as in "30s", and zero or
    // negative numbers.
    if (errno != 0 || end == text || *end != '\0' || value <= 0) {
        logWarning("http: %s=\"%s\" is not a positive whole number; using %lld", name, text, fallback);
        return fallback;
    }
    return value;
}

} // namespace

HttpSettings HttpSettings::fromEnvironment() {
    HttpSettings s;
    s.connectTimeoutMs =
        static_cast<long>(positiveFromEnvironment("GLIMMERDEEP_HTTP_CONNECT_TIMEOUT_MS", s.connectTimeoutMs));
    s.totalTimeoutMs =
        static_cast<long>(positiveFromEnvironment("GLIMMERDEEP_HTTP_TIMEOUT_MS", s.totalTimeoutMs));
    s.maxBodyBytes = static_cast<std::size_t>(
        positiveFromEnvironment("GLIMMERDEEP_HTTP_MAX_BODY_BYTES", static_cast<long long>(s.maxBodyBytes)));
    return s;
}

HttpWorker::HttpWorker(HttpSettings settings) : m_settings(settings) {
    // Once per process however many workers are made, and before the thread that uses libcurl
    // starts.
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_thread = std::thread([this] { run(); });
}

HttpWorker::~HttpWorker() {
    {
        // Set under the lock, so the worker cannot miss it between testing its wait condition and
        // going to sleep.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
    }
    // Ends a running transfer early; otherwise the join could last until its timeout.
    m_abort = true;
    m_wake.notify_all();
    m_thread.join();
}

void HttpWorker::get(const std::string& url, Done done) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back({url, m_settings, std::move(done)});
    }
    m_wake.notify_one();
}

HttpSettings HttpWorker::getSettings() const {
    std::lock_guard lock(m_mutex);
    return m_settings;
}

void HttpWorker::setSettings(const HttpSettings& settings) {
    std::lock_guard lock(m_mutex);
    m_settings = settings;
}

void HttpWorker::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping) {
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        HttpResult result = transfer(job.url, job.settings);
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) {
                return; // the owner is going away: nobody to tell
            }
        }
        // The lock is released by now, so done may call get on this worker without a deadlock.
        if (job.done) {
            job.done(std::move(result));
        }
    }
}

HttpResult HttpWorker::transfer(const std::string& url, const HttpSettings& settings) {
    HttpResult result;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        result.error = "cannot start a transfer";
        return result;
    }
    TransferState state{&result.body, settings.maxBodyBytes, false, &m_abort};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, settings.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, settings.totalTimeoutMs);
    // Keeps libcurl from using signals for timeouts, which would affect the whole process from
    // this thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    // Progress calls are off by default; without this line checkAbort would not run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkAbort);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    // Lets libcurl refuse an announced length that is too big before reading the body; collectBody
    // covers answers that announce none. A limit that turns negative in the cast is not passed on.
    if (static_cast<curl_off_t>(settings.maxBodyBytes) > 0) {
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBodyBytes));
    }
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.responseCode);
    curl_easy_cleanup(curl);

    // Comes first because a refusal by collectBody reaches here as a plain write error, whose text
    // would hide the cause.
    if (state.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.body.clear();
        result.error = "response body exceeds " + std::to_string(settings.maxBodyBytes) + " bytes";
    } else if (code != CURLE_OK) {
        result.body.clear();
        // libcurl may leave the buffer empty, so the code's general text stands in.
        result.error = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
    } else if (result.responseCode >= 400) {
        // The body is kept here, unlike in the branches above: a 404 gives succeeded false
        // together with the server's error page.
        result.error = "HTTP status " + std::to_string(result.responseCode);
    } else {
        result.succeeded = true;
    }
    return result;
}

} // namespace engine::http
