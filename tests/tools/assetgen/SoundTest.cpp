// Sounds: WAV files are plain 16-bit PCM with a correct header, MP3 files decode to the length the manifest
// gives, and the background loops join end to start without a click.
#include "PictureFile.h"
#include "Synth.h"
#include "assetgen/AssetCatalog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <lame/lame.h>
#include <vector>

namespace glimmerdeep::assets::test {
namespace {

std::vector<unsigned char> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

uint32_t le32(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

uint16_t le16(const std::vector<unsigned char>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

struct Decoded {
    int sampleRate = 0;
    int channels = 0;
    std::vector<short> samples;
};

Decoded decodeMp3(const std::vector<unsigned char>& bytes) {
    Decoded out;
    hip_t hip = hip_decode_init();
    std::vector<short> left(1152 * 4);
    std::vector<short> right(1152 * 4);
    std::vector<unsigned char> copy(bytes);
    unsigned char* data = copy.data();
    size_t len = copy.size();
    // The decoder takes the whole file at once and hands out one frame per call; a call may also return
    // nothing for a frame it skips (the Info frame), so only a run of empty calls means the end.
    for (int empty = 0; empty < 4;) {
        mp3data_struct info{};
        int n = hip_decode1_headers(hip, data, len, left.data(), right.data(), &info);
        data = nullptr;
        len = 0;
        if (info.header_parsed) {
            out.sampleRate = info.samplerate;
            out.channels = info.stereo;
        }
        if (n < 0) {
            break;
        }
        if (n == 0) {
            ++empty;
            continue;
        }
        empty = 0;
        out.samples.insert(out.samples.end(), left.begin(), left.begin() + n);
    }
    hip_decode_exit(hip);
    return out;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(Sound, WavFilesArePlainPcmOfTheirLength) {
    for (const auto& sound : soundFiles()) {
        if (!endsWith(sound.name, ".wav")) {
            continue;
        }
        SCOPED_TRACE(sound.name);
        auto b = readAll(resourcePath(sound.name));
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        EXPECT_EQ(le32(b, 4), b.size() - 8);
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(le32(b, 16), 16u);
        EXPECT_EQ(le16(b, 20), 1); // PCM
        EXPECT_EQ(le16(b, 22), 1); // mono
        EXPECT_EQ(le32(b, 24), 44100u);
        EXPECT_EQ(le32(b, 28), 88200u);
        EXPECT_EQ(le16(b, 32), 2);
        EXPECT_EQ(le16(b, 34), 16);
        EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
        uint32_t bytes = le32(b, 40);
        EXPECT_EQ(bytes, b.size() - 44);
        EXPECT_NEAR(bytes / 2 / 44.1, sound.milliseconds, 1.0);
        // an effect starts and ends quietly, or it clicks
        auto sample = [&b](size_t i) { return static_cast<int16_t>(le16(b, 44 + 2 * i)); };
        size_t count = bytes / 2;
        EXPECT_LT(std::abs(sample(0)), 1000);
        EXPECT_LT(std::abs(sample(count - 1)), 200);
        int peak = 0;
        for (size_t i = 0; i < count; ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(sample(i))));
        }
        EXPECT_GT(peak, 8000) << "too quiet";
    }
}

TEST(Sound, Mp3FilesDecodeToTheirLength) {
    for (const auto& sound : soundFiles()) {
        if (!endsWith(sound.name, ".mp3")) {
            continue;
        }
        SCOPED_TRACE(sound.name);
        auto bytes = readAll(resourcePath(sound.name));
        ASSERT_GT(bytes.size(), 4u);
        // MPEG-1 layer III frame sync at the very start (no tag in front)
        EXPECT_EQ(bytes[0], 0xff);
        EXPECT_EQ(bytes[1] & 0xfe, 0xfa);
        // the first frame is an Info frame with the encoder's delay and padding, which lets players
        // repeat a loop without the gap an MP3 otherwise has at each end
        std::string head(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 200));
        EXPECT_NE(head.find("Info"), std::string::npos);
        EXPECT_NE(head.find("LAME"), std::string::npos);
        Decoded decoded = decodeMp3(bytes);
        EXPECT_EQ(decoded.sampleRate, 44100);
        EXPECT_EQ(decoded.channels, 1);
        double ms = decoded.samples.size() / 44.1;
        // decoders add the encoder's delay and padding: at most a few frames of 26 ms
        EXPECT_GE(ms, sound.milliseconds);
        EXPECT_LE(ms, sound.milliseconds + 120);
        int peak = 0;
        for (short s : decoded.samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        EXPECT_GT(peak, 8000) << "too quiet";
    }
}

TEST(Sound, LoopsJoinWithoutAClick) {
    for (int track = 1; track <= 5; ++track) {
        SCOPED_TRACE(track);
        int ms = kLoopMilliseconds[static_cast<size_t>(track - 1)];
        assetgen::Pcm pcm = assetgen::synthesizeLoop(track, ms);
        const auto& s = pcm.samples;
        ASSERT_EQ(s.size(), static_cast<size_t>(std::lround(ms * 44.1)));
        // The step from the last sample back to the first must look like any other step of the music.
        std::vector<float> steps;
        for (size_t i = 1; i < s.size(); ++i) {
            steps.push_back(std::fabs(s[i] - s[i - 1]));
        }
        std::sort(steps.begin(), steps.end());
        float typical = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::fabs(s.front() - s.back()), typical);
        // and the loop is not silence
        float peak = 0;
        for (float v : s) {
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_GT(peak, 0.3f);
    }
}

} // namespace
} // namespace glimmerdeep::assets::test
