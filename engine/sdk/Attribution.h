#pragma once
// The attribution service: events with text values, the uninstall-tracking token and the attribution id.
// Every call may come from any thread (the messaging worker passes the token on).
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/sdk/SdkCore.h"

namespace sdk {

class IAttributionSdk {
public:
    virtual ~IAttributionSdk() = default;
    // Values in insertion order.
    virtual void sendEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values) = 0;
    virtual void updateServerUninstallToken(const std::string& token) = 0;
    virtual std::string attributionId() = 0;
};

struct AttributionEvent {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
};

struct AttributionScript {
    std::string attributionId = "sim-attribution-id";
};

class SimAttributionSdk : public IAttributionSdk {
public:
    static SimAttributionSdk& Instance();

    void sendEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values) override;
    void updateServerUninstallToken(const std::string& token) override;
    std::string attributionId() override;

    std::vector<AttributionEvent> events() const;
    std::vector<std::string> eventNames() const;
    std::vector<std::string> uninstallTokens() const;
    std::vector<SdkCall> calls() const { return calls_.all(); }
    const CallLog& callLog() const { return calls_; }

    void setScript(const AttributionScript& s);
    void reset(const AttributionScript& s);

private:
    SimAttributionSdk() = default;
    mutable std::mutex mutex_;
    AttributionScript script_;
    // The record window of each (see RecordWindow).
    std::deque<AttributionEvent> events_;
    std::deque<std::string> tokens_;
    CallLog calls_;
};

}  // namespace sdk
