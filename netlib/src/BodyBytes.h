// Cursors over protocol bodies: a writer that appends little-endian integers and fixed byte fields, and
// a reader that takes them in order from a body whose size the caller has checked.
#pragma once

#include "netlib/WireBytes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace netlib {

class ByteWriter {
public:
    void i32(std::int32_t value) {
        std::uint8_t bytes[4];
        putI32(bytes, value);
        m_bytes.insert(m_bytes.end(), bytes, bytes + 4);
    }
    void bytes(const void* data, std::size_t size) {
        const auto* begin = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), begin, begin + size);
    }
    void byte(std::uint8_t value) { m_bytes.push_back(value); }
    void zeros(std::size_t size) { m_bytes.insert(m_bytes.end(), size, 0); }

    const std::uint8_t* data() const { return m_bytes.data(); }
    std::size_t size() const { return m_bytes.size(); }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Reads fields in order from a body whose size the caller has already checked.
class ByteReader {
public:
    explicit ByteReader(const std::uint8_t* data) : m_at(data) {}
    std::int32_t i32() {
        const std::int32_t value = getI32(m_at);
        m_at += 4;
        return value;
    }
    template <std::size_t N> void field(char (&out)[N]) {
        for (std::size_t i = 0; i < N; ++i) {
            out[i] = static_cast<char>(m_at[i]);
        }
        m_at += N;
    }
    std::int8_t i8() { return static_cast<std::int8_t>(*m_at++); }
    const std::uint8_t* position() const { return m_at; }
    void skip(std::size_t size) { m_at += size; }

private:
    const std::uint8_t* m_at;
};

} // namespace netlib
