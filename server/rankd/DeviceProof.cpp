#include "rankd/DeviceProof.h"

#include "srv/Log.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace rankd {
namespace {

constexpr size_t kSaltBytes = 16;

// Fetched once: looking the algorithm up by name in the provider tables on every digest took as long
// as the digest itself. Never freed, since digests may be asked for until the process ends.
const EVP_MD* sha256() {
    static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md;
}

bool digest(std::string_view salt, std::string_view deviceId, std::string& out) {
    const EVP_MD* md = sha256();
    if (!md)
        return false;
    std::string input;
    input.reserve(salt.size() + deviceId.size());
    input.append(salt);
    input.append(deviceId);
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(input.data(), input.size(), hash, &length, md, nullptr) != 1)
        return false;
    out.assign(reinterpret_cast<const char*>(hash), length);
    return true;
}

} // namespace

bool makeDeviceProof(std::string_view deviceId, DeviceProof& proof) {
    unsigned char salt[kSaltBytes];
    if (RAND_bytes(salt, sizeof salt) != 1) {
        srv::logError("no random bytes for a device proof");
        return false;
    }
    proof.salt.assign(reinterpret_cast<const char*>(salt), sizeof salt);
    if (!digest(proof.salt, deviceId, proof.hash)) {
        srv::logError("SHA-256 is not available");
        return false;
    }
    return true;
}

bool deviceMatches(const DeviceProof& proof, std::string_view deviceId) {
    std::string hash;
    return digest(proof.salt, deviceId, hash) && hash.size() == proof.hash.size() &&
           CRYPTO_memcmp(hash.data(), proof.hash.data(), hash.size()) == 0;
}

} // namespace rankd
