// The checks of glimmerdeep-rankctl's command arguments: integers, texts that must fit a protocol
// field, tabs and the user head. Each records what was wrong and returns false.
#pragma once

#include "RankCtlCommand.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rankctl {

class ArgReader {
public:
    ArgReader(Invocation& invocation, std::string& error) : m_out(invocation), m_error(error) {}

    Invocation& invocation() { return m_out; }

    bool integer(const std::string& text, const char* what, std::int32_t& value);
    // Text that must fit a fixed field of the protocol (1 to limit characters).
    bool text(const std::string& value, const char* what, std::size_t limit, std::string& out);
    // TABKEY=VALUE:PROP, PROP being 1 (higher is better) or 0; appended to the invocation's tabs.
    bool tab(const std::string& written);
    // A tab key, appended to the invocation's tab keys.
    bool tabKey(const std::string& key);
    // ARG0 ARG1 SERIAL
    bool gift(const std::vector<std::string>& a);
    // GAMEID DEVID [USERID]
    bool user(const std::vector<std::string>& a, bool withUserId);

    bool fail(const std::string& message);

private:
    Invocation& m_out;
    std::string& m_error;
};

} // namespace rankctl
