/*
 * Runs the audio engine without a sound card, through SDL's dummy and disk drivers, on a small
 * resource folder made for the test. The fixture writes a valid tone and a broken file, points the
 * engine's file lookup there and gathers the log, which also explains failed checks. The driver is
 * chosen through the environment, so it has to be set before an engine is constructed. The tests
 * then follow music and effects through their states, through bad files and through a device that
 * cannot be opened.
 */
#include "engine/desktop/MixerAudioEngine.hpp"

#include "engine/FileUtils.hpp"
#include "engine/Logger.hpp"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using engine::desktop::MixerAudioEngine;
namespace fs = std::filesystem;

namespace {

// WAV numbers are little-endian, so the low byte goes first whatever the machine's own order;
// put32 does the same with halves.
void put16(std::ofstream& out, std::uint16_t v) {
    out.put(static_cast<char>(v & 255)).put(static_cast<char>(v >> 8));
}
void put32(std::ofstream& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A mono 16-bit PCM WAV: `seconds` of a 440 Hz tone.
void writeTone(const fs::path& path, double seconds) {
    const std::uint32_t rate = 22050;
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: the header is 44 bytes long, so 36 plus the
    // data. Two seconds are 44100 samples, or 88200 bytes, which makes 88236.
    put32(out, 36 + samples * 2);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, rate);
    // Bytes per second: 22050 samples of 2 bytes on one channel. The next two values are the bytes
    // of one sample frame and the bits of one sample, and must agree with it.
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        // The value goes through a signed 16-bit integer first, so that negative halves of the
        // wave keep their two's complement bits. A peak of 12000 stays well under the limit of
        // 32767.
        put16(out, static_cast<std::uint16_t>(
                       static_cast<std::int16_t>(12000 * std::sin(i * 2 * M_PI * 440 / rate))));
    }
}

class MixerAudioEngineTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run side by side out of each other's folder.
        m_root = fs::temp_directory_path() / ("audio-test-" + std::to_string(::getpid()));
        fs::create_directories(m_root / "sound");
        writeTone(m_root / "sound" / "tone.wav", 2.0);
        std::ofstream(m_root / "sound" / "broken.wav") << "RIFF but not really a wave file";
        engine::FileUtils::getInstance().setResourceRoot(m_root.string());
        engine::Logger::setSink([this](engine::LogLevel, const std::string& line) { m_log += line + "\n"; });
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it must be taken away before the fixture is
        // destroyed. The engines are locals of the tests and are already gone by now.
        engine::Logger::setSink({});
        engine::FileUtils::getInstance().reset();
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    fs::path m_root;
    std::string m_log;
};

} // namespace

TEST_F(MixerAudioEngineTest, MusicLoopsPausesResumesAndStops) {
    MixerAudioEngine audio;
    ASSERT_TRUE(audio.isReady()) << m_log;
    audio.setBackgroundMusicVolume(0.45f);
    audio.playBackgroundMusic("sound/tone.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << m_log;
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.45f);
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseAll();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeAll();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic(true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Released data is loaded again on the next play.
    audio.playBackgroundMusic("sound/tone.wav", false);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
}

TEST_F(MixerAudioEngineTest, EffectsHaveTheirOwnIdsAndStopSeparately) {
    MixerAudioEngine audio;
    ASSERT_TRUE(audio.isReady()) << m_log;
    audio.setEffectsVolume(0.5f);
    const unsigned first = audio.playEffect("sound/tone.wav");
    // The same file twice: an id names one playing of the sound, not the sound itself, so stopping
    // the first must leave this one alone.
    const unsigned second = audio.playEffect("sound/tone.wav", true, 1.f, -1.f, 0.3f);
    ASSERT_NE(first, 0u) << m_log;
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(audio.isEffectPlaying(first));
    EXPECT_TRUE(audio.isEffectPlaying(second));
    audio.stopEffect(first);
    EXPECT_FALSE(audio.isEffectPlaying(first));
    EXPECT_TRUE(audio.isEffectPlaying(second));
    audio.pauseAllEffects();
    // Effects differ from music here: paused music reads as not playing, a paused effect still
    // counts as playing.
    EXPECT_TRUE(audio.isEffectPlaying(second)) << "a paused effect is still there";
    audio.resumeAllEffects();
    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(second));
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.5f);
    // Unloading a playing effect stops it first.
    const unsigned third = audio.playEffect("sound/tone.wav");
    audio.unloadEffect("sound/tone.wav");
    EXPECT_FALSE(audio.isEffectPlaying(third));
}

