/*
 * Opens one OpenAL output at a time, either the real device or a loopback that renders into
 * memory, and hides its buffers and sources behind plain ids. Both ways of opening first close
 * what was open, then finish in MakeContext, and the state they share is the device and context
 * held here. The remaining calls do nothing, or return a neutral value, while no context exists or
 * the id is 0, so callers need not check for a missing device. Ids belong to the context that made
 * them and must not be used after Close. A sound needs a buffer and a voice, joined by SetBuffer
 * before Play.
 */
#include "engine/audio/AlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace vorlin::al {

namespace {

ALCdevice* g_device = nullptr;
ALCcontext* g_context = nullptr;
bool g_loopback = false;
// Set only by OpenLoopback and left in place by Close, so it does not tell on its own whether a
// loopback device is open.
LPALCRENDERSAMPLESSOFT g_render = nullptr;

// Expects g_device to be open and takes charge of it: on failure the context goes first, then the
// device, and both pointers are null again, so IsOpen stays false.
bool MakeContext(const ALCint* attributes, std::string& error) {
    g_context = alcCreateContext(g_device, attributes);
    if (!g_context || !alcMakeContextCurrent(g_context)) {
        error = "no audio context";
        if (g_context) alcDestroyContext(g_context);
        g_context = nullptr;
        alcCloseDevice(g_device);
        g_device = nullptr;
        return false;
    }
    alListenerf(AL_GAIN, 1.0f);
    // Reading the error also clears it, so that nothing left from set-up is blamed on the first
    // buffer or voice.
    alGetError();
    return true;
}

// A machine without sound cards: the ALSA and OSS backends would only print a page of errors
// (from the ALSA library itself) before failing, so only the sound-server backends are asked,
// and OpenAL Soft's own error lines are left to our single warning. A driver list or log level
// the user set is kept.
void QuietBackendsWithoutSoundCards() {
    // With the error code passed in, a missing folder gives an empty loop instead of an exception,
    // and so counts as having no cards.
    std::error_code ec;
    bool cards = false;
    // A test for the start of the name: "pcmC0D0p" is a playback or capture device and counts,
    // "controlC0" does not.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec))
        if (entry.path().filename().string().rfind("pcm", 0) == 0) cards = true;
    if (cards) return;
    setenv("ALSOFT_DRIVERS", "pipewire,pulse", 0);
    setenv("ALSOFT_LOGLEVEL", "0", 0);
}

}  // namespace

bool OpenDefault(std::string& error) {
    Close();
    // Must come before the device is opened, because OpenAL Soft reads these variables when it
    // initialises.
    QuietBackendsWithoutSoundCards();
    g_device = alcOpenDevice(nullptr);
    if (!g_device) {
        error = "no output device";
        return false;
    }
    g_loopback = false;
    return MakeContext(nullptr, error);
}

bool OpenLoopback(int sampleRate, int channels, std::string& error) {
    Close();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "ALC_SOFT_loopback is not available";
        return false;
    }
    // Extension functions are looked up by name at run time, and with a null device since none is
    // open yet.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    g_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !g_render) {
        error = "ALC_SOFT_loopback entry points are missing";
        return false;
    }
    g_device = open(nullptr);
    if (!g_device) {
        error = "the loopback device did not open";
        return false;
    }
    g_loopback = true;
    // Pairs of name and value, ended by 0. A loopback context has to be told its format: float
    // matches the buffer Render fills, and a channel count other than 2 gives mono. The limiter is
    // off so that it does not turn down loud output.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 channels == 2 ? ALC_STEREO_SOFT : ALC_MONO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    return MakeContext(attributes, error);
}

// The context is released before it is destroyed, and destroyed before its device is closed.
// Calling this with nothing open is harmless, which both open functions rely on.
void Close() {
    if (g_context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(g_context);
        g_context = nullptr;
    }
    if (g_device) {
        alcCloseDevice(g_device);
        g_device = nullptr;
    }
    g_loopback = false;
}

bool IsOpen() {
    return g_context != nullptr;
}

