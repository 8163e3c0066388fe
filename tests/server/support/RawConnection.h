#pragma once

// A plain blocking TCP connection to a server under test, for clients that misbehave on purpose.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace srv::testing {

class RawConnection {
public:
    RawConnection() = default;
    ~RawConnection();
    RawConnection(RawConnection&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // To 127.0.0.1, from fromAddress (another loopback address, "127.10.0.1" say) when given.
    bool connect(unsigned short port, const char* fromAddress = nullptr);
    // Every send goes out as its own segment, so that a split request really arrives split.
    void sendEachWriteAtOnce();
    // Closing resets the connection instead of leaving it in TIME_WAIT: a load of thousands of
    // exchanges a second would run out of loopback ports otherwise.
    void resetOnClose();
    bool send(const void* data, size_t size);
    bool send(const std::vector<uint8_t>& bytes) { return send(bytes.data(), bytes.size()); }
    // One reply frame, deciphered with key; false on end of stream, error or timeout.
    bool readReply(uint32_t key, std::vector<uint8_t>& message, int timeoutMs = 5000);
    // True when the server closes the connection without sending anything within timeoutMs.
    bool closedUnanswered(int timeoutMs);

private:
    bool readExactly(uint8_t* out, size_t size, int timeoutMs);
    int m_fd = -1;
};

} // namespace srv::testing
