#include "engine/RecordingAudioEngine.hpp"

#include <algorithm>

namespace engine {

RecordingAudioEngine::Call& RecordingAudioEngine::record(const char* operation) {
    Call* call = nullptr;
    if (m_calls.size() < MAX_CALLS) {
        call = &m_calls.emplace_back();
    } else {
        call = &m_calls[m_oldest];
        m_oldest = (m_oldest + 1) % MAX_CALLS;
    }
    call->operation.assign(operation);
    call->file.clear();
    call->loop = false;
    call->pitch = 1.f;
    call->pan = 0.f;
    call->gain = 1.f;
    call->volume = 0.f;
    call->id = 0;
    return *call;
}

void RecordingAudioEngine::clearCalls() {
    m_calls.clear();
    m_oldest = 0;
}

void RecordingAudioEngine::forgetEffect(unsigned id) {
    if (const auto it = std::find(m_oneShots.begin(), m_oneShots.end(), id); it != m_oneShots.end())
        m_oneShots.erase(it);
    else if (const auto loop = std::find(m_loops.begin(), m_loops.end(), id); loop != m_loops.end())
        m_loops.erase(loop);
}

void RecordingAudioEngine::preloadBackgroundMusic(const std::string& file) {
    Call& call = record("preloadBackgroundMusic");
    call.file = file;
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    Call& call = record("playBackgroundMusic");
    call.file = file;
    call.loop = loop;
    m_music = file;
    m_musicLoop = loop;
    m_musicPlaying = true;
    m_musicPaused = false;
}

void RecordingAudioEngine::stopBackgroundMusic(bool releaseData) {
    Call& call = record("stopBackgroundMusic");
    call.loop = releaseData;
    m_musicPlaying = false;
    m_musicPaused = false;
    if (releaseData)
        m_music.clear();
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    if (m_musicPlaying)
        m_musicPaused = true;
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    m_musicPaused = false;
}

void RecordingAudioEngine::rewindBackgroundMusic() {
    record("rewindBackgroundMusic");
}

bool RecordingAudioEngine::isBackgroundMusicPlaying() const {
    return m_musicPlaying && !m_musicPaused;
}

void RecordingAudioEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = std::clamp(volume, 0.f, 1.f);
    Call& call = record("setBackgroundMusicVolume");
    call.volume = m_musicVolume;
}

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                          float gain) {
    const unsigned id = m_nextEffectId++;
    Call& call = record("playEffect");
    call.file = file;
    call.loop = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    call.id = id;
    if (loop) {
        m_loops.push_back(id);
    } else {
        m_oneShots.push_back(id);
        if (getActiveEffectCount() > MAX_ACTIVE_EFFECTS)
            m_oneShots.pop_front();
    }
    return id;
}

void RecordingAudioEngine::stopEffect(unsigned id) {
    Call& call = record("stopEffect");
    call.id = id;
    forgetEffect(id);
}

void RecordingAudioEngine::pauseEffect(unsigned id) {
    Call& call = record("pauseEffect");
    call.id = id;
}

void RecordingAudioEngine::resumeEffect(unsigned id) {
    Call& call = record("resumeEffect");
    call.id = id;
}

void RecordingAudioEngine::stopAllEffects() {
    record("stopAllEffects");
    m_oneShots.clear();
    m_loops.clear();
}

void RecordingAudioEngine::pauseAllEffects() {
    record("pauseAllEffects");
}

void RecordingAudioEngine::resumeAllEffects() {
    record("resumeAllEffects");
}

void RecordingAudioEngine::setEffectsVolume(float volume) {
    m_effectsVolume = std::clamp(volume, 0.f, 1.f);
    Call& call = record("setEffectsVolume");
    call.volume = m_effectsVolume;
}

void RecordingAudioEngine::preloadEffect(const std::string& file) {
    Call& call = record("preloadEffect");
    call.file = file;
}

void RecordingAudioEngine::unloadEffect(const std::string& file) {
    Call& call = record("unloadEffect");
    call.file = file;
}

void RecordingAudioEngine::pauseAll() {
    record("pauseAll");
    if (m_musicPlaying)
        m_musicPaused = true;
}

void RecordingAudioEngine::resumeAll() {
    record("resumeAll");
    m_musicPaused = false;
}

void RecordingAudioEngine::stopAll() {
    record("stopAll");
    m_musicPlaying = false;
    m_musicPaused = false;
    m_oneShots.clear();
    m_loops.clear();
}

std::vector<RecordingAudioEngine::Call> RecordingAudioEngine::getCalls(const std::string& operation) const {
    std::vector<Call> calls;
    for (std::size_t i = 0; i < m_calls.size(); ++i) {
        const Call& call = m_calls[(m_oldest + i) % m_calls.size()];
        if (call.operation == operation)
            calls.push_back(call);
    }
    return calls;
}

} // namespace engine
