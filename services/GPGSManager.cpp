/*
 * Completes cloud saves and loads at once with the no-cloud status, derives the sign-in answer
 * from the optional local user, and drops its static state through a reset handler registered
 * during static initialisation.
 */
#include "services/GPGSManager.h"

namespace {
const bool kResetHooked = [] {
    Engine::AddResetHandler("GPGSManager", [] { GPGSManager::ResetStatics(); });
    return true;
}();
}  // namespace

void GPGSManager::ResetStatics() {
    instance.reset();
    localUser.reset();
    OnLoaded.Clear();
}

void GPGSManager::Awake() {
    (void)kResetHooked;
    instance = this;
    if (!OnLoaded.Empty()) OnLoaded.Invoke(std::nullopt);
}

bool GPGSManager::IsAuthenticated() {
    if (!localUser) return false;
    Log::Info("GPGSManager Authenticated" + localUser->id + " " + (localUser->authenticated ? "True" : "False"));
    return localUser->authenticated;
}

void GPGSManager::SaveCloud(const std::vector<uint8_t>&, const SaveDone& done) {
    // An empty callback is skipped, because invoking an empty std::function throws.
    if (done) done(kNoCloud);
}

void GPGSManager::LoadCloud(const LoadDone& done) {
    if (done) done(kNoCloud, std::nullopt);
}
