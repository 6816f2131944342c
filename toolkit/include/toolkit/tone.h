#pragma once

namespace toolkit {

// Sounds a tone on the default audio device and returns when it has played.
// Without a device it returns at once, silently.
void Beep(unsigned frequencyHz, unsigned durationMs);

}  // namespace toolkit
