// What the icon server makes of request heads and targets: every way out of the icon folder refused.
#include "recommend/HttpRequest.h"

#include <gtest/gtest.h>

namespace recommendd {
namespace {

// Checks the icon server's text handling without opening a socket: turning a request target into a
// file name, finding the end of a request head, splitting its first line, and building the head of
// an answer. Most checks are tables of inputs with their expected results, and a scoped trace
// names the failing row. Refusals matter as much as successes, so the output values are checked
// after them too.
TEST(IconTargets, NameOnlyFilesDirectlyInTheFolder) {
    struct Case {
        const char* target;
        const char* name; // null: refused
    };
    // The accepted rows show the leading slash dropped, the query or fragment cut off and escapes
    // decoded. The refusals must hold for the decoded text: "/%2E%2E%2Fsecret" becomes
    // "../secret".
    const Case cases[] = {
        {"/sample-tide.png", "sample-tide.png"},
        {"/icon%20one.png", "icon one.png"},
        {"/a.png?v=3", "a.png"},
        {"/a.png#top", "a.png"},
        {"/%E9%9D%99.png", "\xE9\x9D\x99.png"},
        {"/..", nullptr},
        {"/../etc/passwd", nullptr},
        {"/%2e%2e/%2e%2e/etc/passwd", nullptr},
        {"/%2E%2E%2Fsecret", nullptr},
        {"/..%5csecret", nullptr},
        {"/sub/a.png", nullptr},
        {"/sub%2fa.png", nullptr},
        {"//etc/passwd", nullptr},
        {"/.hidden", nullptr},
        {"/a.png%00.txt", nullptr},
        {"/a%0d%0aSet-Cookie:x", nullptr},
        {"/bad%zzescape", nullptr},
        {"/cut%4", nullptr},
        {"/", nullptr},
        {"", nullptr},
        {"a.png", nullptr},
        {"http://127.0.0.1/a.png", nullptr},
        {"*", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // A refused target must leave the caller's string as it was, which this marker shows.
        std::string name = "untouched";
        bool ok = iconNameFromTarget(c.target, name);
        EXPECT_EQ(ok, c.name != nullptr);
        EXPECT_EQ(name, c.name ? c.name : "untouched");
    }
    std::string name;
    // The limit counts the name without its leading slash.
    EXPECT_TRUE(iconNameFromTarget("/" + std::string(255, 'a'), name)) << "255 bytes fit";
    EXPECT_FALSE(iconNameFromTarget("/" + std::string(256, 'a'), name));
}

TEST(IconRequests, HeadEndAndRequestLine) {
    // Zero means that the blank line ending the head has not arrived yet.
    EXPECT_EQ(httpHeadLength("GET / HTTP/1.1\r\nHost: x\r\n"), 0u);
    // 16 bytes of request line, 9 of Host and 2 of blank line make 27; the body is not counted.
    EXPECT_EQ(httpHeadLength("GET / HTTP/1.1\r\nHost: x\r\n\r\nbody"), 27u);
    EXPECT_EQ(httpHeadLength("GET / HTTP/1.1\nHost: x\n\n"), 24u);

    struct Case {
        const char* head;
        bool ok;
        const char* method;
        const char* target;
        const char* version;
    };
    // The three parts must be separated by exactly one space, with nothing before or after them.
    const Case cases[] = {
        {"GET /a.png HTTP/1.1\r\nHost: x\r\n\r\n", true, "GET", "/a.png", "HTTP/1.1"},
        {"HEAD /a HTTP/1.0\n\n", true, "HEAD", "/a", "HTTP/1.0"},
        {"GET /a.png\r\n\r\n", false, "", "", ""},
        {"GET  /a.png HTTP/1.1\r\n\r\n", false, "", "", ""},
        {" GET /a HTTP/1.1\r\n\r\n", false, "", "", ""},
        {"GET /a HTTP/1.1 extra\r\n\r\n", false, "", "", ""},
        {"GET /a \r\n\r\n", false, "", "", ""},
        {"\r\n\r\n", false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        // Made anew for each row, so the empty texts expected after a refusal cannot be left over
        // from another row.
        HttpRequestLine line;
        EXPECT_EQ(parseRequestLine(c.head, line), c.ok);
        EXPECT_EQ(line.method, c.method);
        EXPECT_EQ(line.target, c.target);
        EXPECT_EQ(line.version, c.version);
    }
}

TEST(IconRequests, AnswerHeadsAndTypes) {
    EXPECT_STREQ(contentTypeFor("a.PNG"), "image/png");
    EXPECT_STREQ(contentTypeFor("a.jpeg"), "image/jpeg");
    // Without a dot there is no extension, so the general type is given.
    EXPECT_STREQ(contentTypeFor("png"), "application/octet-stream");
    std::string head = responseHead(404, "text/plain", 10);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check.
    EXPECT_EQ(head.rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u);
    EXPECT_NE(head.find("Content-Length: 10\r\n"), std::string::npos);
    EXPECT_NE(head.find("Connection: close\r\n"), std::string::npos);
    EXPECT_EQ(head.substr(head.size() - 4), "\r\n\r\n");
    EXPECT_NE(responseHead(405, "text/plain", 0).find("Allow: GET, HEAD\r\n"), std::string::npos);
}

} // namespace
} // namespace recommendd
