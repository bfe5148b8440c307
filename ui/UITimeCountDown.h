#pragma once
// A wall-clock countdown for the interface: holds a point in time (kept across restarts under the object's
// name), shows what is left as "-mm:ss" or "-hh:mm:ss" (total hours: "-25:00:00"), shows a due text and raises
// OnTime when the point is reached, and a button that reports whether the time has come.
#include <string>

#include "engine/core/Core.h"
#include "engine/storage/DateTime.h"
#include "engine/ui/UI.h"

class UITimeCountDown : public MonoBehaviour {
public:
    static constexpr const char* kStatusOnTimeKey = "countDownStatusOnTime";

    Handle<Text> countDownStatus;
    std::string countDownStatusOnTime = "NOW Action!";
    bool hideStatusIfNotTime = true;
    Handle<Button> button;
    UIEvent<> EventIsNotTime;
    UIEvent<> EventIsTime;
    Event<DateTime> OnTime;

    UITimeCountDown();

    const DateTime& PointTime() const { return pointTime_; }
    // Only while no point time is set: a running countdown is never moved.
    void SetPointTime(const DateTime& value);
    void SetTimeInSeconds(int s) { SetPointTime(DateTime::Now().AddSeconds(s)); }
    void SetTimeInMinutes(int m) { SetPointTime(DateTime::Now().AddMinutes(m)); }
    void SetTimeInHours(int h) { SetPointTime(DateTime::Now().AddHours(h)); }
    bool IsTime();
    void SetIsTime(bool v) { isTime_ = v; }
    std::string CountDownStatusOnTime();
    void SetCountDownStatusOnTime(const std::string& text);
    // Unsets the point time, here and in the store.
    void ResetTime();

    // The last countdown text, without the minus sign; empty once due or unset.
    const std::string& status() const { return status_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool HasPoint() const { return pointTime_ != DateTime::MinValue(); }
    void Refresh(bool fromRoutine = false);
    Routine CountDown();
    void OnPress();
    void Forget();

    DateTime pointTime_ = DateTime::MinValue();
    bool isTime_ = false;
    std::string status_;
};
