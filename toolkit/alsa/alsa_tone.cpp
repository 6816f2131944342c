// The start tone through ALSA's default device, which also reaches
// PipeWire or PulseAudio where the desktop runs one.
#include "toolkit/tone.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace toolkit {
namespace {

constexpr unsigned kRate = 48000;
constexpr double kAmplitude = 0.4 * 32767.0;
// Short ramps at both ends keep the speaker from clicking.
constexpr unsigned kRampFrames = kRate / 200;

// A machine without sound is normal here: ALSA's complaints stay off the
// terminal.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

std::vector<std::int16_t> Sine(unsigned frequencyHz, unsigned durationMs)
{
    const std::size_t frames = std::size_t{kRate} * durationMs / 1000;
    std::vector<std::int16_t> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double ramp =
            std::min({1.0, double(i) / kRampFrames, double(frames - 1 - i) / kRampFrames});
        const double phase = 2.0 * std::numbers::pi * frequencyHz * double(i) / kRate;
        samples[i] = static_cast<std::int16_t>(std::lround(kAmplitude * ramp * std::sin(phase)));
    }
    return samples;
}

}  // namespace

void Beep(unsigned frequencyHz, unsigned durationMs)
{
    snd_lib_error_set_handler(Quiet);
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0)
        return;
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                           100000) == 0) {
        const std::vector<std::int16_t> samples = Sine(frequencyHz, durationMs);
        std::size_t written = 0;
        while (written < samples.size()) {
            snd_pcm_sframes_t n =
                snd_pcm_writei(pcm, samples.data() + written, samples.size() - written);
            if (n < 0)
                n = snd_pcm_recover(pcm, static_cast<int>(n), 1);
            if (n < 0)
                break;
            written += static_cast<std::size_t>(n);
        }
        snd_pcm_drain(pcm);  // returns when the last sample has played
    }
    snd_pcm_close(pcm);
}

}  // namespace toolkit
