#pragma once

// The ranking protocol's command table: one named handler per command, as the request handler looks
// them up. A handler decodes its body with the network library's request decoders, asks the service,
// and encodes the reply; it returns false only when the body does not decode, and the request is then
// refused. A well-formed request with bad values is answered with a result code, never refused.

#include "netlib/MessageHeader.h"
#include "rankd/RankService.h"
#include "srv/RequestHandler.h"

#include <cstdint>
#include <vector>

namespace rankd {

using RankCommandHandler = bool (*)(RankService& service, int32_t command, netlib::ByteView body,
                                    std::vector<char>& reply, const srv::RequestOrigin& origin);
// The answer to a well-formed request when the store failed under it.
using RankFailureEncoder = std::vector<char> (*)(int32_t command, netlib::ByteView body);

struct RankCommand {
    int32_t id;
    const char* name; // as the metrics count it
    RankCommandHandler handle;
    RankFailureEncoder failed = nullptr; // none: the server-error result code
};

// The handler of one command, or nullptr when the protocol has no such command.
const RankCommand* findRankCommand(int32_t id);

// What the command answers when the store failed under the request: what a request whose change was
// lost with its group's commit is answered instead.
std::vector<char> storeFailureReply(const RankCommand& command, int32_t id, netlib::ByteView body);

} // namespace rankd
