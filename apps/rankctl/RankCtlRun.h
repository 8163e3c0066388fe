// Runs one parsed command against a command interface and prints its outcome.
#pragma once

#include "RankCtlCommand.h"
#include "netlib/ICmdManager.h"

#include <ostream>

namespace rankctl {

// Prints "code N" and then one line per returned value or row. Returns the result code.
int runInvocation(const Invocation& invocation, ICmdManager& commands, std::ostream& out);

} // namespace rankctl
