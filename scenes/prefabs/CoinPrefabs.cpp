#include "scenes/prefabs/CoinPrefabs.h"

#include <string>

#include "engine/animation/ParticleSystem.h"
#include "engine/ui/UI.h"
#include "framework/ParticleLockAt.h"
#include "game/data/CoinManager.h"
#include "scenes/prefabs/UIParts.h"
#include "ui/UITextNumber.h"

namespace prefabs {
using namespace prefabs::ui;

namespace {
constexpr int kCoins = 10;
// Each coin rests a moment where it was earned, then is drawn onto the counter within its last second; the
// counter counts over half of this.
constexpr float kCoinLifetime = 1.6f;
const Color kGold(1.0f, 0.82f, 0.2f, 1);

// The particle effect lives in canvas space; this draws each live coin as an image where it is.
class CoinFlyView : public MonoBehaviour {
public:
    Handle<ParticleSystem> particles;
    std::vector<Handle<Image>> coins;

protected:
    void LateUpdate() override {
        ParticleSystem* ps = particles.get();
        const int alive = ps ? ps->GetParticles(buffer_) : 0;
        for (size_t i = 0; i < coins.size(); ++i) {
            Image* coin = coins[i].get();
            if (!coin) continue;
            const bool show = static_cast<int>(i) < alive && buffer_[i].remainingLifetime > 0;
            if (show) coin->transform()->SetPosition(buffer_[i].position);
            if (coin->gameObject()->activeSelf() != show) coin->gameObject()->SetActive(show);
        }
    }
    void Awake() override { buffer_.resize(coins.size()); }

private:
    std::vector<Particle> buffer_;
};

// Seen with the menus that show the balance, out of the way in the fight.
class CoinPurseShow : public MonoBehaviour {
public:
    Handle<CanvasGroup> group;
    std::vector<Handle<UIAnim>> screens;

protected:
    void LateUpdate() override {
        CanvasGroup* g = group.get();
        if (!g) return;
        bool up = false;
        for (const Handle<UIAnim>& h : screens)
            if (const UIAnim* a = h.get(); a && a->gameObject()->activeInHierarchy())
                up = up || a->status() == UIAnimStatus::IsShow || a->status() == UIAnimStatus::IsShowing;
        g->alpha = up ? 1.0f : 0.0f;
    }
};
}  // namespace

CoinManager* CreateCoinPurse(Transform* canvas, std::vector<UIAnim*> shownWith) {
    GameObject* go = Widget("CoinManager", canvas, {0, 905}, {300, 90});
    go->SetActive(false);
    auto* group = go->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    group->alpha = 0;
    Picture("Back", go->transform(), {0, 0}, {300, 90}, Color(0, 0, 0, 0.7f));
    Image* icon = Picture("Coin", go->transform(), {-110, 0}, {64, 64}, kGold, "ic_coin");
    Text* count = Label("Count", go->transform(), {40, 0}, std::to_string(CoinManager::totalCoin()), 48, true);
    Rect(count->gameObject())->sizeDelta = {200, 90};
    count->color = Color(1, 0.9f, 0.3f, 1);
    auto* number = count->gameObject()->AddComponent<UITextNumber>();
    number->uiText = count;

    // The flying coins: an effect that only bursts when asked, in the canvas's own coordinates.
    GameObject* fly = GameObject::CreateUI("CoinFly", canvas);
    fly->SetActive(false);
    auto* ps = fly->AddComponent<ParticleSystem>();
    ps->main.loop = false;
    ps->main.playOnAwake = false;
    ps->main.duration = 0.6f;
    ps->main.startLifetime = kCoinLifetime;
    ps->main.startSpeed = 0;
    ps->main.maxParticles = kCoins;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->emission.rateOverTime = 0;
    ps->emission.SetBursts({ParticleBurst{0, 1, kCoins, 0.05f}});
    auto* lock = fly->AddComponent<ParticleLockAt>();
    lock->particle = ps;
    auto* view = fly->AddComponent<CoinFlyView>();
    view->particles = ps;
    for (int i = 0; i < kCoins; ++i) {
        Image* coin = Picture("Coin" + std::to_string(i), fly->transform(), {0, 0}, {56, 56}, kGold, "ic_coin");
        coin->gameObject()->SetActive(false);
        view->coins.emplace_back(coin);
    }
    fly->SetActive(true);

    auto* purse = go->AddComponent<CoinManager>();
    purse->number = number;
    purse->particle = lock;
    purse->defaultTarget = icon->transform();
    auto* show = go->AddComponent<CoinPurseShow>();
    show->group = group;
    for (UIAnim* a : shownWith) show->screens.emplace_back(a);
    go->SetActive(true);
    return purse;
}
}  // namespace prefabs
