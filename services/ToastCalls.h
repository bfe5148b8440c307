#pragma once
// The notices the services and the ad adapters show. The toast lives in the interface library, which fills
// these in when it is linked; unset, a notice is only logged.
#include <functional>
#include <string>

#include "engine/core/Log.h"

struct ToastCalls {
    std::function<void(const std::string& mes)> showNotice;
    std::function<void(const std::string& mes)> showError;
    std::function<void(const std::string& mes, float timeAutoHide)> showLoading;

    static ToastCalls& Get() {
        static ToastCalls calls;
        return calls;
    }

    static void ShowNotice(const std::string& mes) {
        if (Get().showNotice) Get().showNotice(mes); else Log::Info("[Toast] " + mes);
    }
    static void ShowError(const std::string& mes) {
        if (Get().showError) Get().showError(mes); else Log::Info("[Toast] " + mes);
    }
    static void ShowLoading(const std::string& mes, float timeAutoHide) {
        if (Get().showLoading) Get().showLoading(mes, timeAutoHide); else Log::Info("[Toast] " + mes);
    }
};
