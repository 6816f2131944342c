// The start tone through ALSA's default device, which also reaches
// PipeWire or PulseAudio where the desktop runs one.
//
// libasound is loaded at the first tone, not at start-up: most runs sound a
// single tone, and a machine without it still runs the program, silently.
// The tone plays on a worker thread that the caller waits for with a
// deadline: a device that blocks (a stuck server, a FIFO nobody reads) may
// hold the worker, never the window. A stuck worker is left to finish on
// its own; while it is stuck, further tones are skipped.
#include "toolkit/tone.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <numbers>
#include <system_error>
#include <thread>
#include <vector>

namespace toolkit {
namespace {

constexpr unsigned kRate = 48000;
constexpr double kAmplitude = 0.4 * 32767.0;
// Short ramps at both ends keep the speaker from clicking.
constexpr unsigned kRampFrames = kRate / 200;
// How much longer than the tone itself a caller waits for the device.
constexpr auto kGrace = std::chrono::milliseconds(700);

// The few functions of libasound the tone uses, resolved once.
struct Alsa {
    decltype(&snd_lib_error_set_handler) set_error_handler = nullptr;
    decltype(&snd_pcm_open) open = nullptr;
    decltype(&snd_pcm_set_params) set_params = nullptr;
    decltype(&snd_pcm_writei) writei = nullptr;
    decltype(&snd_pcm_recover) recover = nullptr;
    decltype(&snd_pcm_drain) drain = nullptr;
    decltype(&snd_pcm_close) close = nullptr;

    bool Load()
    {
        // Kept for the life of the process: an abandoned worker may still
        // be inside it.
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return false;
        return Resolve(library, "snd_lib_error_set_handler", set_error_handler) &&
               Resolve(library, "snd_pcm_open", open) &&
               Resolve(library, "snd_pcm_set_params", set_params) &&
               Resolve(library, "snd_pcm_writei", writei) &&
               Resolve(library, "snd_pcm_recover", recover) &&
               Resolve(library, "snd_pcm_drain", drain) && Resolve(library, "snd_pcm_close", close);
    }

private:
    template <class Function>
    static bool Resolve(void* library, const char* name, Function& function)
    {
        function = reinterpret_cast<Function>(dlsym(library, name));
        return function != nullptr;
    }
};

// Null when libasound is not installed. Never destroyed: a worker may still
// be playing while the process exits.
const Alsa* LoadedAlsa()
{
    static const Alsa* const alsa = [] {
        auto loaded = std::make_unique<Alsa>();
        return loaded->Load() ? loaded.release() : nullptr;
    }();
    return alsa;
}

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

// Opens the default device, plays the samples and waits until the last has
// sounded. Any failure ends the tone early, silently.
void Play(const Alsa& alsa, const std::vector<std::int16_t>& samples)
{
    alsa.set_error_handler(Quiet);
    snd_pcm_t* pcm = nullptr;
    if (alsa.open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0)
        return;
    if (alsa.set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                        100000) == 0) {
        std::size_t written = 0;
        while (written < samples.size()) {
            snd_pcm_sframes_t n =
                alsa.writei(pcm, samples.data() + written, samples.size() - written);
            if (n < 0)
                n = alsa.recover(pcm, static_cast<int>(n), 1);
            if (n < 0)
                break;
            written += static_cast<std::size_t>(n);
        }
        alsa.drain(pcm);  // returns when the last sample has played
    }
    alsa.close(pcm);
}

// What a caller and its worker share; the worker may outlive the caller.
struct Playback {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
};

// The tone in flight, if its caller gave up waiting for it.
std::weak_ptr<Playback> stuck;

}  // namespace

void Beep(unsigned frequencyHz, unsigned durationMs)
{
    if (auto previous = stuck.lock()) {
        const std::lock_guard<std::mutex> lock(previous->mutex);
        if (!previous->finished)
            return;  // the device has not given back the last tone yet
    }
    auto playback = std::make_shared<Playback>();
    auto samples = std::make_shared<std::vector<std::int16_t>>(Sine(frequencyHz, durationMs));
    try {
        std::thread([playback, samples] {
            // A device that writes into a pipe whose reader has gone must end
            // the tone, not the program: the write fails instead of raising
            // SIGPIPE, which only this thread ever blocks.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            if (const Alsa* alsa = LoadedAlsa())
                Play(*alsa, *samples);
            const std::lock_guard<std::mutex> lock(playback->mutex);
            playback->finished = true;
            playback->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return;  // no thread to play on: no tone
    }
    std::unique_lock<std::mutex> lock(playback->mutex);
    const auto deadline = std::chrono::milliseconds(durationMs) + kGrace;
    if (!playback->done.wait_for(lock, deadline, [&] { return playback->finished; }))
        stuck = playback;
}

}  // namespace toolkit
