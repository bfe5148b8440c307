#pragma once
// The lucky wheel, its reward popup and the hourly income popup, laid out on the reference canvas. Each
// covers the whole screen while it shows, so the main screen's buttons beneath take no taps then; the
// reward popup is built after the wheel, over it.
class LuckySpin;
class PopupInCome;
class RewardPopUp;
class Transform;

namespace prefabs {
struct RewardPopups {
    LuckySpin* wheel = nullptr;
    RewardPopUp* reward = nullptr;
    PopupInCome* income = nullptr;
};

// The wheel's data is the shipped wheel file.
LuckySpin* CreateLuckySpin(Transform* canvas);
RewardPopUp* CreateRewardPopUp(Transform* canvas);
PopupInCome* CreateIncomePopup(Transform* canvas);
// All three, in the order they stack.
RewardPopups CreateRewardPopups(Transform* canvas);
}  // namespace prefabs
