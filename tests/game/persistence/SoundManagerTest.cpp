// The sound switches in the settings store, the explosion mute and the per-track music volume.
#include "persistence/SoundManager.h"

#include "engine/Director.hpp"
#include "engine/RecordingAudioEngine.hpp"
#include "engine/SettingsStore.hpp"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the recording engine is installed, so that nothing set on the
        // Director by an earlier test remains beside it.
        engine::Director::getInstance()->reset();
        std::string pattern = (std::filesystem::temp_directory_path() / "glimmerdeep-sound-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        engine::SettingsStore::getInstance().setFilePath(m_dir + "/settings.json");
        m_audio = std::make_shared<engine::RecordingAudioEngine>();
        engine::Director::getInstance()->setAudioEngine(m_audio);
        // The sound manager is a singleton that outlives the test. It is reloaded only after the
        // store points at the new directory, so that it starts from an empty store and not from
        // the switches of the test before.
        sound().reload();
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        engine::SettingsStore::getInstance().setFilePath("");
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    // What a new process would find.
    void restart() {
        // The store goes first: it rereads its file and forgets what was not flushed, and only
        // then may the manager take its switches from it.
        engine::SettingsStore::getInstance().reload();
        sound().reload();
    }
    static SoundManager& sound() { return *SoundManager::getInstance(); }
    // Counts the calls that reached the audio engine, so an effect that was muted or switched off
    // does not show up here.
    std::size_t effectsPlayed() const { return m_audio->getCalls("playEffect").size(); }

    std::string m_dir;
    std::shared_ptr<engine::RecordingAudioEngine> m_audio;
};

TEST_F(SoundManagerTest, FirstStartTurnsBothOnAndWritesTheKeys) {
    EXPECT_TRUE(sound().getMusic());
    EXPECT_TRUE(sound().getEffect());
    // Rereading the file shows that the keys were written to disk and not just held in memory. The
    // default of false below means that bFirstPlay can only read true if it was stored.
    engine::SettingsStore::getInstance().reload();
    auto& store = engine::SettingsStore::getInstance();
    EXPECT_TRUE(store.getBoolForKey("bFirstPlay", false));
    EXPECT_TRUE(store.hasKey("bMusic"));
    EXPECT_TRUE(store.hasKey("bEffect"));
}

TEST_F(SoundManagerTest, SwitchesSurviveARestartOnlyWhenFlushed) {
    sound().setEffect(false);
    sound().setMusic(true);
    sound().flushBoolToXml();
    restart();
    EXPECT_FALSE(sound().getEffect());
    EXPECT_TRUE(sound().getMusic());

    sound().setMusic(false); // not flushed: lost
    restart();
    EXPECT_TRUE(sound().getMusic());
}

// The running count tells the story: 1 after the explosion, still 1 after the muted effect, 3
// after a second explosion and a button, 4 once the mark is lifted.
TEST_F(SoundManagerTest, ExplosionMutesOrdinaryEffectsUntilTheMarkIsLifted) {
    sound().playBombEffect("sound/horbomb.mp3");
    EXPECT_EQ(effectsPlayed(), 1u);
    sound().playEffect("sound/falldown.wav");
    EXPECT_EQ(effectsPlayed(), 1u) << "muted while the explosion plays";
    sound().playBombEffect("sound/fivebomb.mp3");
    sound().playEffectBtn1();
    EXPECT_EQ(effectsPlayed(), 3u) << "explosions and buttons are never muted";
    sound().setBombEffect(false);
    sound().playEffect("sound/falldown.wav");
    ASSERT_EQ(effectsPlayed(), 4u);
    const auto last = m_audio->getCalls("playEffect").back();
    EXPECT_EQ(last.file, "sound/falldown.wav");
    EXPECT_FALSE(last.loop);
    EXPECT_FLOAT_EQ(last.pitch, 1.f);
    EXPECT_FLOAT_EQ(last.pan, 0.f);
    EXPECT_FLOAT_EQ(last.gain, 1.f);
}

TEST_F(SoundManagerTest, EffectsOffPlaysNothingButStillMarksExplosions) {
    sound().setEffect(false);
    sound().playEffect("sound/compose.wav");
    sound().playBombEffect("sound/horbomb.mp3");
    sound().playEffectBtn2();
    EXPECT_EQ(effectsPlayed(), 0u);
    // The mark is set even though no explosion was heard, so it does not depend on the effects
    // switch.
    EXPECT_TRUE(sound().getBombEffect());
}

TEST_F(SoundManagerTest, MusicPlaysItsTrackLoopingAtTheTrackVolume) {
    // The tracks run one after another on the same engine, so each has to set its own volume:
    // track 5 must come back up to 0.7 after track 4 at 0.45.
    const std::pair<int, float> cases[] = {{1, 1.f}, {2, 1.f}, {3, 0.7f}, {4, 0.45f}, {5, 0.7f}};
    for (const auto& [track, volume] : cases) {
        sound().playBackgroundMusic(track);
        EXPECT_EQ(m_audio->getCurrentMusic(), "sound/bkground" + std::to_string(track) + ".mp3");
        EXPECT_TRUE(m_audio->isMusicLooping());
        EXPECT_FLOAT_EQ(m_audio->getBackgroundMusicVolume(), volume) << track;
    }
}

TEST_F(SoundManagerTest, MusicOffStartsNoTrack) {
    sound().setMusic(false);
    sound().playBackgroundMusic(3);
    // With music off the engine is not called at all, as opposed to playing the track silently.
    EXPECT_TRUE(m_audio->getCalls("playBackgroundMusic").empty());
}

} // namespace
