#pragma once
// The analytics call the player's record makes when a user property changes. The services library fills it
// in when it is linked; unset, the property is not reported.
#include <functional>
#include <optional>
#include <string>

struct AnalyticsCalls {
    std::function<void(const std::string& title, const std::optional<std::string>& value)> setUser;

    static AnalyticsCalls& Get() {
        static AnalyticsCalls calls;
        return calls;
    }

    static void SetUser(const std::string& title, const std::optional<std::string>& value) {
        if (Get().setUser) Get().setUser(title, value);
    }
};
