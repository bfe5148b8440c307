/*
 * Turns the wheel's JSON text into a LuckySpinAsset and always hands one back, however bad the
 * input. Load fetches the text and passes it to Read, which checks the interval, then the slots,
 * then the gift boxes, through the small helpers above it. Those helpers share one AssetFile,
 * which takes the messages and keeps the error count that Read adds to the caller's counter.
 * Entries are checked one by one, so a bad one costs only itself, and positions are given out
 * after that check.
 */
#include "ui/LuckySpinAsset.h"

#include "engine/storage/Resources.h"
#include "game/data/AssetFields.h"
#include "game/data/DataManager.h"

namespace {
using assets::AssetFile;

// Makes the path shown in messages: key luckySpinRewards with i 2 gives luckySpinRewards[2].
std::string At(const char* key, size_t i) { return std::string(key) + "[" + std::to_string(i) + "]"; }

// A missing key is no error: out keeps what the struct's initialiser gave it, and nothing is
// logged. Only a value that is present but does not convert is reported.
template <class T>
void Field(AssetFile& file, const Json& e, const std::string& where, const char* key, T& out) {
    auto it = e.find(key);
    if (it == e.end()) return;
    std::string expected;
    if (!assets::Convert(*it, out, expected))
        file.Error(where + "." + key, "expected " + expected + ", found " + assets::Excerpt(*it) + "; keeping the default");
}

// [r, g, b] or [r, g, b, a], each 0..1.
void ColorField(AssetFile& file, const Json& e, const std::string& where, Color& out) {
    auto it = e.find("color");
    if (it == e.end()) return;
    bool ok = it->is_array() && (it->size() == 3 || it->size() == 4);
    float c[4] = {1, 1, 1, 1};
    // The loop stops at the first bad component. Values go into c rather than out, so a list that
    // fails halfway leaves no half-written colour. With three numbers c[3] stays 1: [0.5, 0, 1]
    // becomes (0.5, 0, 1, 1).
    for (size_t i = 0; ok && i < it->size(); ++i) {
        const Json& v = (*it)[i];
        ok = v.is_number() && v.get<float>() >= 0 && v.get<float>() <= 1;
        if (ok) c[i] = v.get<float>();
    }
    if (!ok) {
        file.Error(where + ".color", "expected 3 or 4 numbers from 0 to 1, found " + assets::Excerpt(*it) +
                                         "; keeping white");
        return;
    }
    out = Color(c[0], c[1], c[2], c[3]);
}

// An absent or empty id leaves out as it was, silently. An id that is not found, or any id when
// skins is null, sets out to null with a warning, and the entry itself is still kept.
void SkinField(AssetFile& file, const Json& e, const std::string& where, const SkinsAsset* skins,
               std::shared_ptr<SkinData>& out) {
    std::string id;
    Field(file, e, where, "tmpRewardSkin", id);
    if (id.empty()) return;
    out = skins ? skins->GetById(id) : nullptr;
    if (!out) file.Warning(where + ".tmpRewardSkin", "no skin \"" + id + "\"; the reward shows its icon");
}

// A negative amount would spend the player's coins when paid.
bool AmountSound(AssetFile& file, const std::string& where, int amount) {
    if (amount >= 0) return true;
    file.Error(where + ".rewardAmount", std::to_string(amount) + " is negative; left out");
    return false;
}

// The result points into root, so it is valid only as long as root lives and is unchanged. Null
// tells the caller to skip the whole section; an empty list is not null and simply yields no
// entries.
const Json* List(AssetFile& file, const Json& root, const char* key) {
    auto it = root.find(key);
    if (it == root.end()) {
        file.Error(key, "missing; none");
        return nullptr;
    }
    if (!it->is_array()) {
        file.Error(key, "expected a list, found " + assets::Excerpt(*it) + "; none");
        return nullptr;
    }
    return &*it;
}
}  // namespace

