#pragma once
// The window's sound: no samples are shipped, so every sound is made from its clip name
// (Synth.h), every known one when the sound opens, mixed as loud and as pitched as the event says; loops
// (the music) play until stopped.
// Internal to the front end.
#include <memory>

#include "engine/audio/AudioOutput.h"

namespace frontend {

// A backend playing on the default sound device; null (logged) when there is none.
std::shared_ptr<AudioBackend> OpenBeeper();

}  // namespace frontend
