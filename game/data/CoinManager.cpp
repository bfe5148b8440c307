/*
 * Keeps the coin label in step with the balance stored in the player's record. A change goes
 * through Add, which writes the record first and then, if a purse object exists in the scene,
 * starts the particles and the label's count. The balance itself needs no purse, so coins are
 * booked even in scenes without one.
 */
#include "game/data/CoinManager.h"

#include "game/data/AdsCalls.h"
#include "game/data/DataManager.h"

namespace {
constexpr const char* kCounterFormat = "{0}";
constexpr float kCountTimeWithoutParticles = 0.5f;
}  // namespace

void CoinManager::Awake() {
    instance_ = this;
    // Owned by this object, so the subscription ends with it.
    DataManager::OnLoaded.Add(DataManager::LoadedDelegate::Owned(this, [this](GameData* d) { OnDataLoaded(d); }));
}

void CoinManager::OnDestroy() {
    // Another purse may have taken over instance_ in its Awake; destroying the older one must not
    // clear it.
    if (instance_.get() == this) instance_.reset();
}

void CoinManager::OnDataLoaded(GameData* data) {
    if (UITextNumber* n = number.get(); n && data && data->user)
        CoinCounterCalls::CountTo(*n, 0, data->user->totalSoftCurrency(), 0, kCounterFormat);
}

UITextNumber* CoinManager::Number() { return instance_ ? instance_->number.get() : nullptr; }
ParticleLockAt* CoinManager::Particle() { return instance_ ? instance_->particle.get() : nullptr; }

int CoinManager::totalCoin() {
    UserData* user = DataManager::UserData();
    return user ? user->totalSoftCurrency() : 0;
}

void CoinManager::SetTotalCoin(int value) {
    if (UserData* user = DataManager::UserData())
        user->SetTotalSoftCurrency(value);
    else
        Log::Error("[CoinManager] no player record loaded; the coins are lost");
}

int CoinManager::CoinByAds() { return DataManager::GameConfig()->coinByAds(); }

void CoinManager::Add(int numb, Transform* fromTrans, Transform* toTrans) {
    // Read before the write, because the label counts up from the old balance.
    const int startValue = totalCoin();
    SetTotalCoin(SaturatingAdd(startValue, numb));
    CoinManager* purse = instance_.get();
    UITextNumber* counter = purse ? purse->number.get() : nullptr;
    if (!counter) return;
    float time = 0;
    if (numb > 0) {
        ParticleLockAt* fly = purse->particle.get();
        if (Alive(fromTrans) && fly) fly->Emit(fromTrans, Alive(toTrans) ? toTrans : purse->defaultTarget.get(), {}, false);
        // Half the particles' lifetime: a lifetime of 2 gives a count of 1 second. A spend keeps
        // time at 0.
        time = fly ? fly->StartLifetime() * 0.5f : kCountTimeWithoutParticles;
    }
    // The balance is read back, so the label shows what the record really holds after saturation.
    CoinCounterCalls::CountTo(*counter, startValue, totalCoin(), time, kCounterFormat);
}

void CoinManager::GetByAds(Transform* from, const std::string& placement, std::function<void(AdEvent)> onStatus) {
    // The ad ends later, when the source object may be gone. The handle then yields nothing alive
    // and Add skips the particles but still pays.
    Handle<Transform> source(from);
    AdsCalls::ShowVideoReward(placement, "Coin", [source, onStatus](AdEvent outcome, AdType) {
        if (outcome == AdEvent::ShowSuccess) {
            Add(CoinByAds(), source.get(), nullptr);
            // Saved at once, so a reward the player watched an ad for survives the application dying.
            DataManager::Save(false);
        }
        // Runs for every outcome, so the caller also hears of failures.
        if (onStatus) onStatus(outcome);
    });
}

std::string CoinManager::CoinByAdsFormat(int fontSize) {
    return "<size=" + std::to_string(fontSize) + ">+</size>" + std::to_string(CoinByAds());
}

void CoinManager::Ins_GetByAds(Transform* from) { GetByAds(from, gameObject()->name); }
