#include "services/FirebaseManager.h"

#include <exception>

namespace {
struct UserPropertyState {
    FirebaseManager::UserPropertyService service;
    std::map<std::string, std::string> properties;
};
UserPropertyState& State() {
    static UserPropertyState state;
    return state;
}
}  // namespace

void FirebaseManager::Hook() {
    static bool hooked = [] {
        Engine::AddResetHandler("FirebaseManager", [] {
            instance_.reset();
            analyticStatus_ = FirebaseStatus::Initialing;
            State() = {};
        });
        return true;
    }();
    (void)hooked;
}

void FirebaseManager::Awake() {
    Hook();
    if (instance_ && instance_.get() != this) {
        Destroy(gameObject());
        return;
    }
    instance_ = this;
    DontDestroyOnLoad(gameObject());
}

void FirebaseManager::OnDestroy() {
    if (instance_.get() == this) instance_.reset();
}

void FirebaseManager::SetUser(const std::string& title, const std::optional<std::string>& value) {
    Hook();
    try {
        if (!instance_) {
            Log::Warning("[Firebase] NULL");
            return;
        }
        if (!value || analyticStatus_ != FirebaseStatus::Initialized) {
            Log::Warning(std::string("[Firebase] AnalyticStatus: ") + EnumName(analyticStatus_));
            return;
        }
        if (State().service) State().service(title, *value);
        State().properties[title] = *value;
        Log::Info("[Firebase] SetUser: " + title + " property: " + *value);
    } catch (const std::exception& e) {
        Log::Error(std::string("[Firebase] SetUser: ") + e.what());
    }
}

void FirebaseManager::BindUserPropertyService(UserPropertyService service) {
    Hook();
    State().service = std::move(service);
}

const std::map<std::string, std::string>& FirebaseManager::UserProperties() {
    Hook();
    return State().properties;
}
