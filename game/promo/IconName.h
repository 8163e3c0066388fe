// Names of the more-games icons on the device. An icon's address comes from outside, so the stored file
// is never named by it: its name is a hash of the whole address with the extension of what the picture
// really is, which keeps every icon inside the writable folder whatever the address holds.
#pragma once

#include <string>
#include <vector>

// The part of the address after its last "/", at most 255 bytes; an address without "/" is taken whole.
std::string GetPicNameFromUrl(const std::string& url);
// "icon_<16 hex digits of the address's hash>" followed by ".png" or ".jpg" as the bytes are a PNG or a
// JPEG picture the engine can decode; empty when they are neither (or too large to be an icon).
std::string safeIconName(const std::string& url, const std::vector<char>& picture);
// True for a name safeIconName can give: a stored name read back from the cache is used only then.
bool isSafeIconName(const std::string& name);
