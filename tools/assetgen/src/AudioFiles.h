// Writing synthesised sound as a RIFF WAV (16-bit PCM) or an MP3 (through libmp3lame).
#pragma once

#include "Synth.h"

#include <string>

namespace glimmerdeep::assetgen {

// Both return false (and say why on stderr) when the file cannot be written.
[[nodiscard]] bool writeWav(const std::string& path, const Pcm& pcm);
// The MP3 starts with an Info frame that carries the encoder delay and padding, so players that honour it
// can repeat a loop without a gap.
bool writeMp3(const std::string& path, const Pcm& pcm);

} // namespace glimmerdeep::assetgen
