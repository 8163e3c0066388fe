#pragma once

// A device id is what proves that a user id is yours, so the server keeps it the way one keeps a
// password: a random per-user salt and the SHA-256 of salt and id, never the id itself. A stolen
// database then lets nobody act for a player.

#include <string>
#include <string_view>

namespace rankd {

struct DeviceProof {
    std::string salt; // 16 random bytes
    std::string hash; // SHA-256 of salt followed by the device id, 32 bytes
};

// False (logged) only when the system cannot supply random bytes.
bool makeDeviceProof(std::string_view deviceId, DeviceProof& proof);

// Whether the device id is the one the proof was made from; the comparison takes the same time
// whatever the bytes.
bool deviceMatches(const DeviceProof& proof, std::string_view deviceId);

} // namespace rankd
