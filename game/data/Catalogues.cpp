/*
 * Builds the skin list from resource names, looks up weapons and draws mystery box contents by
 * weight. Box draws depend on HandleRatioConfig, which derives sortedRateList and rateSum from
 * ratioConfig; GetRandomItem reads those two and not the source table, so a changed table has to
 * be handled again before it takes effect.
 */
#include "game/data/Catalogues.h"

#include <cmath>

#include "engine/core/Random.h"

void SkinsAsset::ConfigAllCharacters() {
    list.clear();
    current = nullptr;
    for (size_t i = 0; i < allThumbs.size(); ++i) {
        const std::string& thumb = allThumbs[i];
        auto skin = std::make_shared<SkinData>();
        skin->name = thumb;
        skin->id = thumb;
        skin->index = static_cast<int>(i);
        skin->unlockPay = 0;
        skin->unlockType = UnlockType::Ads;
        skin->unlockPrice = 1;
        skin->isUnlocked = i == 0;
        skin->isSelected = i == 0;
        skin->main = thumb;
        // The first match wins, so the order of allPrefabs matters when one name contains another:
        // thumbnail "A1" also matches a model "A10" listed earlier.
        for (const std::string& prefab : allPrefabs)
            if (prefab.find(thumb) != std::string::npos) {
                skin->gameObject = prefab;
                break;
            }
        list.push_back(std::move(skin));
    }
    for (const std::string& prefab : allPrefabs) {
        // Asks whether any skin name occurs in the model's name, not whether a skin took the
        // model, so a second match for the same skin is not logged.
        bool used = std::any_of(list.begin(), list.end(), [&](const Item& s) {
            return prefab.find(OrEmpty(s->name)) != std::string::npos;
        });
        if (!used) Log::Info("'" + prefab + "' is not configable");
    }
}

const WeaponData* WeaponsAsset::GetDataByType(WeaponType type) const {
    for (const WeaponData& w : list)
        if (w.weaponType == type) return &w;
    return nullptr;
}

const WeaponData* WeaponsAsset::GetRandom() const {
    if (list.empty()) return nullptr;
    return &list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))];
}

namespace {
// Redraws allowed before the draw is made among the eligible items alone; the outcome is the same draw
// in distribution, it only bounds the work when the eligible share of the table is tiny.
constexpr int kMaxRedraws = 64;

bool Eligible(const ItemRating& r, eItemInBox exceptType) {
    return r.item != eItemInBox::None && r.item != exceptType && r.rate > 0;
}
}  // namespace

eItemInBox BoxOpenItemAsset::GetRandomItem(eItemInBox exceptType) const {
    float eligible = 0;
    for (const ItemRating& r : sortedRateList)
        if (Eligible(r, exceptType)) eligible += r.rate;
    // The negated comparisons also catch NaN, which a plain "<= 0" would let through.
    if (!(eligible > 0) || !std::isfinite(eligible) || !(rateSum > 0) || !std::isfinite(rateSum)) {
        Log::Error(std::string("[BoxOpenItemAsset] nothing but None or ") + EnumName(exceptType) +
                   " can be drawn from the box table; the box stays empty");
        return eItemInBox::None;
    }
    for (int attempt = 0; attempt < kMaxRedraws; ++attempt) {
        // Each item owns a stretch of the range as long as its weight. With weights 5, 3 and 2, a
        // value of 6 becomes 1 after the first and -2 after the second, so the second is drawn. If
        // that one is None or exceptType, the draw is repeated.
        float value = Random::Range(0.0f, rateSum);
        eItemInBox result = eItemInBox::None;
        for (const ItemRating& r : sortedRateList) {
            if (!(r.rate > 0)) continue;
            value -= r.rate;
            if (value < 0) {
                result = r.item;
                break;
            }
        }
        if (result != eItemInBox::None && result != exceptType) return result;
    }
    float value = Random::Range(0.0f, eligible);
    eItemInBox last = eItemInBox::None;
    for (const ItemRating& r : sortedRateList) {
        if (!Eligible(r, exceptType)) continue;
        last = r.item;
        value -= r.rate;
        if (value < 0) return r.item;
    }
    // Reached when rounding leaves the value at zero or above after the last subtraction; the last
    // eligible item is then the answer.
    return last;
}

WeaponType BoxOpenItemAsset::ConvertToWeaponType(eItemInBox itemType) {
    switch (itemType) {
        case eItemInBox::Pistol: return WeaponType::Pistol;
        case eItemInBox::Shotgun: return WeaponType::Shotgun;
        case eItemInBox::Sniper: return WeaponType::Sniper;
        case eItemInBox::Ak: return WeaponType::Rifle;
        case eItemInBox::Gatling: return WeaponType::Gatling;
        default: return WeaponType::None;
    }
}

void BoxOpenItemAsset::HandleRatioConfig() {
    // Sorting a copy leaves ratioConfig in its designed order. With the heaviest first, the walk
    // in GetRandomItem tends to stop early.
    sortedRateList = ratioConfig;
    std::stable_sort(sortedRateList.begin(), sortedRateList.end(),
                     [](const ItemRating& a, const ItemRating& b) { return a.rate > b.rate; });
    rateSum = 0;
    for (const ItemRating& r : ratioConfig) rateSum += r.rate;
}
