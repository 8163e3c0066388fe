// Sound synthesis for the effects and the background loops. Everything is computed from the recipe alone
// (no clock, no global random state), so the same recipe gives the same samples on every run.
#pragma once

#include <string_view>
#include <vector>

namespace glimmerdeep::assetgen {

inline constexpr int kSampleRate = 44100;

// Mono samples in [-1, 1].
struct Pcm {
    int sampleRate = kSampleRate;
    std::vector<float> samples;
};

// One short effect, by its file name ("sound/hammer.wav"); unknown names give a plain click.
Pcm synthesizeEffect(std::string_view name, int milliseconds);

// Background track `track` (1 to 5), exactly `milliseconds` long. Every note is written modulo the loop
// length, so a tail that runs past the end continues at the start and the loop has no seam.
Pcm synthesizeLoop(int track, int milliseconds);

} // namespace glimmerdeep::assetgen
