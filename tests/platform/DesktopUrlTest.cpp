// Web addresses on the desktop reach the opener as one argument, never through a shell, and only http(s).
#include "platform/desktop/DesktopUrl.h"

#include "BridgeFixture.h"

#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace zelmora::platform;

// Gives each test an opener script that records its arguments in the fixture's folder, plus a
// reader for that record. A test must wait for the started child before it reads, because the
// script writes the file in its own process.
class DesktopUrlTest : public BridgeFixture {
protected:
    // An opener that writes each argument it got on a line of its own.
    std::string recordingOpener() {
        // The quoted "$@" keeps an argument with special characters whole, and printf '%s\n'
        // prints it unchanged. One argument therefore gives one line unless it holds a line break
        // itself.
        std::string path = dir() + "/opener.sh";
        std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << dir()
                            << "/opened.txt\"\n";
        // The stream above is a temporary and closes at the end of its statement, so the script is
        // complete here. It needs the execute bit to be started as a program.
        chmod(path.c_str(), 0700);
        return path;
    }

    // Returns an empty list when the opener never ran, since a stream that failed to open yields
    // no lines.
    std::vector<std::string> openedArguments() {
        std::vector<std::string> lines;
        std::ifstream file(dir() + "/opened.txt");
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

TEST(DesktopUrlCheckTest, OnlyHttpAndHttpsAddressesWithoutSpacesAreOpenable) {
    struct Case {
        const char* url;
        bool openable;
    };
    for (const Case& c : {Case{"https://example.org/app?id=1&x=2", true}, Case{"http://example.org", true},
                          Case{"HTTPS://EXAMPLE.ORG", true}, Case{"https://", false}, Case{"", false},
                          Case{"file:///etc/passwd", false}, Case{"market://details?id=x", false},
                          Case{"javascript:alert(1)", false}, Case{"-https://example.org", false},
                          Case{"https://example.org/a b", false}, Case{"https://example.org/\n--x", false},
                          Case{"https://example.org/\x7f", false}, Case{"ftp://example.org", false}}) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(isOpenableUrl(c.url), c.openable);
    }
}

TEST_F(DesktopUrlTest, TheAddressReachesTheOpenerAsOneLiteralArgument) {
    const std::string marker = dir() + "/pwned";
    // ${IFS} stands in for the space that the check would refuse. The address is thus accepted,
    // yet a shell that evaluated it would run touch and create the marker.
    const std::string url =
        "https://example.org/$(touch${IFS}" + marker + ");`touch${IFS}" + marker + "`|&'\"";
    const std::optional<pid_t> child = launchUrlOpener(recordingOpener(), url);
    ASSERT_TRUE(child.has_value());
    int status = 0;
    // Waiting makes sure the script has finished writing before its record is read, and it also
    // reaps the child.
    ASSERT_EQ(waitpid(*child, &status, 0), *child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(openedArguments(), std::vector<std::string>{url});
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(DesktopUrlTest, RefusedAddressesAndMissingOpenersStartNothing) {
    EXPECT_EQ(launchUrlOpener(recordingOpener(), "file:///etc/passwd"), std::nullopt);
    // The script's redirection creates this file even for an empty argument list, so its absence
    // shows that no opener ran.
    EXPECT_FALSE(std::filesystem::exists(dir() + "/opened.txt"));
    EXPECT_TRUE(logged("openUrl: refused \"file:///etc/passwd\": only http and https addresses are opened"));

    EXPECT_EQ(launchUrlOpener(dir() + "/no-such-opener", "https://example.org"), std::nullopt);
}
