// The made sounds: every clip the game ships a name for is made at start-up as a sound of the family it is
// played for, each its own, none silent.
#ifdef SHOOTER_HAS_FRONTEND
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/frontend/Synth.h"
#include "engine/storage/Resources.h"
#include "tests/support/EngineTest.h"

namespace {
using frontend::SoundKind;

class SynthTest : public EngineTest {
protected:
    // The shipped manifest's clip names.
    static std::vector<std::string> ShippedClips() {
        std::vector<std::string> names;
        auto text = Resources::LoadText("audio/clips");
        // A fatal assertion cannot be used in a function that returns a value, so a missing
        // manifest is recorded here and the empty list then stops the test at its size check.
        EXPECT_TRUE(text) << "no clip manifest";
        if (!text) return names;
        // The manifest has to be loaded before the folder searches below can find its clips.
        AudioClips::LoadManifest(*text);
        for (const char* folder : {"Sounds", "Musics"})
            for (const auto& clip : AudioClips::FindAll(folder)) names.push_back(clip->name);
        return names;
    }
};

// What each shipped name is played for, by the game's own account of its sounds.
SoundKind PlayedFor(const std::string& name) {
    // Built once, on the first call. Names are stored without their folder, and the footstep and
    // crowd families are left to the prefix checks below.
    static const std::map<std::string, SoundKind> kByUse = {
        {"AK_Shoot", SoundKind::Shot},          {"AK_Shoot_Team", SoundKind::Shot},
        {"Gatling_Shoot", SoundKind::Shot},     {"Gatling_Shoot_Team", SoundKind::Shot},
        {"Pistol_Shoot", SoundKind::Shot},      {"Pistol_Shoot_Team", SoundKind::Shot},
        {"Shotgun_Shoot", SoundKind::Shot},     {"Shotgun_Shoot_Team", SoundKind::Shot},
        {"Sniper_Shoot", SoundKind::Shot},      {"Sniper_Shoot_Team", SoundKind::Shot},
        {"AK_Reload", SoundKind::Reload},       {"Gatling_Reload", SoundKind::Reload},
        {"Pistol_Reload", SoundKind::Reload},   {"Shotgun_Reload", SoundKind::Reload},
        {"Sniper_Reload", SoundKind::Reload},   {"ReloadAkm", SoundKind::Reload},
        {"ReloadAug", SoundKind::Reload},       {"Jump", SoundKind::Jump},
        {"NextBoss Roar", SoundKind::Roar},     {"PrismBlue_Roar", SoundKind::Roar},
        {"Runebook Roar", SoundKind::Roar},     {"Pick_up_Item", SoundKind::Pickup},
        {"Pick_up_weapon", SoundKind::Pickup},  {"SFX_Lose", SoundKind::Lose},
        {"SFX_Win", SoundKind::Win},            {"doublekill", SoundKind::Announcer},
        {"triplekill", SoundKind::Announcer},   {"quadkill", SoundKind::Announcer},
        {"rampage", SoundKind::Announcer},      {"doublerampage", SoundKind::Announcer},
        {"triplerampage", SoundKind::Announcer}, {"sfx_click", SoundKind::Click},
        {"sfx_score_loop", SoundKind::Score},   {"sfx_score_stop", SoundKind::Score},
        {"sfx_unlock", SoundKind::Unlock},      {"sfx_notice", SoundKind::Notice},
        {"sfx_error", SoundKind::Error},
    };
    // Drops the folder: in Sounds/Jump the slash is at 6, so the name starts at 7. Without a
    // slash, find returns npos, and adding 1 wraps to 0, which keeps the whole name.
    const std::string base = name.substr(name.find('/') + 1);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (base.rfind("Footstep", 0) == 0) return SoundKind::Footstep;
    if (base.rfind("sfx_crowd_", 0) == 0) return SoundKind::Crowd;
    auto it = kByUse.find(base);
    // Other marks a name this table lacks; the test below treats it as a failure.
    return it == kByUse.end() ? SoundKind::Other : it->second;
}

// The largest swing in either direction. An empty clip gives 0, so the loudness checks catch
// missing samples as well as silence.
float Peak(const std::vector<float>& s) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::abs(v));
    return peak;
}

TEST_F(SynthTest, EveryShippedClipIsMadeAtStartUpAsASoundOfItsOwnKind) {
    const std::vector<std::string> shipped = ShippedClips();
    // Guards the loop below, which would pass without checking anything if the list were empty.
    ASSERT_GT(shipped.size(), 40u);
    const auto& known = frontend::KnownClips();
    // Keyed by the samples themselves, so two clips count as the same only when every sample
    // matches. The value is the name that made them first.
    std::map<std::vector<float>, std::string> seen;
    for (const std::string& name : shipped) {
        SCOPED_TRACE(name);
        EXPECT_NE(std::find(known.begin(), known.end(), name), known.end()) << "not made at start-up";
        // Music has no recipe kind to compare, so it is checked for length and loudness and then
        // left out of the kind and uniqueness checks.
        if (frontend::IsMusic(name)) {
            const auto loop = frontend::SynthesizeMusic(name);
            EXPECT_GT(loop.size(), static_cast<size_t>(4 * frontend::kSynthRate)) << "a loop of a few bars";
            EXPECT_GT(Peak(loop), 0.05f);
            continue;
        }
        const frontend::SoundRecipe r = frontend::RecipeFor(name);
        const SoundKind want = PlayedFor(name);
        // Must come before the comparison: an unknown name also gets the kind Other from
        // RecipeFor, so the two would agree and a clip without a family would pass.
        ASSERT_NE(want, SoundKind::Other) << "a shipped name this check does not know";
        EXPECT_EQ(r.kind, want) << frontend::ToString(r.kind) << " instead of " << frontend::ToString(want);
        const auto samples = frontend::Synthesize(r);
        EXPECT_GT(Peak(samples), 0.05f) << "silent";
        // When the samples are already present, emplace changes nothing and returns the earlier
        // entry, which lets the message name the clip it repeats.
        auto [at, fresh] = seen.emplace(samples, name);
        EXPECT_TRUE(fresh) << "sounds the same as " << at->second;
    }
}

TEST_F(SynthTest, TheFamiliesSoundApart) {
    // A shot is a short burst, a roar a long low growl, a win sting longer than a click.
    const auto shot = frontend::RecipeFor("Sounds/Pistol_Shoot"), roar = frontend::RecipeFor("Sounds/NextBoss Roar");
    const auto click = frontend::RecipeFor("Sounds/sfx_click"), win = frontend::RecipeFor("Sounds/SFX_Win");
    // The limits are read from the recipes, without making samples, so they hold the families
    // apart by length, noise and pitch.
    EXPECT_LT(shot.seconds, 0.3f);
    EXPECT_GT(shot.noise, 0.5f);
    EXPECT_GT(roar.seconds, 0.8f);
    EXPECT_LT(roar.startHz, 200.0f);
    EXPECT_GT(win.seconds, click.seconds * 10);
    // The same names played without their folder are the same sounds.
    EXPECT_EQ(frontend::Synthesize(frontend::RecipeFor("AK_Reload")),
              frontend::Synthesize(frontend::RecipeFor("Sounds/AK_Reload")));
    // A name nobody ships still sounds, as a blip of its own.
    const auto other = frontend::RecipeFor("Sounds/never_heard_of");
    // An unknown name falls back to a kind of its own instead of failing, so a clip added without
    // a recipe can still be heard.
    EXPECT_EQ(other.kind, SoundKind::Other);
    EXPECT_GT(Peak(frontend::Synthesize(other)), 0.05f);
}
}  // namespace
#endif
