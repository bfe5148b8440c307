/*
 * Turns a clip's name into samples by computation alone, so equal names give equal sound. For
 * effects, RecipeFor finds the name's kind, first by exact table entry and then by the words in
 * it, and fills a SoundRecipe that Synthesize renders as floats within -1..1 at kSynthRate. Music
 * takes no recipe: SynthesizeMusic composes a loop straight from the name. Choosing between the
 * two paths is left to the caller, with IsMusic as the test. A hash of the name varies pitch,
 * tempo and chords, and the only shared state is constant tables.
 */
#include "engine/frontend/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/math/Mathf.h"

namespace frontend {
namespace {

bool Has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// Hashes bytes as unsigned, so characters above 127 do not sign-extend, and lets the product wrap
// at 32 bits. Pitches and tempos hang on this value: changing the hash retunes the clips that vary
// by name.
uint32_t Fnv1a(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// A small steady noise source, so the same name always makes the same sound.
struct Noise {
    // Must start nonzero: the shifts and xors map zero to zero, and Next would then return -1
    // forever.
    uint32_t state;
    float Next() {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        // The low 24 bits over 2^23 give 0 to just under 2, so the result runs from -1 to just
        // under 1.
        return static_cast<float>(state & 0xFFFFFF) / static_cast<float>(0x800000) - 1.0f;
    }
};

// Phase counts whole turns, not radians, and only its fraction matters, so callers may let it
// grow. Wave 1 is a square, 2 a rising saw, anything else a sine.
float Wave(int wave, float phase) {
    const float f = phase - std::floor(phase);
    switch (wave) {
        case 1: return f < 0.5f ? 0.6f : -0.6f;
        case 2: return (2 * f - 1) * 0.7f;
        default: return std::sin(2 * Mathf::PI * f);
    }
}

// The game's sounds by what they are played for.
struct Known {
    const char* name;
    SoundKind kind;
};
// Matched by the whole name, case included. Rows such as sfx_notice and sfx_error hold none of the
// words KindByWords looks for, so without their rows they would fall to Other.
constexpr Known kKnown[] = {
    {"Sounds/Pistol_Shoot", SoundKind::Shot},        {"Sounds/Pistol_Shoot_Team", SoundKind::Shot},
    {"Sounds/Shotgun_Shoot", SoundKind::Shot},       {"Sounds/Shotgun_Shoot_Team", SoundKind::Shot},
    {"Sounds/AK_Shoot", SoundKind::Shot},            {"Sounds/AK_Shoot_Team", SoundKind::Shot},
    {"Sounds/Sniper_Shoot", SoundKind::Shot},        {"Sounds/Sniper_Shoot_Team", SoundKind::Shot},
    {"Sounds/Gatling_Shoot", SoundKind::Shot},       {"Sounds/Gatling_Shoot_Team", SoundKind::Shot},
    {"Sounds/Pistol_Reload", SoundKind::Reload},     {"Sounds/Shotgun_Reload", SoundKind::Reload},
    {"Sounds/AK_Reload", SoundKind::Reload},         {"Sounds/Sniper_Reload", SoundKind::Reload},
    {"Sounds/Gatling_Reload", SoundKind::Reload},    {"Sounds/ReloadAkm", SoundKind::Reload},
    {"Sounds/ReloadAug", SoundKind::Reload},         {"Sounds/Footstep01", SoundKind::Footstep},
    {"Sounds/Footstep02", SoundKind::Footstep},      {"Sounds/Footstep03", SoundKind::Footstep},
    {"Sounds/Footstep04", SoundKind::Footstep},      {"Sounds/Jump", SoundKind::Jump},
    {"Sounds/Runebook Roar", SoundKind::Roar},       {"Sounds/NextBoss Roar", SoundKind::Roar},
    {"Sounds/PrismBlue_Roar", SoundKind::Roar},      {"Sounds/Pick_up_Item", SoundKind::Pickup},
    {"Sounds/Pick_up_weapon", SoundKind::Pickup},    {"Sounds/sfx_click", SoundKind::Click},
    {"Sounds/SFX_Win", SoundKind::Win},              {"Sounds/SFX_Lose", SoundKind::Lose},
    {"Sounds/doublekill", SoundKind::Announcer},     {"Sounds/triplekill", SoundKind::Announcer},
    {"Sounds/quadkill", SoundKind::Announcer},       {"Sounds/rampage", SoundKind::Announcer},
    {"Sounds/doublerampage", SoundKind::Announcer},  {"Sounds/triplerampage", SoundKind::Announcer},
    {"Sounds/sfx_crowd_applause_01", SoundKind::Crowd}, {"Sounds/sfx_crowd_applause_02", SoundKind::Crowd},
    {"Sounds/sfx_crowd_applause_03", SoundKind::Crowd}, {"Sounds/sfx_crowd_oohs_01", SoundKind::Crowd},
    {"Sounds/sfx_crowd_oohs_02", SoundKind::Crowd},  {"Sounds/sfx_crowd_oohs_03", SoundKind::Crowd},
    {"Sounds/sfx_score_loop", SoundKind::Score},     {"Sounds/sfx_score_stop", SoundKind::Score},
    {"Sounds/sfx_unlock", SoundKind::Unlock},        {"Sounds/sfx_notice", SoundKind::Notice},
    {"Sounds/sfx_error", SoundKind::Error},
};
constexpr const char* kMusic[] = {"Musics/Bgm_Menu", "Musics/Bgm_Gameplay_4", "Musics/Bgm_Gameplay_5"};

// The family of a name the table does not hold, by the words in it.
SoundKind KindByWords(const std::string& clip) {
    // Case matters and the first hit wins, so the order of these tests is part of the result: a
    // name with both Shoot and Reload is a shot.
    if (Has(clip, "Shoot")) return SoundKind::Shot;
    if (Has(clip, "Roar")) return SoundKind::Roar;
    if (Has(clip, "Reload")) return SoundKind::Reload;
    if (Has(clip, "Footstep")) return SoundKind::Footstep;
    if (Has(clip, "Jump")) return SoundKind::Jump;
    if (Has(clip, "Pick_up")) return SoundKind::Pickup;
    if (Has(clip, "unlock")) return SoundKind::Unlock;
    if (Has(clip, "click")) return SoundKind::Click;
    if (Has(clip, "Win")) return SoundKind::Win;
    if (Has(clip, "Lose")) return SoundKind::Lose;
    if (Has(clip, "kill") || Has(clip, "rampage")) return SoundKind::Announcer;
    if (Has(clip, "applause") || Has(clip, "oohs")) return SoundKind::Crowd;
    if (Has(clip, "score")) return SoundKind::Score;
    return SoundKind::Other;
}

SoundKind KindOf(const std::string& clip) {
    for (const Known& k : kKnown)
        if (clip == k.name) return k.kind;
    return KindByWords(clip);
}

// Each weapon its own weight of shot.
SoundRecipe Shot(const std::string& clip) {
    SoundRecipe r;
    r.kind = SoundKind::Shot;
    r.noise = 0.75f;
    r.decay = 3;
    r.smooth = 0.3f;
    r.wave = 1;
    // Each branch overrides the defaults above where it differs; only AK keeps smooth at 0.3, and
    // only Sniper changes decay. A shot with none of these words gets the pistol's values.
    if (Has(clip, "Shotgun")) r.seconds = 0.45f, r.startHz = 180, r.endHz = 50, r.smooth = 0.55f;
    else if (Has(clip, "Sniper")) r.seconds = 0.6f, r.startHz = 240, r.endHz = 40, r.decay = 4, r.smooth = 0.2f;
    else if (Has(clip, "Gatling")) r.seconds = 0.09f, r.startHz = 500, r.endHz = 200, r.smooth = 0.1f;
    else if (Has(clip, "AK")) r.seconds = 0.16f, r.startHz = 320, r.endHz = 90;
    else r.seconds = 0.14f, r.startHz = 700, r.endHz = 200, r.smooth = 0.05f;  // pistol
    // Allies' shots sound further away.
    if (Has(clip, "Team")) r.volume = 0.5f, r.smooth = std::min(0.8f, r.smooth + 0.3f);
    // For a Team clip the pistol's smooth ends at 0.35, while the shotgun's 0.55 + 0.3 is held at
    // 0.8.
    return r;
}

SoundRecipe Roar(uint32_t h) {
    SoundRecipe r;
    r.kind = SoundKind::Roar;
    r.seconds = 1.1f;
    // A hash with h % 60 = 37 starts at 127 Hz and sinks to about 76. As 5 divides 60, the same
    // remainder also settles the vibrato, here 9 Hz.
    r.startHz = 90.0f + static_cast<float>(h % 60);
    r.endHz = r.startHz * 0.6f;
    r.wave = 2;
    r.noise = 0.35f;
    r.smooth = 0.5f;
    r.attack = 0.12f;
    r.decay = 1.5f;
    r.vibratoHz = 7.0f + static_cast<float>(h % 5);
    r.vibratoDepth = 0.08f;
    return r;
}
}  // namespace

const char* ToString(SoundKind kind) {
    switch (kind) {
        case SoundKind::Other: return "Other";
        case SoundKind::Shot: return "Shot";
        case SoundKind::Reload: return "Reload";
        case SoundKind::Footstep: return "Footstep";
        case SoundKind::Jump: return "Jump";
        case SoundKind::Roar: return "Roar";
        case SoundKind::Pickup: return "Pickup";
        case SoundKind::Click: return "Click";
        case SoundKind::Win: return "Win";
        case SoundKind::Lose: return "Lose";
        case SoundKind::Announcer: return "Announcer";
        case SoundKind::Crowd: return "Crowd";
        case SoundKind::Score: return "Score";
        case SoundKind::Unlock: return "Unlock";
        case SoundKind::Notice: return "Notice";
        case SoundKind::Error: return "Error";
    }
    return "?";
}

const std::vector<std::string>& KnownClips() {
    // Built once, on the first call, and kept for the program's life, so the returned reference
    // stays valid. Effects come first, then music, in table order.
    static const std::vector<std::string> all = [] {
        std::vector<std::string> v;
        for (const Known& k : kKnown) v.emplace_back(k.name);
        for (const char* m : kMusic) v.emplace_back(m);
        return v;
    }();
    return all;
}

// The rfind from position 0 is a prefix test. Bgm_X and Sounds/Bgm_X count as music, MyBgm does
// not.
bool IsMusic(const std::string& clip) { return clip.rfind("Bgm", 0) == 0 || Has(clip, "Musics/") || Has(clip, "/Bgm"); }

// Adding the folder before hashing makes Jump and Sounds/Jump reach the same row and the same
// pitch; the recursion ends there because the new name has a slash. Music is not singled out:
// Musics/Bgm_Menu would come back as the short blip of an unknown name.
SoundRecipe RecipeFor(const std::string& clip) {
    // A bare name is the clip of that name in the sounds' folder.
    if (clip.find('/') == std::string::npos) return RecipeFor("Sounds/" + clip);
    const uint32_t h = Fnv1a(clip);
    const float vary = static_cast<float>(h % 1000) / 999.0f;  // 0..1, steady per name
    SoundRecipe r;
    r.kind = KindOf(clip);
    // Shot and Roar build their own recipe. The other cases fill r, and fields they leave alone
    // keep SoundRecipe's defaults.
    switch (r.kind) {
        case SoundKind::Shot: return Shot(clip);
        case SoundKind::Roar: return Roar(h);
        case SoundKind::Reload:
            // Two clicks of the magazine, out and in.
            r.seconds = 0.5f, r.startHz = 1800 + 400 * vary, r.endHz = 900, r.noise = 0.6f, r.wave = 1, r.decay = 0.6f;
            // Notes are semitone offsets that share the sound's length equally. Here each lasts
            // 0.125 s: a click, two rests, then a click five semitones higher at 0.375 s.
            r.notes = {0, -100, -100, 5};  // -100 is a rest
            return r;
        case SoundKind::Footstep:
            r.seconds = 0.09f, r.startHz = 110 + 30 * vary, r.endHz = 60, r.noise = 0.7f, r.smooth = 0.85f, r.decay = 4;
            r.volume = 0.6f;
            return r;
        case SoundKind::Jump:
            r.seconds = 0.25f, r.startHz = 260, r.endHz = 620, r.wave = 1, r.decay = 1.5f, r.volume = 0.5f;
            return r;
        case SoundKind::Pickup:
            r.seconds = 0.3f;
            // Equal start and end switch off the glide, so only the notes move the pitch.
            r.startHz = r.endHz = 660 + 120 * vary;
            r.notes = Has(clip, "weapon") ? std::vector<int>{0, 7, 12} : std::vector<int>{0, 4, 7, 12};
            r.decay = 0.8f;
            return r;
        case SoundKind::Unlock:
            // A longer, brighter chime than a pickup's.
            r.seconds = 0.6f;
            r.startHz = r.endHz = 784 + 120 * vary;
            r.notes = {0, 4, 7, 12, 16};
            r.decay = 0.8f;
            return r;
        case SoundKind::Notice:
            // A soft two-note ping.
            r.seconds = 0.35f, r.startHz = r.endHz = 880, r.decay = 1.2f, r.volume = 0.6f;
            r.notes = {0, 5};
            return r;
        case SoundKind::Error:
            // A low buzz stepping down.
            r.seconds = 0.4f, r.startHz = r.endHz = 220, r.wave = 1, r.decay = 1, r.volume = 0.6f;
            r.notes = {0, -4};
            return r;
        case SoundKind::Click:
            r.seconds = 0.04f, r.startHz = r.endHz = 1400, r.wave = 1, r.decay = 3, r.volume = 0.5f;
            return r;
        case SoundKind::Win:
            r.seconds = 1.6f, r.startHz = r.endHz = 523, r.wave = 1, r.decay = 0.7f;
            r.notes = {0, 4, 7, 12, 7, 12};
            return r;
        case SoundKind::Lose:
            r.seconds = 1.6f, r.startHz = r.endHz = 392, r.wave = 2, r.decay = 0.8f;
            r.notes = {0, -1, -3, -5, -8};
            return r;
        case SoundKind::Announcer: {
            // The announcer's sting: more notes for the bigger streaks.
            const int steps = Has(clip, "double") ? 2 : Has(clip, "triple") ? 3 : Has(clip, "quad") ? 4 : 5;
            r.seconds = 0.9f, r.startHz = r.endHz = Has(clip, "rampage") ? 330 : 440, r.wave = 2, r.decay = 0.6f;
            // Notes climb three semitones at a time: quadkill plays 0, 3, 6, 9, from 440 Hz up to
            // about 740.
            for (int i = 0; i < steps; ++i) r.notes.push_back(i * 3);
            return r;
        }
        case SoundKind::Crowd:
            r.seconds = 1.6f, r.noise = 1, r.smooth = Has(clip, "oohs") ? 0.9f : 0.2f, r.attack = 0.2f, r.decay = 1.2f;
            // Applause has noise at 1, which mutes the tone, yet startHz still matters: Synthesize
            // seeds its noise from it, so applause clips can differ from each other.
            r.startHz = r.endHz = 300 + 60 * vary;
            if (Has(clip, "oohs")) r.noise = 0.5f, r.vibratoHz = 5, r.vibratoDepth = 0.05f, r.endHz = r.startHz * 0.8f;
            r.volume = 0.5f;
            return r;
        case SoundKind::Score:
            r.seconds = Has(clip, "loop") ? 0.12f : 0.3f, r.startHz = r.endHz = 880 + 200 * vary, r.decay = 2;
            r.notes = Has(clip, "stop") ? std::vector<int>{0, 12} : std::vector<int>{};
            r.volume = 0.6f;
            return r;
        case SoundKind::Other: break;
    }
    // Anything else: a short blip of its own pitch.
    r.seconds = 0.12f;
    // Picks one of 24 semitones over two octaves: h % 24 = 12 gives 660 Hz.
    r.startHz = r.endHz = 330.0f * std::exp2(static_cast<float>(h % 24) / 12.0f);
    r.decay = 2;
    return r;
}

std::vector<float> Synthesize(const SoundRecipe& r) {
    // At least one sample, so the result is never empty and the division by n below holds.
    const int n = std::max(1, static_cast<int>(r.seconds * kSynthRate));
    std::vector<float> out(static_cast<size_t>(n));
    Noise noise{0x9E3779B9u ^ static_cast<uint32_t>(r.startHz * 7 + r.seconds * 1000)};
    float phase = 0, low = 0;
    const size_t notes = r.notes.size();
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSynthRate;
        const float u = static_cast<float>(i) / static_cast<float>(n);  // 0..1 along the sound
        // Glides by equal ratios in equal times: 700 to 200 Hz passes about 374 at the middle.
        // Both ends must be above zero.
        float hz = r.startHz * std::pow(r.endHz / r.startHz, u);
        float gate = 1;
        float local = u;  // time within the current note
        if (notes) {
            // With four notes, u = 0.6 gives 2.4: note 2, with local 0.4. The min keeps the index
            // valid should rounding reach the note count.
            const size_t k = std::min(notes - 1, static_cast<size_t>(u * static_cast<float>(notes)));
            local = u * static_cast<float>(notes) - static_cast<float>(k);
            if (r.notes[k] <= -100) gate = 0;
            else hz *= std::exp2(static_cast<float>(r.notes[k]) / 12.0f);
        }
        if (r.vibratoDepth > 0) hz *= 1 + r.vibratoDepth * std::sin(2 * Mathf::PI * r.vibratoHz * t);
        // Phase is summed step by step rather than taken as hz * t, so glides, notes and vibrato
        // bend the wave without a jump in it.
        phase += hz / kSynthRate;
        // A one-pole low-pass: smooth 0 passes the raw noise, while smooth 1 still follows it by
        // 0.03 a sample. The factor 1 + smooth * 2 below makes up for level lost here.
        low += (noise.Next() - low) * (1 - r.smooth * 0.97f);
        const float v = (1 - r.noise) * Wave(r.wave, phase) + r.noise * low * (1 + r.smooth * 2);
        const float envelopeTime = notes ? local : u;
        // Attack is in seconds from the start of the whole sound, not of each note. The floor
        // avoids dividing by zero when attack is 0.
        const float attack = std::min(1.0f, t / std::max(1e-4f, r.attack));
        // With notes, the fade restarts for each one and nears silence at its end, which hides the
        // change of pitch. At the halfway point a decay of 3 leaves 0.125.
        const float fade = std::pow(std::max(0.0f, 1 - envelopeTime), r.decay);
        out[static_cast<size_t>(i)] = std::clamp(v * attack * fade * gate * r.volume, -1.0f, 1.0f);
    }
    return out;
}

std::vector<float> SynthesizeMusic(const std::string& clip) {
    // Four bars of four beats: a bass on the chord's root, a soft pad and a hi-hat on the off-beats.
    const uint32_t h = Fnv1a(clip);
    const bool menu = Has(clip, "Menu");
    const float bpm = menu ? 96.0f : 120.0f + static_cast<float>(h % 3) * 8;
    // Semitones of each bar's chord above the root. The first row is the menu's; the hash picks
    // between the other two.
    constexpr std::array<std::array<int, 4>, 3> kProgressions{{{0, 5, 7, 5}, {0, 8, 3, 10}, {0, 3, 5, 7}}};
    const auto& chords = kProgressions[menu ? 0 : 1 + h % 2];
    const float root = menu ? 220.0f : 110.0f * std::exp2(static_cast<float>(h % 5) / 12.0f);
    const float beat = 60.0f / bpm;
    // Sixteen beats: the menu's 96 bpm makes a 10 s loop.
    const int n = static_cast<int>(16 * beat * kSynthRate);
    std::vector<float> out(static_cast<size_t>(n));
    // Setting the low bit keeps the seed from being zero.
    Noise noise{h | 1};
    float bass = 0, pad = 0, fifth = 0;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSynthRate;
        const int b = static_cast<int>(t / beat);
        const float inBeat = t / beat - static_cast<float>(b);
        // One chord per bar: beat 9 falls in bar 2. The % 4 keeps the index in range even if
        // rounding gives beat 16 at the very end.
        const float chordHz = root * std::exp2(static_cast<float>(chords[static_cast<size_t>(b / 4 % 4)]) / 12.0f);
        bass += chordHz * 0.5f / kSynthRate;
        pad += chordHz * 2 / kSynthRate;
        // Three times the chord's pitch is a fifth above the pad, which plays at twice.
        fifth += chordHz * 3 / kSynthRate;
        float v = 0.22f * Wave(0, bass) * std::pow(1 - inBeat, 0.5f);
        v += 0.06f * (Wave(2, pad) + Wave(2, fifth));
        // Stays at 1 through the first half of the beat, which mutes the hat, then runs 0 to 1
        // over the second. The hat sounds only while this is below 1/6, about 42 ms at 120 bpm.
        const float offBeat = inBeat > 0.5f ? (inBeat - 0.5f) * 2 : 1;
        if (!menu) v += 0.05f * noise.Next() * std::pow(std::max(0.0f, 1 - offBeat * 6), 2);
        out[static_cast<size_t>(i)] = std::clamp(v * 0.6f, -1.0f, 1.0f);
    }
    // No click at the seam.
    const int fade = std::min(n / 2, 512);
    for (int i = 0; i < fade; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(fade);
        out[static_cast<size_t>(i)] *= k;
        out[static_cast<size_t>(n - 1 - i)] *= k;
    }
    return out;
}

}  // namespace frontend
