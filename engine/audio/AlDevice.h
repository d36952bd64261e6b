#pragma once
// The one place that talks to OpenAL: the output device, sample buffers and voices (AL sources).
// Ids are plain numbers so that no OpenAL header leaks out of this folder's .cpp files.
#include <cstddef>
#include <cstdint>
#include <string>

namespace vorlin::al {

enum class VoiceState { Stopped, Playing, Paused };

// The default output device; false (with the reason) when none opens.
bool OpenDefault(std::string& error);
// A device that renders into memory on request (OpenAL Soft loopback), float samples.
bool OpenLoopback(int sampleRate, int channels, std::string& error);
void Close();
bool IsOpen();
// Fills frames × channels floats; only on a loopback device.
void Render(float* out, int frames);

unsigned CreateBuffer(const int16_t* samples, size_t frames, int channels, int sampleRate);
void DeleteBuffer(unsigned buffer);

unsigned CreateVoice();
void DeleteVoice(unsigned voice);
void SetBuffer(unsigned voice, unsigned buffer);
void SetGain(unsigned voice, float gain);
void SetPitch(unsigned voice, float pitch);
void SetLooping(unsigned voice, bool loop);
void SetOffset(unsigned voice, float seconds);
float Offset(unsigned voice);
void Play(unsigned voice);
void Pause(unsigned voice);
void Stop(unsigned voice);
VoiceState State(unsigned voice);

}  // namespace vorlin::al
