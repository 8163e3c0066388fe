// The one logger: levels, the sink, the two styles on standard error and whole lines under threads.
#include "base/Log.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using base::Logger;
using base::LogLevel;

// The logger's settings are static and outlive a test, so each test must leave the defaults behind
// for the next.
class LogTest : public ::testing::Test {
protected:
    void TearDown() override {
        // An empty sink sends lines to standard error again. It also drops a sink that holds a
        // reference to a finished test's local vector.
        Logger::setSink({});
        Logger::setLevel(LogLevel::Info);
        Logger::setStyle(base::LogStyle::Tagged);
    }
};

// Standard error goes to a file while `body` runs; what was written comes back.
template <typename Body> std::string captureStandardError(Body body) {
    // mkstemp writes the chosen name over the X's, so this must be a writable array; the same name
    // serves later to read and remove the file.
    char path[] = "/tmp/glimmerdeep-log-XXXXXX";
    const int file = mkstemp(path);
    EXPECT_GE(file, 0);
    // This duplicate is the only way back to the real standard error once dup2 has replaced the
    // descriptor.
    const int saved = dup(STDERR_FILENO);
    dup2(file, STDERR_FILENO);
    body();
    // Standard error is put back before the file is read, so body must have joined any threads
    // that log, or their late lines would be missing from the text.
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(file);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    unlink(path);
    return text.str();
}

TEST_F(LogTest, LinesBelowTheLevelAreDroppedAndTheRestReachTheSink) {
    std::vector<std::pair<LogLevel, std::string>> lines;
    Logger::setSink([&](LogLevel level, const std::string& line) { lines.emplace_back(level, line); });
    Logger::setLevel(LogLevel::Warning);
    base::logDebug("debug %d", 1);
    base::logInfo("info %d", 2);
    base::logWarning("warning %d", 3);
    base::logError("error %s", "four");
    // None lies above Error, so even errors are dropped.
    Logger::setLevel(LogLevel::None);
    base::logError("silenced");
    const std::vector<std::pair<LogLevel, std::string>> expected = {{LogLevel::Warning, "warning 3"},
                                                                    {LogLevel::Error, "error four"}};
    EXPECT_EQ(lines, expected);
}

TEST_F(LogTest, LevelNamesReadBackAndNothingElseParses) {
    for (LogLevel level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
        // Starting from None, which is not among the levels tried, exposes a parse that reports
        // success without storing anything.
        LogLevel parsed = LogLevel::None;
        EXPECT_TRUE(base::parseLogLevel(base::logLevelName(level), parsed)) << base::logLevelName(level);
        EXPECT_EQ(parsed, level);
    }
    // Names are matched exactly: case and a trailing space count, the warning level is written
    // "warn", and None has no name that reads back.
    for (const char* bad : {"", "Info", "warning", "none", "info "}) {
        LogLevel parsed = LogLevel::Info;
        EXPECT_FALSE(base::parseLogLevel(bad, parsed)) << bad;
    }
}

TEST_F(LogTest, EachStyleWritesOneWholeLine) {
    const std::string tagged = captureStandardError([] { base::logWarning("disk %s", "full"); });
    EXPECT_EQ(tagged, "[warn] disk full\n");

    Logger::setStyle(base::LogStyle::Stamped);
    const std::string stamped = captureStandardError([] { base::logInfo("listening on %d", 6600); });
    // regex_match must cover the whole text, so anything before the stamp or after the newline
    // fails too.
    EXPECT_TRUE(std::regex_match(
        stamped, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z info listening on 6600\n)")))
        << stamped;
}

TEST_F(LogTest, AnOverlongLineIsCutButKeepsItsEnd) {
    const std::string text =
        captureStandardError([] { base::logError("%s", std::string(5000, 'x').c_str()); });
    ASSERT_FALSE(text.empty());
    EXPECT_LT(text.size(), 1200u);
    EXPECT_EQ(text.rfind("[error] x", 0), 0u);
    EXPECT_EQ(text.back(), '\n');
    // The first newline is also the last character, so the cut message did not spill into a second
    // line.
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line";
}

TEST_F(LogTest, LinesOfSeveralThreadsNeverInterleave) {
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    const std::string text = captureStandardError([] {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t] {
                // Each thread repeats one letter of its own, so a mixed line shows itself by
                // holding two letters.
                const std::string body(100, static_cast<char>('a' + t));
                for (int i = 0; i < kLines; ++i)
                    base::logInfo("%s", body.c_str());
            });
        }
        for (std::thread& thread : threads)
            thread.join();
    });
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        // "[info] " is 7 characters and the body 100, which gives 107 once getline has removed the
        // newline.
        ASSERT_EQ(line.size(), 107u) << line;
        // Position 7 holds the first letter of the body; any different character after it came
        // from another thread.
        EXPECT_EQ(line.find_first_not_of(line[7], 7), std::string::npos) << line;
    }
    EXPECT_EQ(count, kThreads * kLines);
}

} // namespace
