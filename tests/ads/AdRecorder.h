#pragma once
// What the ad layer said: every status the hub recorded and every outcome a caller heard.
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ads/AdsManager.h"

struct AdRecorder {
    using Hub = std::tuple<AdType, AdEvent, std::string, std::string>;
    using Outcome = std::pair<AdEvent, AdType>;

    void ListenToHub() {
        AdsManager::OnStateChanged() += [this](AdType t, AdEvent e, std::string p, std::string i) {
            hub.emplace_back(t, e, p, i);
        };
    }
    // A callback that records each outcome it hears.
    AdResultCallback Recording() {
        return [this](AdEvent e, AdType t) { heard.emplace_back(e, t); };
    }
    std::vector<AdEvent> HubStatuses(AdType type) const {
        std::vector<AdEvent> out;
        for (const Hub& h : hub)
            if (std::get<0>(h) == type) out.push_back(std::get<1>(h));
        return out;
    }

    std::vector<Hub> hub;
    std::vector<Outcome> heard;
};
