#pragma once
// The words the game speaks about ads in: a request's outcome or an ad's status, the kind of ad, the ad
// network, the banner's place, and the callback each request carries.
#include <functional>

#include "engine/storage/EnumNames.h"

// The spellings are part of the analytics event names.
enum class AdEvent {
    None = 0,
    LoadRequest = 1,
    LoadAvaiable = 2,
    LoadNotAvaiable = 3,
    LoadNoInternet = 4,
    LoadTimeOut = 5,
    Offer = 6,
    ShowRequest = 7,
    Show = 8,
    ShowFailed = 9,
    ShowSuccess = 10,
    Click = 11,
    Close = 12,
    Cancel = 13,
    ShowNoInternet = 14,
    ShowNotAvailable = 15,
    ShowNotTime = 16,
    Exception = 17,
};

inline std::span<const EnumEntry<AdEvent>> EnumEntries(AdEvent) {
    static constexpr EnumEntry<AdEvent> table[] = {
        {AdEvent::None, "None"},
        {AdEvent::LoadRequest, "LoadRequest"},
        {AdEvent::LoadAvaiable, "LoadAvaiable"},
        {AdEvent::LoadNotAvaiable, "LoadNotAvaiable"},
        {AdEvent::LoadNoInternet, "LoadNoInternet"},
        {AdEvent::LoadTimeOut, "LoadTimeOut"},
        {AdEvent::Offer, "Offer"},
        {AdEvent::ShowRequest, "ShowRequest"},
        {AdEvent::Show, "Show"},
        {AdEvent::ShowFailed, "ShowFailed"},
        {AdEvent::ShowSuccess, "ShowSuccess"},
        {AdEvent::Click, "Click"},
        {AdEvent::Close, "Close"},
        {AdEvent::Cancel, "Cancel"},
        {AdEvent::ShowNoInternet, "ShowNoInternet"},
        {AdEvent::ShowNotAvailable, "ShowNotAvailable"},
        {AdEvent::ShowNotTime, "ShowNotTime"},
        {AdEvent::Exception, "Exception"},
    };
    return table;
}

enum class AdType {
    Inter = 0,
    Reward = 1,
    Banner = 2,
    AppOpen = 3,
    Rectangle = 4,
    InterReward = 5,
    InterOpen = 6,
    BannerOpen = 7,
    InterBanner = 8,
    InGame = 9,
    Native = 10,
};

inline std::span<const EnumEntry<AdType>> EnumEntries(AdType) {
    static constexpr EnumEntry<AdType> table[] = {
        {AdType::Inter, "Inter"},
        {AdType::Reward, "Reward"},
        {AdType::Banner, "Banner"},
        {AdType::AppOpen, "AppOpen"},
        {AdType::Rectangle, "Rectangle"},
        {AdType::InterReward, "InterReward"},
        {AdType::InterOpen, "InterOpen"},
        {AdType::BannerOpen, "BannerOpen"},
        {AdType::InterBanner, "InterBanner"},
        {AdType::InGame, "InGame"},
        {AdType::Native, "Native"},
    };
    return table;
}

// Bits: the settings also combine IRON or MAX with ADMOB.
enum class AdMediation { NONE = 0, IRON = 1, MAX = 2, ADMOB = 4 };

inline std::span<const EnumEntry<AdMediation>> EnumEntries(AdMediation) {
    static constexpr EnumEntry<AdMediation> table[] = {
        {AdMediation::NONE, "NONE"},
        {AdMediation::IRON, "IRON"},
        {AdMediation::MAX, "MAX"},
        {AdMediation::ADMOB, "ADMOB"},
    };
    return table;
}

enum class BannerPos { None = 0, Center = 1, TopCenter = 2, BottomCenter = 3, LeftCenter = 4, RightCenter = 5 };

inline std::span<const EnumEntry<BannerPos>> EnumEntries(BannerPos) {
    static constexpr EnumEntry<BannerPos> table[] = {
        {BannerPos::None, "None"},
        {BannerPos::Center, "Center"},
        {BannerPos::TopCenter, "TopCenter"},
        {BannerPos::BottomCenter, "BottomCenter"},
        {BannerPos::LeftCenter, "LeftCenter"},
        {BannerPos::RightCenter, "RightCenter"},
    };
    return table;
}

// Called at most once per request, with its first outcome; only ShowSuccess earns a reward.
using AdResultCallback = std::function<void(AdEvent outcome, AdType type)>;
