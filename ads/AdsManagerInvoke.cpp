/*
 * Hands a button's method name to AdsManager::InvokeAction unless it is empty.
 */
#include "ads/AdsManagerInvoke.h"

#include "ads/AdsManager.h"

void AdsManagerInvoke::InvokeAction(const std::string& name) {
    if (!name.empty()) AdsManager::InvokeAction(name);
}
