#pragma once

// What the icon server adds to the servers' little HTTP (srv/HttpHead.h): the one file name a target
// may name and its content type. Pure functions over text, so that every refusal can be tested without
// a socket.

#include "srv/HttpHead.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace recommendd {

using srv::httpHeadLength;
using srv::HttpRequestLine;
using srv::kMaxHttpHeadBytes;
using srv::parseRequestLine;
using srv::responseHead;

// The file name an origin-form target names: "/NAME", optionally with a query, percent escapes
// decoded. False for anything that could reach outside one folder or name a hidden file: no name, a
// '/' or '\' or NUL or control byte in it, a leading '.', a bad escape, more than 255 bytes.
bool iconNameFromTarget(std::string_view target, std::string& name);

// "image/png" and the like by the name's extension; "application/octet-stream" for others.
const char* contentTypeFor(std::string_view name);

} // namespace recommendd
