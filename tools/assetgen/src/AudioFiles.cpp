/*
 * Turns float samples into 16-bit mono audio and writes it as WAV or MP3. Both writers convert
 * through toInt16, build the whole file in memory and hand it to writeBytes, so an encoding error
 * returns before the output file is opened. The LAME handle lives inside writeMp3 and is closed on
 * each way out once it exists.
 */
#include "AudioFiles.h"

#include "base/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <lame/lame.h>

namespace glimmerdeep::assetgen {

namespace {

std::vector<int16_t> toInt16(const Pcm& pcm) {
    std::vector<int16_t> out(pcm.samples.size());
    for (size_t i = 0; i < pcm.samples.size(); ++i) {
        float v = std::clamp(pcm.samples[i], -1.0f, 1.0f);
        // Scaling by 32767 maps -1 to -32767 and 1 to 32767. Without the clamp above, 1.5 would
        // become 49151, which does not fit in int16_t.
        out[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
    }
    return out;
}

// Writes the low byte first whatever the host's byte order, as RIFF requires: 44 becomes 2c 00 00
// 00.
void put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xff));
    }
}

void put16(std::vector<unsigned char>& out, uint16_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xff));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the expression so the file is closed even after a short write;
    // buffered bytes may also fail only at this point.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        base::logError("assetgen: cannot write %s", path.c_str());
    }
    return ok;
}

} // namespace

bool writeWav(const std::string& path, const Pcm& pcm) {
    std::vector<int16_t> samples = toInt16(pcm);
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own field and the tag before it: the 44-byte header less 8 is
    // 36, plus the samples.
    put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, static_cast<uint32_t>(pcm.sampleRate));
    // Bytes per second: one channel of two bytes a sample, so a rate of 44100 gives 88200.
    put32(out, static_cast<uint32_t>(pcm.sampleRate * 2));
    put16(out, 2);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataBytes);
    for (int16_t s : samples) {
        put16(out, static_cast<uint16_t>(s));
    }
    return writeBytes(path, out);
}

bool writeMp3(const std::string& path, const Pcm& pcm) {
    lame_t lame = lame_init();
    if (lame == nullptr) {
        base::logError("assetgen: lame_init failed for %s", path.c_str());
        return false;
    }
    lame_set_num_channels(lame, 1);
    lame_set_in_samplerate(lame, pcm.sampleRate);
    lame_set_out_samplerate(lame, pcm.sampleRate);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 96);
    lame_set_quality(lame, 5);
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0) {
        base::logError("assetgen: lame_init_params failed for %s", path.c_str());
        lame_close(lame);
        return false;
    }
    std::vector<int16_t> samples = toInt16(pcm);
    std::vector<unsigned char> out;
    // LAME's worst case is 1.25 bytes a sample plus 7200. Sizing for the whole clip more than
    // covers one chunk, and the fixed part leaves room for the flush and the tag even when there
    // are no samples.
    std::vector<unsigned char> buffer(samples.size() * 5 / 4 + 7200 + 16384);
    const size_t chunk = 8192;
    for (size_t at = 0; at < samples.size(); at += chunk) {
        int n = static_cast<int>(std::min(chunk, samples.size() - at));
        int written = lame_encode_buffer(lame, samples.data() + at, samples.data() + at, n, buffer.data(),
                                         static_cast<int>(buffer.size()));
        if (written < 0) {
            base::logError("assetgen: mp3 encoding failed for %s (%d)", path.c_str(), written);
            lame_close(lame);
            return false;
        }
        // The encoder holds samples back until it has a full frame, so written can be 0 and
        // nothing is appended.
        out.insert(out.end(), buffer.begin(), buffer.begin() + written);
    }
    int flushed = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
    if (flushed > 0) {
        out.insert(out.end(), buffer.begin(), buffer.begin() + flushed);
    }
    // The first frame was left blank for the Info tag; fill it in now that the totals are known.
    size_t tagSize = lame_get_lametag_frame(lame, buffer.data(), buffer.size());
    // The tag overwrites bytes already in the stream and never lengthens it. It has to be fetched
    // before lame_close, which frees the handle.
    if (tagSize > 0 && tagSize <= out.size()) {
        std::copy(buffer.begin(), buffer.begin() + static_cast<long>(tagSize), out.begin());
    }
    lame_close(lame);
    return writeBytes(path, out);
}

} // namespace glimmerdeep::assetgen
