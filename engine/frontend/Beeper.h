#pragma once
// The window's sound: no samples are shipped, so every sound that starts is a short tone, pitched by its
// clip name and as loud as the event says. Internal to the front end.
#include <memory>

#include "engine/audio/AudioOutput.h"

namespace frontend {

// A backend playing on the default sound device; null (logged) when there is none.
std::shared_ptr<AudioBackend> OpenBeeper();

// The tone of a clip: a steady pitch per name, within a comfortable range (Hz).
float BeepFrequency(const std::string& clip);

}  // namespace frontend
