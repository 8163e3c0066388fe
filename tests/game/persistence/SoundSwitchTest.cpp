// The sound switches as the settings dialog and the scenes use them, and the playback controls.
#include "PersistFixture.h"
#include "engine/Director.hpp"
#include "engine/RecordingAudioEngine.hpp"
#include "engine/SettingsStore.hpp"
#include "persistence/SoundManager.h"

#include <fstream>
#include <memory>

namespace {

// Writes each report as one line, in order of arrival, with the first word telling the kind. A
// test can then compare the whole sequence, which also catches reports that should not have come.
class Heard : public SoundObserver {
public:
    void effectPlayed(const std::string& file) override { lines.push_back("sound " + file); }
    void bombEffectPlayed(const std::string& file) override { lines.push_back("bomb " + file); }
    void musicStarted(int track) override { lines.push_back("music " + std::to_string(track)); }
    std::vector<std::string> lines;
};

class SoundSwitchTest : public PersistFixture {
protected:
    void SetUp() override {
        // The base class goes first: it resets the Director and moves the settings file, so an
        // audio engine installed earlier would not be sure to survive.
        PersistFixture::SetUp();
        m_audio = std::make_shared<engine::RecordingAudioEngine>();
        engine::Director::getInstance()->setAudioEngine(m_audio);
        sound().reload();
        sound().setObserver(&m_heard);
    }
    void TearDown() override {
        // The observer is a member of this fixture while the manager lives on, so it is detached
        // before the fixture is destroyed.
        sound().setObserver(nullptr);
        PersistFixture::TearDown();
    }
    static SoundManager& sound() { return *SoundManager::getInstance(); }
    // Hides the restart() of PersistFixture, which reopens the database; this one rereads the
    // settings and then the switches.
    void restart() {
        engine::SettingsStore::getInstance().reload();
        sound().reload();
    }

    std::shared_ptr<engine::RecordingAudioEngine> m_audio;
    Heard m_heard;
};

TEST_F(SoundSwitchTest, MusicSwitchedOnInTheDialogWaitsForTheNextSceneTrack) {
    sound().setMusic(false);
    sound().playBackgroundMusic(3); // entering Dead Rock with music off
    sound().setMusic(true);
    // Track 3 was never started because music was off, so there is nothing to resume and switching
    // music on does not bring it back.
    sound().resumeBackgroundSound(); // what the dialog does
    EXPECT_TRUE(m_audio->getCalls("playBackgroundMusic").empty());
    EXPECT_FALSE(m_audio->isBackgroundMusicPlaying());
    sound().playBackgroundMusic(1); // back on the start scene
    EXPECT_EQ(m_audio->getCurrentMusic(), "sound/bkground1.mp3");
    EXPECT_EQ(m_heard.lines, (std::vector<std::string>{"music 1"}));
}

TEST_F(SoundSwitchTest, PlaybackControlsReachTheAudioEngine) {
    sound().playBackgroundMusic(4);
    sound().pauseBackgroudSound();
    EXPECT_TRUE(m_audio->isMusicPaused());
    sound().resumeBackgroundSound();
    EXPECT_TRUE(m_audio->isBackgroundMusicPlaying());
    sound().stopBackgroundSound();
    EXPECT_FALSE(m_audio->isBackgroundMusicPlaying());
    EXPECT_EQ(m_audio->getCurrentMusic(), "") << "stopping releases the track";

    // Pairs each manager method with the name under which the engine records the call; the two
    // spellings of "resume" differ.
    const std::pair<void (SoundManager::*)(), const char*> effectControls[] = {
        {&SoundManager::pauseAllEffects, "pauseAllEffects"},
        {&SoundManager::resumAllEffects, "resumeAllEffects"},
        {&SoundManager::stopAllEffects, "stopAllEffects"},
    };
    for (const auto& [control, operation] : effectControls) {
        (sound().*control)();
        EXPECT_EQ(m_audio->getCalls(operation).size(), 1u) << operation;
    }
}

TEST_F(SoundSwitchTest, AnExplosionPlaysAtFullEffectsVolumeAndOnlyHeardSoundsAreReported) {
    // Starts from a lowered volume, so that the 1.0 expected below can only come from the
    // explosion.
    m_audio->setEffectsVolume(0.3f);
    sound().playEffectBtn1();
    sound().playBombEffect("sound/fivebomb.mp3");
    EXPECT_FLOAT_EQ(m_audio->getEffectsVolume(), 1.f);
    sound().playEffect("sound/compose.wav"); // muted by the explosion
    sound().playEffectBtn2();
    sound().setBombEffect(false);
    sound().playEffect("sound/falldown.wav");
    // Four lines for five sounds: compose.wav fell into the time between the explosion and the
    // lifted mark and must not be reported.
    EXPECT_EQ(m_heard.lines,
              (std::vector<std::string>{"sound sound/clickbtn1.mp3", "bomb sound/fivebomb.mp3",
                                        "sound sound/clickbtn2.wav", "sound sound/falldown.wav"}));
}

TEST_F(SoundSwitchTest, KeysMissingAfterTheFirstStartReadAsOn) {
    sound().setMusic(false);
    sound().setEffect(false);
    sound().flushBoolToXml();
    // Only bMusic is removed. The effects switch still reads off below, which shows that the
    // missing key alone falls back to on and the rest of the store is kept.
    engine::SettingsStore::getInstance().deleteValueForKey("bMusic");
    ASSERT_TRUE(engine::SettingsStore::getInstance().flush());
    restart();
    EXPECT_TRUE(sound().getMusic()) << "no stored switch: on, as at the first start";
    EXPECT_FALSE(sound().getEffect());
}

TEST_F(SoundSwitchTest, ADamagedSettingsFileStartsLikeTheFirstStart) {
    sound().setMusic(false);
    sound().flushBoolToXml();
    // The JSON breaks off inside a value. The temporary stream is closed at the end of this
    // statement, so the damaged text is on disk before the restart reads it.
    std::ofstream(m_dir + "/settings.json", std::ios::trunc) << "{\"bMusic\": fal";
    restart();
    EXPECT_TRUE(sound().getMusic());
    EXPECT_TRUE(sound().getEffect());
    // Reads the file once more, to show that the damaged one was replaced on disk by a readable
    // one.
    engine::SettingsStore::getInstance().reload();
    EXPECT_TRUE(engine::SettingsStore::getInstance().getBoolForKey("bFirstPlay", false)) << "written again";
}

} // namespace
