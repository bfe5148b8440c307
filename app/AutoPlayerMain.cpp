#include <vector>

#include "app/AutoPlayer.h"
#include "engine/ui/UI.h"
#include "framework/GameStateManager.h"
#include "ui/UIButtonRoleHuman.h"
#include "ui/UIButtonUpgrade.h"
#include "ui/UIMainScreen.h"
#include "ui/UIRoleSelectScreen.h"

namespace {
// Shares of the visits in which the player buys an upgrade it can afford, watches an ad for one it cannot,
// and watches an ad for another weapon.
constexpr float kBuyChance = 0.6f;
constexpr float kUpgradeAdChance = 0.2f;
constexpr float kWeaponAdChance = 0.3f;
// Not decided yet; decided to do nothing.
constexpr int kUndecided = -2;
constexpr int kNothing = -1;
}  // namespace

bool AutoPlayer::VisitMain() {
    // A visit is the run of frames spent here; a new one decides afresh.
    const int64_t frame = Time::frameCount();
    if (frame != mainFrame_ + 1) mainUpgrade_ = mainWeapon_ = kUndecided;
    mainFrame_ = frame;
    std::uniform_real_distribution<float> chance(0, 1);
    auto pick = [this](size_t n) { return static_cast<int>(std::uniform_int_distribution<size_t>(0, n - 1)(rng_)); };

    if (auto* role = Object::FindObjectOfType<UIRoleSelectScreen>(); role && role->Status() == UIAnimStatus::IsShow) {
        Button* noThanks = role->nothankBtn.get();
        if (!Shows(noThanks)) return true;  // the list fills, or the chosen weapon is on show
        if (mainWeapon_ == kUndecided) {
            std::vector<int> cells;
            for (size_t i = 0; i < role->roleButtons.size(); ++i)
                if (Shows(role->roleButtons[i].get())) cells.push_back(static_cast<int>(i));
            mainWeapon_ = !cells.empty() && chance(rng_) < kWeaponAdChance ? cells[pick(cells.size())] : kNothing;
        }
        if (mainWeapon_ >= 0 && mainWeapon_ < static_cast<int>(role->roleButtons.size())) {
            UIButtonRoleHuman* cell = role->roleButtons[mainWeapon_].get();
            // A failed ad leaves the list up: no thanks then.
            if (Press(cell ? cell->btn.get() : nullptr)) {
                mainWeapon_ = kNothing;
                nextTap_ = Time::unscaledTime() + kAdPatience;
            }
            return true;
        }
        Press(noThanks);
        return true;
    }

    auto* main = Object::FindObjectOfType<UIMainScreen>();
    if (!main || main->Status() != UIAnimStatus::IsShow) return false;
    if (mainUpgrade_ == kUndecided) {
        std::vector<int> affordable, dear;
        for (size_t i = 0; i < main->upgradeButtons.size(); ++i)
            if (UIButtonUpgrade* up = main->upgradeButtons[i].get(); Shows(up))
                (up->isEnoughtCoin ? affordable : dear).push_back(static_cast<int>(i));
        mainUpgrade_ = kNothing;
        if (!affordable.empty() && chance(rng_) < kBuyChance)
            mainUpgrade_ = affordable[pick(affordable.size())];
        else if (!dear.empty() && chance(rng_) < kUpgradeAdChance)
            mainUpgrade_ = dear[pick(dear.size())];
    }
    if (mainUpgrade_ >= 0 && mainUpgrade_ < static_cast<int>(main->upgradeButtons.size())) {
        UIButtonUpgrade* up = main->upgradeButtons[mainUpgrade_].get();
        const bool byAd = up && !up->isEnoughtCoin;
        if (Press(up ? up->btn.get() : nullptr)) {
            mainUpgrade_ = kNothing;
            if (byAd) nextTap_ = Time::unscaledTime() + kAdPatience;
        }
        return true;
    }
    Press(main->playBtn.get());
    return true;
}
