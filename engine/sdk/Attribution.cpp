/*
 * Keeps what callers send in memory and hands copies back. One mutex guards the script and the two
 * record lists, while the call log is written before the lock is taken. Readers return copies, so
 * a result stays valid after the lock is released.
 */
#include "engine/sdk/Attribution.h"

namespace sdk {

SimAttributionSdk& SimAttributionSdk::Instance() {
    static SimAttributionSdk s;
    detail::EnsurePump();
    return s;
}

void SimAttributionSdk::sendEvent(const std::string& name,
                                  const std::vector<std::pair<std::string, std::string>>& values) {
    std::vector<std::string> args{name};
    // Each value is logged as one "key=value" argument after the name: "level_up" with ("level",
    // "3") logs "level_up", "level=3". The stored event keeps the pairs apart.
    for (auto& [k, v] : values) args.push_back(k + "=" + v);
    calls_.add("sendEvent", std::move(args));
    std::lock_guard lock(mutex_);
    events_.push_back({name, values});
    KeepWindow(events_);
}

void SimAttributionSdk::updateServerUninstallToken(const std::string& token) {
    calls_.add("updateServerUninstallToken", {token});
    std::lock_guard lock(mutex_);
    tokens_.push_back(token);
    KeepWindow(tokens_);
}

std::string SimAttributionSdk::attributionId() {
    calls_.add("attributionId");
    std::lock_guard lock(mutex_);
    return script_.attributionId;
}

std::vector<AttributionEvent> SimAttributionSdk::events() const {
    std::lock_guard lock(mutex_);
    return {events_.begin(), events_.end()};
}

std::vector<std::string> SimAttributionSdk::eventNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& e : events_) out.push_back(e.name);
    return out;
}

std::vector<std::string> SimAttributionSdk::uninstallTokens() const {
    std::lock_guard lock(mutex_);
    return {tokens_.begin(), tokens_.end()};
}

void SimAttributionSdk::setScript(const AttributionScript& s) {
    std::lock_guard lock(mutex_);
    script_ = s;
}

// The new script replaces the old one under the same lock that attributionId takes to read it.
void SimAttributionSdk::reset(const AttributionScript& s) {
    calls_.clear();
    std::lock_guard lock(mutex_);
    script_ = s;
    events_.clear();
    tokens_.clear();
}

}  // namespace sdk
