/*
 * Hands a parsed command to the run function in its table row.
 */
#include "RankCtlRun.h"

#include "RankCtlVerbs.h"

namespace rankctl {

int runInvocation(const Invocation& invocation, ICmdManager& commands, std::ostream& out) {
    return verbOf(invocation.command).run(invocation, commands, out);
}

} // namespace rankctl
