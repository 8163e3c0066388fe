/*
 * Computes sound effects and music loops from formulas, without any recorded samples. An effect
 * name or a track number selects a recipe, which is a list of notes. Mixer renders these into one
 * buffer of doubles, and finish scales the sum to a fixed peak and converts it to float. The
 * length is set before the first note and doesn't grow: effects lose what runs past the end, while
 * loops carry it round to the start. Echo must come after the notes and before finish, since it
 * works on the mixed buffer.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace glimmerdeep::assetgen {

namespace {

constexpr double kTwoPi = 6.28318530717958647692;

enum class Wave { Sine, Triangle, Square, Saw, Bell, Pluck, Noise };

// Notes are written as plain lists, so the order of the fields matters. Both frequencies must be
// above zero for the sweep, and the decay must not be zero because it is a divisor. An attack of
// zero is fine and starts at full level.
struct Note {
    double start;    // seconds
    double duration; // seconds
    double f0;       // start frequency (for noise: low-pass cut-off)
    double f1;       // end frequency, swept exponentially
    Wave wave;
    double attack; // seconds to full level
    double decay;  // time constant of the exponential decay, seconds
    double gain;
};

// Note 69 is 440 Hz and 12 steps double the frequency, so 81 gives 880 and 57 gives 220. Fractions
// are allowed and fall between the keys.
double midi(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Sums notes into a buffer; in a loop every index wraps, so tails continue at the start.
class Mixer {
public:
    Mixer(size_t length, bool wrap) : m_samples(length, 0.0), m_wrap(wrap) {}

    // Renders one note sample by sample and adds it to what is already there, so the order of the
    // notes hardly matters. The start must not be negative, as it becomes an unsigned index.
    void add(const Note& note) {
        size_t first = static_cast<size_t>(std::llround(note.start * kSampleRate));
        size_t count = static_cast<size_t>(note.duration * kSampleRate);
        double phase = 0;
        double lowpass = 0;
        // The seed comes from the start and the cut-off, so bursts at different times sound
        // different while a rerun gives the same result. Unsigned overflow just wraps here.
        uint32_t noise =
            0x12345u + static_cast<uint32_t>(first * 2654435761u) + static_cast<uint32_t>(note.f0);
        double ratio = note.f1 / note.f0;
        const double release = 0.006;
        for (size_t i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            double u = t / note.duration;
            // Equal times give equal pitch ratios. From 110 to 38 Hz the halfway point is about 65
            // Hz, not 74.
            double f = note.f0 * std::pow(ratio, u);
            double env = t < note.attack ? t / note.attack : std::exp(-(t - note.attack) / note.decay);
            // The last 6 milliseconds ramp down to zero. Without this a note cut off while still
            // sounding would end in a click.
            double tail = note.duration - t;
            if (tail < release) {
                env *= tail / release;
            }
            double v = 0;
            switch (note.wave) {
            case Wave::Sine:
                v = std::sin(phase);
                break;
            case Wave::Triangle:
                // The arcsine of a sine runs in straight lines between -pi/2 and pi/2, and the
                // factor brings that to -1 and 1.
                v = (2.0 / 3.14159265) * std::asin(std::sin(phase));
                break;
            case Wave::Square:
                // A square wave is the sum of odd harmonics at 1/h. Stopping at the seventh keeps
                // the tone soft and limits how high its overtones reach.
                for (int h = 1; h <= 7; h += 2) {
                    v += std::sin(phase * h) / h;
                }
                v *= 0.9;
                break;
            case Wave::Saw:
                for (int h = 1; h <= 8; ++h) {
                    v += std::sin(phase * h) / h * (h % 2 == 0 ? -1 : 1);
                }
                v *= 0.6;
                break;
            case Wave::Bell:
                // The upper partials are not whole multiples of the base, which gives the metallic
                // sound. They also fade faster, so a bright strike leaves a purer tone.
                v = std::sin(phase) + 0.5 * std::sin(phase * 2.76) * std::exp(-t * 6) +
                    0.25 * std::sin(phase * 5.4) * std::exp(-t * 12);
                v *= 0.6;
                break;
            case Wave::Pluck:
                v = std::sin(phase) + 0.45 * std::sin(2 * phase) * std::exp(-t * 9) +
                    0.2 * std::sin(3 * phase) * std::exp(-t * 14);
                v *= 0.7;
                break;
            case Wave::Noise: {
                noise = noise * 1664525u + 1013904223u;
                // The shift drops the low bits, the least random ones in this kind of generator.
                // The 24 bits left are mapped to the range from -1 up to just under 1.
                double white = static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
                // A one-pole low-pass. The factor is recomputed for each sample because f is the
                // cut-off here and may sweep during the note.
                double alpha = 1.0 - std::exp(-kTwoPi * f / kSampleRate);
                lowpass += alpha * (white - lowpass);
                v = lowpass * 1.6;
                break;
            }
            }
            // Phase is summed up rather than computed from f * t, so the wave stays continuous
            // while the frequency changes.
            phase += kTwoPi * f / kSampleRate;
            if (phase > kTwoPi * 64) {
                phase -= kTwoPi * 64;
            }
            size_t at = first + i;
            if (m_wrap) {
                // In a loop of 100 samples a note starting at 98 goes to 98, 99, 0, 1 and so on.
                // One longer than the loop overlaps itself. The modulo needs a buffer that isn't
                // empty.
                at %= m_samples.size();
            } else if (at >= m_samples.size()) {
                break;
            }
            m_samples[at] += v * env * note.gain;
        }
    }

    // A soft echo `delay` seconds behind, fed back at `feedback`. In a loop the echo wraps round too, so
    // the tail of the last bar sounds over the first one just as it will when the loop repeats.
    void echo(double delay, double feedback) {
        size_t d = static_cast<size_t>(delay * kSampleRate);
        size_t n = m_samples.size();
        // A delay of nothing or of the whole buffer leaves the sound as it is.
        if (d == 0 || d >= n) {
            return;
        }
        std::vector<double> wet(n, 0.0);
        // In a loop the first samples need the echo from the end, which the first pass hasn't
        // computed yet, so further passes carry it round. With n = 4, d = 2, feedback 0.5 and a
        // single 1 at index 0, wet[2] goes 0.5, 0.625, 0.656 towards 0.667. Without wrapping, one
        // pass is exact.
        const int passes = m_wrap ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            for (size_t i = 0; i < n; ++i) {
                if (i < d && !m_wrap) {
                    continue;
                }
                size_t from = (i + n - d) % n;
                // Reading wet as well as the dry sound makes echoes of echoes. Assigning rather
                // than adding lets a later pass refine the value instead of piling it up.
                wet[i] = feedback * (m_samples[from] + wet[from]);
            }
        }
        for (size_t i = 0; i < n; ++i) {
            m_samples[i] += wet[i];
        }
    }

    // Scales so that the loudest sample lands on the given peak: with a maximum of 1.7 and a peak
    // of 0.85, everything is halved. The gains in the recipes therefore only set the balance
    // within one sound. The tiny starting value avoids a division by zero, and a silent buffer
    // stays silent.
    Pcm finish(double peak) const {
        double top = 1e-9;
        for (double s : m_samples) {
            top = std::max(top, std::fabs(s));
        }
        Pcm pcm;
        pcm.samples.resize(m_samples.size());
        for (size_t i = 0; i < m_samples.size(); ++i) {
            pcm.samples[i] = static_cast<float>(m_samples[i] * peak / top);
        }
        if (!m_wrap) {
            // effects end in silence
            size_t fade = std::min<size_t>(pcm.samples.size(), kSampleRate / 100);
            for (size_t i = 0; i < fade; ++i) {
                pcm.samples[pcm.samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
            }
        }
        return pcm;
    }

private:
    std::vector<double> m_samples;
    bool m_wrap;
};

// Four decay times bring the level down to about 2 percent, so the note has all but died away when
// it stops.
void chime(Mixer& m, double at, double note, double gain, double decay = 0.25) {
    m.add({at, decay * 4, midi(note), midi(note), Wave::Bell, 0.003, decay, gain});
}

// A sine falling from 110 to 38 Hz gives the thump, and a shorter noise burst with a closing
// filter gives the crack on top.
void boom(Mixer& m, double at, double length, double gain) {
    m.add({at, length, 110, 38, Wave::Sine, 0.004, length * 0.35, gain});
    m.add({at, length * 0.8, 1800, 200, Wave::Noise, 0.002, length * 0.22, gain * 0.8});
}

// The slow attack, almost half the length, makes the noise swell instead of strike. from and to
// are filter cut-offs, so a rising pair brightens.
void whoosh(Mixer& m, double at, double length, double from, double to, double gain) {
    m.add({at, length, from, to, Wave::Noise, length * 0.45, length * 0.3, gain});
}

// Names are compared in full, with folder and extension. A recipe doesn't check that its notes
// fit, so a length shorter than the recipe cuts off its end. An unknown name gets a short blip.
void effectRecipe(Mixer& m, std::string_view name, double seconds) {
    if (name == "sound/clickbtn1.mp3") {
        m.add({0, 0.1, 1400, 900, Wave::Sine, 0.002, 0.025, 0.8});
        m.add({0, 0.02, 6000, 6000, Wave::Noise, 0.001, 0.006, 0.3});
    } else if (name == "sound/clickbtn2.wav") {
        m.add({0, 0.05, 700, 700, Wave::Triangle, 0.002, 0.02, 0.6});
        m.add({0.04, 0.06, 1050, 1050, Wave::Triangle, 0.002, 0.02, 0.6});
    } else if (name == "sound/compose.wav") {
        const double notes[] = {84, 88, 91, 96};
        for (int i = 0; i < 4; ++i) {
            chime(m, i * 0.07, notes[i], 0.5, 0.09);
        }
        whoosh(m, 0, 0.45, 3000, 9000, 0.15);
    } else if (name == "sound/costgold.mp3") {
        m.add({0, 0.05, 3000, 3000, Wave::Noise, 0.001, 0.015, 0.35});
        chime(m, 0.02, 91, 0.6, 0.08);
        chime(m, 0.12, 96, 0.7, 0.11);
        chime(m, 0.12, 103, 0.25, 0.09);
    } else if (name == "sound/cross.wav") {
        // Two saws about 100 Hz apart at the start drift against each other and sound thicker than
        // one.
        m.add({0, 0.45, 2200, 180, Wave::Saw, 0.003, 0.15, 0.4});
        m.add({0, 0.45, 2300, 190, Wave::Saw, 0.003, 0.15, 0.3});
        whoosh(m, 0, 0.6, 6000, 800, 0.4);
        boom(m, 0.05, 0.55, 0.45);
    } else if (name == "sound/dead.wav") {
        const double notes[] = {67, 63, 60, 55};
        for (int i = 0; i < 4; ++i) {
            double len = i == 3 ? 0.6 : 0.28;
            // Only the fourth note is long, and it sags by 3 percent in pitch. The sine an octave
            // below gives the falling tune some weight.
            m.add({i * 0.22, len, midi(notes[i]), midi(notes[i]) * (i == 3 ? 0.97 : 1.0), Wave::Triangle,
                   0.01, len * 0.7, 0.55});
            m.add(
                {i * 0.22, len, midi(notes[i] - 12), midi(notes[i] - 12), Wave::Sine, 0.01, len * 0.7, 0.3});
        }
    } else if (name == "sound/elimiteordina.wav") {
        m.add({0, 0.09, 500, 1500, Wave::Sine, 0.002, 0.04, 0.7});
        chime(m, 0.03, 93, 0.35, 0.05);
    } else if (name == "sound/failmove.wav") {
        m.add({0, 0.12, midi(64), midi(63), Wave::Square, 0.004, 0.06, 0.35});
        m.add({0.13, 0.16, midi(59), midi(57), Wave::Square, 0.004, 0.07, 0.35});
    } else if (name == "sound/falldown.wav") {
        m.add({0, 0.14, 200, 70, Wave::Sine, 0.002, 0.045, 0.8});
        m.add({0, 0.05, 900, 400, Wave::Noise, 0.001, 0.015, 0.3});
    } else if (name == "sound/fivebomb.mp3") {
        whoosh(m, 0, 0.35, 800, 7000, 0.5);
        boom(m, 0.28, 0.9, 0.9);
        for (int i = 0; i < 6; ++i) {
            // Two groups of three rising notes, the second 7 semitones higher: 96, 100, 104, then
            // 103, 107, 111.
            chime(m, 0.35 + i * 0.09, 96 + (i % 3) * 4 + (i / 3) * 7, 0.16, 0.1);
        }
    } else if (name == "sound/flytogold.mp3") {
        m.add({0, 0.35, 700, 2600, Wave::Sine, 0.01, 0.2, 0.45});
        for (int i = 0; i < 4; ++i) {
            chime(m, 0.08 + i * 0.08, 91 + i * 2, 0.22, 0.06);
        }
    } else if (name == "sound/hammer.wav") {
        m.add({0, 0.3, 140, 70, Wave::Sine, 0.001, 0.08, 0.8});
        m.add({0, 0.08, 2500, 600, Wave::Noise, 0.001, 0.02, 0.6});
        m.add({0, 0.35, 930, 930, Wave::Bell, 0.001, 0.07, 0.25});
    } else if (name == "sound/horbomb.mp3") {
        m.add({0, 0.4, 300, 2600, Wave::Saw, 0.005, 0.18, 0.3});
        whoosh(m, 0, 0.5, 2000, 8000, 0.35);
        boom(m, 0.12, 0.55, 0.6);
    } else if (name == "sound/rearrange.mp3") {
        for (int i = 0; i < 9; ++i) {
            m.add(
                {i * 0.07, 0.06, midi(72 + i * 1.5), midi(72 + i * 1.5), Wave::Triangle, 0.002, 0.02, 0.35});
        }
        whoosh(m, 0, 0.75, 500, 5000, 0.35);
    } else if (name == "sound/rowcolbom.mp3") {
        boom(m, 0, 0.85, 1.0);
        m.add({0, 0.2, 4000, 1000, Wave::Noise, 0.001, 0.05, 0.5});
    } else if (name == "sound/breakrecord.mp3") {
        const double notes[] = {72, 76, 79, 84};
        for (int i = 0; i < 4; ++i) {
            double len = i == 3 ? 0.75 : 0.16;
            double at = i * 0.15;
            m.add({at, len, midi(notes[i]), midi(notes[i]), Wave::Saw, 0.015, i == 3 ? 0.45 : 0.12, 0.4});
            m.add({at, len, midi(notes[i] - 12), midi(notes[i] - 12), Wave::Square, 0.015,
                   i == 3 ? 0.45 : 0.12, 0.2});
        }
        chime(m, 0.45, 96, 0.3, 0.2);
        whoosh(m, 0.44, 0.8, 6000, 9000, 0.18);
    } else {
        m.add({0, std::min(seconds, 0.1), 1000, 800, Wave::Sine, 0.002, 0.03, 0.8});
    }
}

// One bar-based loop: chords on a soft pad, an arpeggio, a bass and a light beat.
struct LoopStyle {
    double bpm;
    int bars;
    // Needs at least as many chords as bars, with four notes in each, since the arpeggio picks
    // notes 0 to 3. The first note also serves as the root for the bass.
    std::vector<std::vector<double>> chords; // one chord per bar, MIDI notes
    Wave lead;
    int stepsPerBeat; // arpeggio speed
    double leadGain;
    bool drums;
    double padGain;
};

// Tempo and bars fix the musical length: track 1 has 8 beats of 0.6 seconds, so 4.8 seconds, and
// tracks 2 and 4 last 6 seconds. The caller's length should match, or the beat stumbles at the
// seam. Any other number gets the fast last style, which lasts 3.2 seconds.
LoopStyle loopStyle(int track) {
    switch (track) {
    case 1:
        return {100, 2, {{60, 64, 67, 72}, {57, 60, 64, 69}}, Wave::Pluck, 2, 0.35, true, 0.22};
    case 2:
        return {80, 2, {{62, 65, 69, 74}, {58, 62, 65, 70}}, Wave::Bell, 1, 0.3, false, 0.28};
    case 3:
        return {100, 2, {{57, 60, 64, 69}, {53, 57, 60, 65}}, Wave::Pluck, 2, 0.32, true, 0.25};
    case 4:
        return {120,  3,  {{55, 59, 62, 67}, {52, 55, 59, 64}, {48, 52, 55, 60}}, Wave::Triangle, 2, 0.3,
                true, 0.2};
    default:
        return {150, 2, {{64, 67, 71, 76}, {62, 65, 69, 74}}, Wave::Square, 4, 0.18, true, 0.15};
    }
}

} // namespace

Pcm synthesizeEffect(std::string_view name, int milliseconds) {
    double seconds = milliseconds / 1000.0;
    Mixer m(static_cast<size_t>(seconds * kSampleRate), false);
    effectRecipe(m, name, seconds);
    return m.finish(0.85);
}

// Lays down pad, bass, arpeggio and beat bar by bar. No care is needed for notes that run past the
// last bar, as the wrapping mixer puts their tails under the first one.
Pcm synthesizeLoop(int track, int milliseconds) {
    size_t length = static_cast<size_t>(std::llround(milliseconds / 1000.0 * kSampleRate));
    Mixer m(length, true);
    LoopStyle style = loopStyle(track);
    double beat = 60.0 / style.bpm;
    double bar = beat * 4;
    for (int b = 0; b < style.bars; ++b) {
        const auto& chord = style.chords[static_cast<size_t>(b)];
        double at = b * bar;
        // pad: the chord held for the bar, fading slowly into the next one
        for (double note : chord) {
            // At 1.3 bars the chord overlaps the next one, whose slow attack takes over during
            // that time.
            m.add({at, bar * 1.3, midi(note), midi(note), Wave::Triangle, bar * 0.25, bar * 0.9,
                   style.padGain});
        }
        // bass on the beats
        for (int q = 0; q < 4; ++q) {
            // The bass plays two octaves below the root and moves up a fifth on the third beat.
            // For a root of 60 that is 36, 36, 43, 36.
            double root = chord[0] - 24 + (q == 2 ? 7 : 0);
            m.add({at + q * beat, beat * 0.9, midi(root), midi(root), Wave::Sine, 0.005, beat * 0.4, 0.5});
        }
        // arpeggio over the chord
        int steps = 4 * style.stepsPerBeat;
        double step = beat / style.stepsPerBeat;
        const int order[] = {0, 1, 2, 3, 2, 1, 3, 2};
        for (int s = 0; s < steps; ++s) {
            // The pattern has eight steps: two steps per beat play it once per bar, four play it
            // twice, and one plays only its rising first half. The lead sounds an octave above the
            // pad.
            double note = chord[static_cast<size_t>(order[s % 8])] + 12;
            m.add({at + s * step, step * 2.5, midi(note), midi(note), style.lead, 0.003, step * 0.8,
                   style.leadGain});
        }
        if (style.drums) {
            for (int q = 0; q < 4; ++q) {
                double t = at + q * beat;
                // Beats one and three are stressed. The short noise tick falls halfway between the
                // beats.
                m.add({t, 0.25, 120, 45, Wave::Sine, 0.002, 0.07, q % 2 == 0 ? 0.55 : 0.3});
                m.add({t + beat / 2, 0.05, 8000, 8000, Wave::Noise, 0.001, 0.012, 0.12});
            }
        }
    }
    // Three quarters of a beat puts the repeats between the arpeggio's notes at two steps per
    // beat. It runs after the last bar is in, so that the echo covers the whole mix.
    m.echo(beat * 0.75, 0.28);
    return m.finish(0.7);
}

} // namespace glimmerdeep::assetgen