std::shared_ptr<LuckySpinAsset> LuckySpinAsset::Read(const std::string& name, const std::string& text,
                                                     const SkinsAsset* skins, int* errors) {
    AssetFile file(name);
    auto asset = std::make_shared<LuckySpinAsset>();
    std::string error;
    std::optional<Json> parsed = ParseJson(text, error);
    if (parsed && !parsed->is_object()) error = "expected an object at the top, found " + parsed->dump().substr(0, 40);
    // Failed parsing and a wrong top-level type both end up as a null Json here, so the single
    // check below handles the two cases, with error already holding the matching text.
    const Json root = parsed && parsed->is_object() ? *parsed : Json();
    if (!root.is_object()) {
        file.Error("", "not a JSON object (" + error + "); the wheel is empty");
        // This early return has to add the count itself, since the addition at the end of the
        // method is not reached.
        if (errors) *errors += file.errors();
        return asset;
    }
    Field(file, root, "", "timeBetweenTwoFreeSpinInSeconds", asset->timeBetweenTwoFreeSpinInSeconds);
    // Runs after the read, so it catches 0 or -5 from the file; both are replaced by 300.
    if (asset->timeBetweenTwoFreeSpinInSeconds <= 0) {
        file.Error("timeBetweenTwoFreeSpinInSeconds",
                   std::to_string(asset->timeBetweenTwoFreeSpinInSeconds) + " is not a positive interval; using " +
                       std::to_string(kDefaultInterval));
        asset->timeBetweenTwoFreeSpinInSeconds = kDefaultInterval;
    }
    if (const Json* slots = List(file, root, "luckySpinRewards")) {
        for (size_t i = 0; i < slots->size(); ++i) {
            const Json& e = (*slots)[i];
            const std::string where = At("luckySpinRewards", i);
            if (!e.is_object()) {
                file.Error(where, "expected an object; left out");
                continue;
            }
            LuckySpinReward r;
            Field(file, e, where, "rewardsTypes", r.rewardsTypes);
            Field(file, e, where, "rewardAmount", r.rewardAmount);
            Field(file, e, where, "rewardSpriteIcon", r.rewardSpriteIcon);
            ColorField(file, e, where, r.color);
            SkinField(file, e, where, skins, r.tmpRewardSkin);
            // Must come before the index is taken from the list's size. If the file's third slot
            // is left out, its fourth gets index 2, and the indexes stay without gaps.
            if (!AmountSound(file, where, r.rewardAmount)) continue;
            // The slot's position is its place on the wheel, whatever the file says.
            r.index = static_cast<int>(asset->luckySpinRewards.size());
            asset->luckySpinRewards.push_back(std::move(r));
        }
        // Only a warning: a list with seven or nine slots is kept as it is.
        if (asset->luckySpinRewards.size() != 8)
            file.Warning("luckySpinRewards", std::to_string(asset->luckySpinRewards.size()) +
                                                 " slots; the wheel's weights are made for 8");
    }
    if (const Json* gifts = List(file, root, "giftBoxRewards")) {
        // The requirement of the last box that was kept. Starting at 0 makes the first box need at
        // least 1. A box left out does not move it: requirements 5, 3, 10 keep 5 and 10, because
        // 10 is compared with 5.
        int last = 0;
        for (size_t i = 0; i < gifts->size(); ++i) {
            const Json& e = (*gifts)[i];
            const std::string where = At("giftBoxRewards", i);
            if (!e.is_object()) {
                file.Error(where, "expected an object; left out");
                continue;
            }
            GiftBoxReward g;
            Field(file, e, where, "spinTimeRequiredToGetThisGift", g.spinTimeRequiredToGetThisGift);
            Field(file, e, where, "rewardsTypes", g.rewardsTypes);
            Field(file, e, where, "rewardAmount", g.rewardAmount);
            Field(file, e, where, "rewardSpriteIcon", g.rewardSpriteIcon);
            SkinField(file, e, where, skins, g.tmpRewardSkin);
            if (!AmountSound(file, where, g.rewardAmount)) continue;
            // The row places each box at its requirement's share of the last one.
            if (g.spinTimeRequiredToGetThisGift <= last) {
                file.Error(where + ".spinTimeRequiredToGetThisGift",
                           std::to_string(g.spinTimeRequiredToGetThisGift) + " does not rise above " +
                               std::to_string(last) + "; left out");
                continue;
            }
            // Checked last, so entries rejected above do not use up one of the three places.
            if (asset->giftBoxRewards.size() == 3) {
                file.Error(where, "the record keeps three gift boxes; left out");
                continue;
            }
            last = g.spinTimeRequiredToGetThisGift;
            g.index = static_cast<int>(asset->giftBoxRewards.size());
            asset->giftBoxRewards.push_back(std::move(g));
        }
    }
    if (errors) *errors += file.errors();
    return asset;
}

// An unreadable file gives a default asset: interval 300 and two empty lists. Read is called
// without an error counter here, so problems in the file show up only in the log.
std::shared_ptr<LuckySpinAsset> LuckySpinAsset::Load() {
    std::optional<std::string> text = Resources::LoadText(kFile);
    if (!text) {
        Log::Error(std::string("[Assets] ") + kFile + ": cannot be read; the wheel is empty");
        return std::make_shared<LuckySpinAsset>();
    }
    return Read(kFile, *text, DataManager::SkinsAsset());
}
