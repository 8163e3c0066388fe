#include "engine/RecordingAudioEngine.hpp"

#include <algorithm>

namespace engine {

void RecordingAudioEngine::record(Call call) {
    if (m_calls.size() == MAX_CALLS)
        m_calls.pop_front();
    m_calls.push_back(std::move(call));
}

void RecordingAudioEngine::forgetOldestOneShot() {
    // Ids grow, so the first one-shot in id order is the oldest.
    const auto oneShot = std::find_if(m_activeEffects.begin(), m_activeEffects.end(),
                                      [](const auto& effect) { return !effect.second; });
    if (oneShot != m_activeEffects.end())
        m_activeEffects.erase(oneShot);
}

void RecordingAudioEngine::preloadBackgroundMusic(const std::string& file) {
    Call call;
    call.operation = "preloadBackgroundMusic";
    call.file = file;
    record(std::move(call));
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    Call call;
    call.operation = "playBackgroundMusic";
    call.file = file;
    call.loop = loop;
    record(std::move(call));
    m_music = file;
    m_musicLoop = loop;
    m_musicPlaying = true;
    m_musicPaused = false;
}

void RecordingAudioEngine::stopBackgroundMusic(bool releaseData) {
    Call call;
    call.operation = "stopBackgroundMusic";
    call.loop = releaseData;
    record(std::move(call));
    m_musicPlaying = false;
    m_musicPaused = false;
    if (releaseData)
        m_music.clear();
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    Call call;
    call.operation = "pauseBackgroundMusic";
    record(std::move(call));
    if (m_musicPlaying)
        m_musicPaused = true;
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    Call call;
    call.operation = "resumeBackgroundMusic";
    record(std::move(call));
    m_musicPaused = false;
}

void RecordingAudioEngine::rewindBackgroundMusic() {
    Call call;
    call.operation = "rewindBackgroundMusic";
    record(std::move(call));
}

bool RecordingAudioEngine::isBackgroundMusicPlaying() const {
    return m_musicPlaying && !m_musicPaused;
}

void RecordingAudioEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = std::clamp(volume, 0.f, 1.f);
    Call call;
    call.operation = "setBackgroundMusicVolume";
    call.volume = m_musicVolume;
    record(std::move(call));
}

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                          float gain) {
    const unsigned id = m_nextEffectId++;
    Call call;
    call.operation = "playEffect";
    call.file = file;
    call.loop = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    call.id = id;
    record(std::move(call));
    m_activeEffects[id] = loop;
    if (m_activeEffects.size() > MAX_ACTIVE_EFFECTS)
        forgetOldestOneShot();
    return id;
}

void RecordingAudioEngine::stopEffect(unsigned id) {
    Call call;
    call.operation = "stopEffect";
    call.id = id;
    record(std::move(call));
    m_activeEffects.erase(id);
}

void RecordingAudioEngine::pauseEffect(unsigned id) {
    Call call;
    call.operation = "pauseEffect";
    call.id = id;
    record(std::move(call));
}

void RecordingAudioEngine::resumeEffect(unsigned id) {
    Call call;
    call.operation = "resumeEffect";
    call.id = id;
    record(std::move(call));
}

void RecordingAudioEngine::stopAllEffects() {
    Call call;
    call.operation = "stopAllEffects";
    record(std::move(call));
    m_activeEffects.clear();
}

void RecordingAudioEngine::pauseAllEffects() {
    Call call;
    call.operation = "pauseAllEffects";
    record(std::move(call));
}

void RecordingAudioEngine::resumeAllEffects() {
    Call call;
    call.operation = "resumeAllEffects";
    record(std::move(call));
}

void RecordingAudioEngine::setEffectsVolume(float volume) {
    m_effectsVolume = std::clamp(volume, 0.f, 1.f);
    Call call;
    call.operation = "setEffectsVolume";
    call.volume = m_effectsVolume;
    record(std::move(call));
}

void RecordingAudioEngine::preloadEffect(const std::string& file) {
    Call call;
    call.operation = "preloadEffect";
    call.file = file;
    record(std::move(call));
}

void RecordingAudioEngine::unloadEffect(const std::string& file) {
    Call call;
    call.operation = "unloadEffect";
    call.file = file;
    record(std::move(call));
}

void RecordingAudioEngine::pauseAll() {
    Call call;
    call.operation = "pauseAll";
    record(std::move(call));
    if (m_musicPlaying)
        m_musicPaused = true;
}

void RecordingAudioEngine::resumeAll() {
    Call call;
    call.operation = "resumeAll";
    record(std::move(call));
    m_musicPaused = false;
}

void RecordingAudioEngine::stopAll() {
    Call call;
    call.operation = "stopAll";
    record(std::move(call));
    m_musicPlaying = false;
    m_musicPaused = false;
    m_activeEffects.clear();
}

std::vector<RecordingAudioEngine::Call> RecordingAudioEngine::getCalls(const std::string& operation) const {
    std::vector<Call> calls;
    for (const Call& call : m_calls) {
        if (call.operation == operation)
            calls.push_back(call);
    }
    return calls;
}

} // namespace engine
