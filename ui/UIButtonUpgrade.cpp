#include "ui/UIButtonUpgrade.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "ads/AdsManager.h"
#include "game/data/CoinManager.h"
#include "game/data/DataManager.h"
#include "game/data/UserData.h"
#include "services/LocalizedManager.h"

namespace {
constexpr int kHighestLevel = std::numeric_limits<int32_t>::max();

// The save file can be edited: a negative level reads as 0, as the character reads it, so a price is never
// below the first level's.
int Readable(int32_t stored) { return std::max<int32_t>(0, stored); }

// One level more on the record, saved at once so that what was paid for survives the application dying.
bool GainLevel(ePowerUpType type) {
    UserData* user = DataManager::UserData();
    int32_t* field = user ? UIButtonUpgrade::LevelField(*user, type) : nullptr;
    if (!field) {
        Log::Error("[UIButtonUpgrade] no player record loaded; the upgrade is lost");
        return false;
    }
    const int level = Readable(*field);
    if (level == kHighestLevel) {
        Log::Warning(fmt::format("[UIButtonUpgrade] {} is at the highest level", EnumName(type)));
        return false;
    }
    *field = level + 1;
    return true;
}
}  // namespace

int32_t* UIButtonUpgrade::LevelField(UserData& user, ePowerUpType type) {
    switch (type) {
        case ePowerUpType::Damage: return &user.damageLevel;
        case ePowerUpType::Speed: return &user.speedLevel;
        case ePowerUpType::Hp: return &user.hpLevel;
        case ePowerUpType::Armor: return &user.armorLevel;
    }
    return nullptr;
}

std::string UIButtonUpgrade::AdItem(ePowerUpType type) { return fmt::format("Upgrade_{}_ads", EnumName(type)); }

void UIButtonUpgrade::FetchData() {
    UserData* user = DataManager::UserData();
    int32_t* field = user ? LevelField(*user, powerUpType) : nullptr;
    currLevel = field ? Readable(*field) : 0;
    priceToUpdate = UserData::GetPriceUpgrade(currLevel);
    isEnoughtCoin = CoinManager::totalCoin() >= priceToUpdate;
    if (Text* t = currLevelTxt.get()) t->SetText(LocalizedManager::Format("UpgradeLevelFormat", "LV.{0}", currLevel));
    if (Text* t = priceTxt.get()) {
        t->SetText(std::to_string(priceToUpdate));
        t->color = isEnoughtCoin ? activeTextColor : disabledTextColor;
    }
    if (GameObject* notice = noticeOb.get()) notice->SetActive(!isEnoughtCoin);
}

void UIButtonUpgrade::OnButtonClick(Action onUpgraded) {
    onUpgraded_ = std::move(onUpgraded);
    Button* b = btn.get();
    if (!b) return;
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(this, &UIButtonUpgrade::Purchase);
}

void UIButtonUpgrade::Purchase() {
    if (!DataManager::UserData()) {
        Log::Error("[UIButtonUpgrade] no player record loaded; nothing bought");
        return;
    }
    // Decided on the balance and level of now, not of the last refresh: coins may have gone since.
    FetchData();
    const ePowerUpType type = powerUpType;
    // Neither coins nor an ad for a level that cannot be had.
    if (currLevel == kHighestLevel) {
        Log::Warning(fmt::format("[UIButtonUpgrade] {} is at the highest level", EnumName(type)));
        return;
    }
    const Action done = onUpgraded_;
    if (isEnoughtCoin) {
        if (!GainLevel(type)) return;
        CoinManager::Add(-priceToUpdate);
        DataManager::Save(false);
        if (done) done();
        return;
    }
    AdsManager::ShowVideoReward(kAdPlacement, AdItem(type), [type, done](AdEvent outcome, AdType) {
        if (outcome != AdEvent::ShowSuccess || !GainLevel(type)) return;
        DataManager::Save(false);
        if (done) done();
    });
}
