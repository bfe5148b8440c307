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

template <>
struct EnumNames<AdEvent> {
    static constexpr std::pair<AdEvent, const char*> table[] = {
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
};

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

template <>
struct EnumNames<AdType> {
    static constexpr std::pair<AdType, const char*> table[] = {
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
};

// Bits: the settings also combine IRON or MAX with ADMOB.
enum class AdMediation { NONE = 0, IRON = 1, MAX = 2, ADMOB = 4 };

template <>
struct EnumNames<AdMediation> {
    static constexpr std::pair<AdMediation, const char*> table[] = {
        {AdMediation::NONE, "NONE"},
        {AdMediation::IRON, "IRON"},
        {AdMediation::MAX, "MAX"},
        {AdMediation::ADMOB, "ADMOB"},
    };
};

enum class BannerPos { None = 0, Center = 1, TopCenter = 2, BottomCenter = 3, LeftCenter = 4, RightCenter = 5 };

template <>
struct EnumNames<BannerPos> {
    static constexpr std::pair<BannerPos, const char*> table[] = {
        {BannerPos::None, "None"},
        {BannerPos::Center, "Center"},
        {BannerPos::TopCenter, "TopCenter"},
        {BannerPos::BottomCenter, "BottomCenter"},
        {BannerPos::LeftCenter, "LeftCenter"},
        {BannerPos::RightCenter, "RightCenter"},
    };
};

// Called at most once per request, with its first outcome; only ShowSuccess earns a reward.
using AdResultCallback = std::function<void(AdEvent outcome, AdType type)>;
