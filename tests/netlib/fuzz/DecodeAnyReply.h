// Feeds one byte string to every reply decoder of the command manager, as a reply to each command.
#pragma once

#include <cstddef>
#include <cstdint>

namespace netlib_test {

void decodeAnyReply(const std::uint8_t* data, std::size_t size);

} // namespace netlib_test
