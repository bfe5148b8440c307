#pragma once
// The analytics facade: for now the user-property setter and the statuses it tests. The service itself is
// bound later (BindUserPropertyService); until then the facade keeps the properties it was given.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Core.h"
#include "engine/storage/EnumNames.h"

enum class FirebaseStatus {
    UnAvailable = 0,
    Checking = 1,
    Available = 2,
    Initialing = 3,
    Initialized = 4,
    Getting = 5,
    Completed = 6,
    Faulted = 7,
    Canceled = 8,
    TimeOut = 9,
    NoInternet = 10,
    UnkownError = 11,
    Success = 12,
    Fetching = 13,
    Pending = 14,
};

template <>
struct EnumNames<FirebaseStatus> {
    static constexpr std::pair<FirebaseStatus, const char*> table[] = {
        {FirebaseStatus::UnAvailable, "UnAvailable"}, {FirebaseStatus::Checking, "Checking"},
        {FirebaseStatus::Available, "Available"},     {FirebaseStatus::Initialing, "Initialing"},
        {FirebaseStatus::Initialized, "Initialized"}, {FirebaseStatus::Getting, "Getting"},
        {FirebaseStatus::Completed, "Completed"},     {FirebaseStatus::Faulted, "Faulted"},
        {FirebaseStatus::Canceled, "Canceled"},       {FirebaseStatus::TimeOut, "TimeOut"},
        {FirebaseStatus::NoInternet, "NoInternet"},   {FirebaseStatus::UnkownError, "UnkownError"},
        {FirebaseStatus::Success, "Success"},         {FirebaseStatus::Fetching, "Fetching"},
        {FirebaseStatus::Pending, "Pending"},
    };
};

class FirebaseManager : public MonoBehaviour {
public:
    using UserPropertyService = std::function<void(const std::string& title, const std::string& value)>;

    // The first manager created; later ones destroy their own object.
    static FirebaseManager* instance() { return instance_.get(); }

    static FirebaseStatus AnalyticStatus() { return analyticStatus_; }
    static void SetAnalyticStatus(FirebaseStatus s) { analyticStatus_ = s; }

    // Sets one user property to the value's text. Dropped with a warning without a manager, without a
    // value, or before analytics is initialised; a failure of the service is logged and swallowed.
    static void SetUser(const std::string& title, const std::optional<std::string>& value);

    // Where accepted properties go; empty until the analytics service is bound.
    static void BindUserPropertyService(UserPropertyService service);
    // Every property accepted in this run, by title, with its last value.
    static const std::map<std::string, std::string>& UserProperties();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void Hook();
    static inline Handle<FirebaseManager> instance_;
    static inline FirebaseStatus analyticStatus_ = FirebaseStatus::Initialing;
};
