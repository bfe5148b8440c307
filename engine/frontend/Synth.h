#pragma once
// The window's sounds, made rather than shipped: each clip name gets a short sound from a small table of
// parameters (shots are noise bursts, roars low growls, pickups rising chimes ...), the music tracks are
// generated loops. Internal to the front end.
#include <string>
#include <vector>

namespace frontend {

constexpr int kSynthRate = 44100;

// The families of sounds: what a name is played for decides how it is made.
enum class SoundKind { Other, Shot, Reload, Footstep, Jump, Roar, Pickup, Click, Win, Lose, Announcer, Crowd, Score, Unlock, Notice, Error };
const char* ToString(SoundKind kind);

// How one sound is made.
struct SoundRecipe {
    SoundKind kind = SoundKind::Other;
    float seconds = 0.1f;
    float startHz = 440, endHz = 440;  // pitch glides from start to end
    float noise = 0;                   // share of noise against the tone
    int wave = 0;                      // 0 sine, 1 square, 2 saw
    float attack = 0.005f;             // seconds
    float decay = 1;                   // power of the fade to silence (higher dies sooner)
    float vibratoHz = 0, vibratoDepth = 0;
    float smooth = 0;                  // 0..1: how much the noise is low-passed (a thud rather than a hiss)
    std::vector<int> notes;            // semitone steps played one after the other over the length
    float volume = 1;
};

// The recipe of a clip name: its family from the table of the game's sounds (with or without the
// "Sounds/" folder), else by the words in the name; varied by the rest so that no two names sound alike.
// Music names (starting "Bgm" or under "Musics/") are loops.
SoundRecipe RecipeFor(const std::string& clip);
bool IsMusic(const std::string& clip);
// Every sound and music name the game plays, as the clips are named ("Sounds/AK_Shoot"): made when the
// sound opens, so that no sound waits for its making on first use.
const std::vector<std::string>& KnownClips();
// Mono samples in -1..1 at kSynthRate.
std::vector<float> Synthesize(const SoundRecipe& recipe);
// A music loop of a few bars, seeded by the name.
std::vector<float> SynthesizeMusic(const std::string& clip);

}  // namespace frontend
