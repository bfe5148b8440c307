#pragma once
// The app-open ad of the mobile ads service, on the ad manager's template. This is its start-up: the
// service is started once and the ad manager's completion runs when it reports that it has started.
// Loading and showing the ad itself is not connected yet: a request is logged and shows nothing.
#include <functional>
#include <string>

#include "ads/AdTypes.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"

class AdmobAppOpen : public MonoBehaviour {
public:
    static constexpr const char* TAG = "ADOPEN ";

    static AdmobAppOpen* instance();
    static bool IsInit();
    static AdEvent Status();
    static bool IsReady();
    static const std::string& adUnitId();

    // Throws without a controller (the ad manager's template is missing from the scene).
    static Routine DOInit(std::function<void()> completion);
    static void ShowOpenAdIfAvailable(const std::string& placement);

    void Awake() override;
    void OnDestroy() override;
};
