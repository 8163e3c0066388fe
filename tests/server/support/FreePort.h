#pragma once

// A loopback port nobody listens on right now: bound, read and let go. Another process could take it in
// between; callers that must have it try again.

namespace srv::testing {

unsigned short freeLoopbackPort();

} // namespace srv::testing