void Render(float* out, int frames) {
    // All three are checked because a failed MakeContext leaves the loopback flag set without a
    // device. Nothing is written to out in that case.
    if (g_loopback && g_device && g_render) g_render(g_device, out, frames);
}

unsigned CreateBuffer(const int16_t* samples, size_t frames, int channels, int sampleRate) {
    if (!g_context) return 0;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size is in bytes: 1000 stereo frames are 1000 × 2 × 2 = 4000. OpenAL copies the data, so
    // the caller may free its samples afterwards.
    alBufferData(buffer, format, samples, ALsizei(frames * size_t(channels) * sizeof(int16_t)), sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

void DeleteBuffer(unsigned buffer) {
    if (!g_context || !buffer) return;
    ALuint b = buffer;
    alDeleteBuffers(1, &b);
    // OpenAL refuses to delete a buffer that a voice still holds; the error is dropped here so
    // that a later check does not pick it up.
    alGetError();
}

unsigned CreateVoice() {
    if (!g_context) return 0;
    ALuint voice = 0;
    alGenSources(1, &voice);
    if (alGetError() != AL_NO_ERROR) return 0;
    // Flat, non-positional playback: every sound of the game is heard at the listener.
    alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(voice, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(voice, AL_ROLLOFF_FACTOR, 0.0f);
    // Mixer groups may lift a sound above unity (the effects group sits at +8.6 dB).
    ALfloat limit = alGetFloat(AL_GAIN_LIMIT_SOFT);
    // Without the gain limit extension the query fails and the limit falls back to 1. The lift of
    // 8.6 dB is a factor of about 2.7, which the default maximum gain of 1 would cut off.
    if (alGetError() != AL_NO_ERROR || limit < 1.0f) limit = 1.0f;
    alSourcef(voice, AL_MAX_GAIN, limit);
    alGetError();
    return voice;
}

void DeleteVoice(unsigned voice) {
    if (!g_context || !voice) return;
    ALuint v = voice;
    // Stopping and detaching first lets go of the buffer, which can then be deleted as well.
    alSourceStop(v);
    alSourcei(v, AL_BUFFER, 0);
    alDeleteSources(1, &v);
    alGetError();
}

void SetBuffer(unsigned voice, unsigned buffer) {
    if (!g_context || !voice) return;
    // OpenAL does not allow another buffer on a playing or paused source, so it is stopped first.
    // Buffer 0 detaches the current one.
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, ALint(buffer));
}

void SetGain(unsigned voice, float gain) {
    if (g_context && voice) alSourcef(voice, AL_GAIN, std::max(0.0f, gain));
}

void SetPitch(unsigned voice, float pitch) {
    // OpenAL refuses a pitch of zero; a tiny one keeps the voice alive and silent enough.
    if (g_context && voice) alSourcef(voice, AL_PITCH, std::clamp(pitch, 0.001f, 255.0f));
}

void SetLooping(unsigned voice, bool loop) {
    if (g_context && voice) alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void SetOffset(unsigned voice, float seconds) {
    if (g_context && voice) alSourcef(voice, AL_SEC_OFFSET, std::max(0.0f, seconds));
    // An offset beyond the end of the buffer is refused; clearing the error keeps it from failing
    // a later CreateBuffer or CreateVoice.
    alGetError();
}

float Offset(unsigned voice) {
    if (!g_context || !voice) return 0.0f;
    ALfloat s = 0.0f;
    alGetSourcef(voice, AL_SEC_OFFSET, &s);
    return s;
}

void Play(unsigned voice) {
    // A paused voice resumes where it was, while one already playing starts again from the
    // beginning.
    if (g_context && voice) alSourcePlay(voice);
}
void Pause(unsigned voice) {
    if (g_context && voice) alSourcePause(voice);
}
void Stop(unsigned voice) {
    if (g_context && voice) alSourceStop(voice);
}

VoiceState State(unsigned voice) {
    if (!g_context || !voice) return VoiceState::Stopped;
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return VoiceState::Playing;
    if (state == AL_PAUSED) return VoiceState::Paused;
    // Also covers a voice that has not been played yet, which OpenAL reports as a separate initial
    // state.
    return VoiceState::Stopped;
}

}  // namespace vorlin::al
