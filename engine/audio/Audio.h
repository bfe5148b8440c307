#pragma once
// Sound: clips by resource name, sources, the master volume and the output the sources write to.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