// A cascade asks for many bursts at once: all of them get a channel.
TEST_F(MixerAudioEngineTest, ManyEffectsAtOnceAllPlay) {
    MixerAudioEngine audio;
    ASSERT_TRUE(audio.isReady()) << m_log;
    std::vector<unsigned> ids;
    for (int i = 0; i < 80; ++i) {
        ids.push_back(audio.playEffect("sound/tone.wav"));
    }
    // Asked after the last start, so an effect whose channel was taken by a later one would show.
    // The tone lasts two seconds, long enough for the 80 to overlap.
    for (unsigned id : ids) {
        ASSERT_NE(id, 0u) << m_log;
        EXPECT_TRUE(audio.isEffectPlaying(id));
    }
}

TEST_F(MixerAudioEngineTest, MissingAndBrokenFilesAreLoggedAndSilent) {
    MixerAudioEngine audio;
    ASSERT_TRUE(audio.isReady()) << m_log;
    EXPECT_EQ(audio.playEffect("sound/missing.wav"), 0u);
    EXPECT_EQ(audio.playEffect("sound/broken.wav"), 0u);
    audio.playBackgroundMusic("sound/missing.mp3", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // A track that fails to load does not leave the previous one playing.
    audio.playBackgroundMusic("sound/tone.wav", true);
    audio.playBackgroundMusic("sound/broken.wav", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_NE(m_log.find("sound/missing.wav"), std::string::npos) << m_log;
    EXPECT_NE(m_log.find("broken.wav"), std::string::npos) << m_log;
    EXPECT_NE(m_log.find("sound/missing.mp3"), std::string::npos) << m_log;
    // Ids that were not given out and a file that was not loaded have to be accepted quietly.
    audio.stopEffect(0);
    audio.stopEffect(999);
    audio.unloadEffect("sound/missing.wav");
}

// The disk driver writes what the mixer plays to a file: the tone must arrive there.
TEST_F(MixerAudioEngineTest, DiskDriverReceivesTheTone) {
    // Both variables must be in place before the engine opens its device. The file lies in the
    // test's folder and is removed with it.
    const fs::path output = m_root / "out.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    MixerAudioEngine audio;
    ASSERT_TRUE(audio.isReady()) << m_log;
    ASSERT_NE(audio.playEffect("sound/tone.wav"), 0u) << m_log;
    bool heard = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!heard && std::chrono::steady_clock::now() < deadline) {
        // The driver writes in real time; nothing to step here but the wall clock.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Opened afresh each time and read from the start, as the file keeps growing. Zero bytes
        // are taken as silence, and the first other byte ends the wait.
        std::ifstream in(output, std::ios::binary);
        char byte = 0;
        while (!heard && in.get(byte)) {
            heard = byte != 0;
        }
    }
    EXPECT_TRUE(heard);
    ::unsetenv("SDL_DISKAUDIOFILE");
}

TEST_F(MixerAudioEngineTest, WithoutADeviceEverythingIsANoOp) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    MixerAudioEngine audio;
    EXPECT_FALSE(audio.isReady());
    EXPECT_EQ(audio.playEffect("sound/tone.wav"), 0u);
    audio.playBackgroundMusic("sound/tone.wav", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // The volume is remembered even with no device behind it, so a caller can read back what it
    // set.
    audio.setBackgroundMusicVolume(0.7f);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.7f);
    audio.stopAll();
    EXPECT_FALSE(m_log.empty());
}
