#pragma once
// The one front for the player's coins (the record's soft currency): pays and spends through the record's
// setter, counts the coin label up to the new balance, lets coin particles fly for gains, and grants the
// configured coins for a watched rewarded ad.
#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "framework/ParticleLockAt.h"
#include "game/data/AdTypes.h"
#include "game/data/GameData.h"

// The coin label is an interface widget, above this library; it fills in how a label counts when it is
// linked.
class UITextNumber;
struct CoinCounterCalls {
    std::function<void(UITextNumber& label, int startValue, int endValue, float time, const std::string& format)>
        countTo;

    static CoinCounterCalls& Get() {
        static CoinCounterCalls calls;
        return calls;
    }
    static void CountTo(UITextNumber& label, int startValue, int endValue, float time, const std::string& format) {
        if (Get().countTo) Get().countTo(label, startValue, endValue, time, format);
    }
};

class CoinManager : public MonoBehaviour {
public:
    // Designer settings of the purse's object.
    Handle<UITextNumber> number;
    Handle<ParticleLockAt> particle;
    Handle<Transform> defaultTarget;

    static CoinManager* instance() { return instance_.get(); }
    static UITextNumber* Number();
    static ParticleLockAt* Particle();

    // The record's balance; 0 before the record is loaded.
    static int totalCoin();
    static int CoinByAds();

    // Adds numb coins (a negative numb spends; the balance saturates at the 32-bit limits). With the purse,
    // the counter counts to the new balance; for a gain with a source the coins fly from fromTrans to toTrans
    // (the default target when none).
    static void Add(int numb, Transform* fromTrans = nullptr, Transform* toTrans = nullptr);
    // Asks for a rewarded ad (item "Coin"); a watched one adds CoinByAds coins before onStatus hears it.
    static void GetByAds(Transform* from, const std::string& placement,
                         std::function<void(AdEvent)> onStatus = {});
    // "<size=N>+</size>" and the coins of one ad.
    static std::string CoinByAdsFormat(int fontSize);

    // Button handler: the ad offer placed under this object's name.
    void Ins_GetByAds(Transform* from);
    void Test(int numb) { Add(numb); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void SetTotalCoin(int value);
    void OnDataLoaded(GameData* data);
    static inline Handle<CoinManager> instance_;
};
