#pragma once
// The scripted player of --autoplay. It plays the way a person would, through the screen only: buttons are
// pressed by tapping their screen points through the injected pointer (so what is hidden, covered or not
// interactable cannot be pressed), the character is turned by a drag on the touch panel and walked with
// the on-screen joystick, and the aim fires by itself at what it faces. It goes for the nearest monster,
// letter or mystery box, as the level asks. Some levels, chosen by its own seeded generator, it plays
// carelessly (its back to the monsters, never reloading), so that levels are lost as well as won.
#include <cstdint>
#include <random>

#include "engine/core/Core.h"
#include "framework/GameState.h"

class Button;
class Joystick;
class UIAnim;

class AutoPlayer : public MonoBehaviour {
public:
    // Share of the levels played carelessly.
    float carelessChance = 0.25f;

    void Seed(uint32_t seed) { rng_.seed(seed); }

    // A run in which the game state has not changed for this many seconds of play is stuck: the player
    // says so in the log and ends the run with kExitStalled. A good run changes state at least every
    // couple of minutes (its longest fights); this is well beyond that.
    static constexpr float kStallSeconds = 600.0f;
    static constexpr int kExitStalled = 4;

protected:
    void Update() override;

private:
    // The splash and the consent popup of a first start; true while busy there.
    bool VisitStartup();
    // Taps the button's centre when it shows; true when a tap went out.
    bool Press(Button* button);
    void Fight();
    // The main screen and the weapon choice: maybe an upgrade, then play, then a weapon by ad or no thanks.
    bool VisitMain();
    // The rate-us popup and the feedback form, in any state; true while one of them is up.
    bool VisitPopups();
    // The lucky wheel (a free spin when one is due, now and then one by ad) and the income popup (a few taps
    // on the case, then a claim, sometimes by ad) from the main screen; true while busy there.
    bool VisitRewards();
    // The next thing the level wants reached, if any, whether it is a monster to face, and how near to come.
    bool Target(Vector3& out, bool& monster, float& reach) const;
    void Turn(float degrees);
    void Walk(Joystick* joystick, float forward);
    // The result screen: a seeded choice to revive by ad or not, to claim plainly or by ad, then on.
    bool VisitResult();
    // The card popup of a fight: a seeded card and way of claiming it; the close button when that fails.
    bool VisitCards();
    // Now and then on the main screen: the purchase popup, one coin pack bought, and back.
    bool VisitInApp();
    // Now and then, from the main screen: into the skin shop, buy or unlock a skin, equip it, back. True
    // while it is busy there.
    bool VisitShop();

    // What every visit asks of a widget: that its object shows; of a panel, that it is fully in.
    static bool Shows(const Component* c) { return c && c->gameObject()->activeInHierarchy(); }
    template <class T>
    static bool Shows(const Handle<T>& h) { return Shows(h.get()); }
    static bool Up(const Handle<UIAnim>& panel);
    // Unscaled seconds an ad is given to play out before the next tap.
    static constexpr float kAdPatience = 3.0f;

    // Ends the run when the state has stood still too long; true once it has.
    bool CheckStall();

    std::mt19937 rng_{1};
    GameState state_ = GameState::None;
    // The state the stall watch last saw change, and when (unscaled: a pause that never ends is a stall).
    GameState watched_ = GameState::None;
    float watchedSince_ = 0;
    bool stalled_ = false;
    bool careless_ = false;
    bool rolled_ = false;
    // The result screen's choices, drawn once each time the screen comes up.
    bool resultRolled_ = false;
    bool takeRevive_ = false;
    bool claimByAd_ = false;
    float nextTap_ = 0;
    float nextTurn_ = 0;
    float walking_ = 0;
    // The card offer being answered, and the taps spent on it.
    const void* cardOffer_ = nullptr;
    int cardTaps_ = 0;
    int cardSlot_ = 0, cardClaim_ = 0;
    // The purchase visit of this stay on the main screen, and when its popup was asked for.
    enum InAppStep { kInAppNone, kInAppOpen, kInAppBuy, kInAppBack };
    int inAppStep_ = kInAppNone;
    float inAppSince_ = 0;
    int64_t inAppFrame_ = -2;
    // One visit of the main screen: the frame it was last seen, and what has been decided in it.
    int64_t mainFrame_ = -2;
    int mainUpgrade_ = -2;
    int mainWeapon_ = -2;
    // One visit's wheel and income plans, and how far they have gone.
    int64_t rewardsFrame_ = -2;
    bool rewardsWheel_ = false;
    bool rewardsIncome_ = false;
    bool rewardsSpun_ = false;
    int rewardsTaps_ = 0;
    // The shop visit: decided once per stay on the main screen, a few taps long.
    bool shopRolled_ = false;
    bool shopWanted_ = false;
    int shopTaps_ = 0;
    int shopTarget_ = -1;
    float shopUntil_ = 0;
    std::mt19937 shopRng_;
};
