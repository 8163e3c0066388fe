#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// A picture in memory: width × height pixels, RGBA, 8 bits per channel, rows top to bottom, alpha not
/// premultiplied. Decodes PNG (libpng) and JPEG (libjpeg).
class Image {
public:
    Image() = default;
    /// A picture of the given size filled with one RGBA value (0 = transparent black).
    Image(unsigned width, unsigned height, std::uint32_t rgba = 0);

    /// The most pixels a decoded picture may have: 4096 × 4096, far above the largest the game draws (a
    /// 720 × 1280 background). A file claiming more is refused from its header, before any pixel memory
    /// is taken, so a tiny file cannot make the game allocate gigabytes.
    static constexpr std::size_t kMaxPixels = std::size_t(4096) * 4096;
    /// The largest picture file read: no picture within kMaxPixels needs more.
    static constexpr std::size_t kMaxFileBytes = std::size_t(128) << 20;

    /// Decodes a PNG or JPEG file (told apart by their signatures). On failure (including a picture
    /// above kMaxPixels, or a name that is not a regular file) logs what went wrong, returns false and
    /// leaves the image empty.
    [[nodiscard]] bool loadFromFile(const std::string& fullPath);
    [[nodiscard]] bool loadFromMemory(const std::uint8_t* data, std::size_t size);

    unsigned getWidth() const { return m_width; }
    unsigned getHeight() const { return m_height; }
    bool isEmpty() const { return m_width == 0 || m_height == 0; }
    /// width × height × 4 bytes.
    const std::vector<std::uint8_t>& getPixels() const { return m_pixels; }
    std::vector<std::uint8_t>& getPixels() { return m_pixels; }
    /// Pointer to the 4 bytes of pixel (x, y), y counted from the top.
    std::uint8_t* pixelAt(unsigned x, unsigned y) { return &m_pixels[(std::size_t(y) * m_width + x) * 4]; }
    const std::uint8_t* pixelAt(unsigned x, unsigned y) const {
        return &m_pixels[(std::size_t(y) * m_width + x) * 4];
    }

private:
    bool decodePng(const std::uint8_t* data, std::size_t size);
    bool decodeJpeg(const std::uint8_t* data, std::size_t size);

    unsigned m_width = 0;
    unsigned m_height = 0;
    std::vector<std::uint8_t> m_pixels;
};

} // namespace engine
