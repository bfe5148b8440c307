/*
 * Carries an offer from the draw to the answer. Both Show forms lead to Open, which stores the
 * cards and the caller's callback; the slots are filled once the popup is fully shown. A claim
 * arrives as an event, raises claimCount and leaves through the same Hide as the close button. A
 * set onHide marks an unanswered offer, and it is taken out before it is called, so no caller is
 * answered twice.
 */
#include "gameplay/hud/PopupSkillSelect.h"

#include <algorithm>
#include <utility>

#include "framework/EventDispatcher.h"
#include "game/data/DataManager.h"

void PopupSkillSelect::Awake() {
    instance = this;
    if (!anim) anim = GetComponent<UIAnim>();
    if (Button* b = closeButton.get()) b->onClick.AddListener(this, &PopupSkillSelect::Hide);
}

void PopupSkillSelect::OnEnable() {
    EventDispatcherExtension::RegisterListener(this, EventID::OnUISkillSelect, &PopupSkillSelect::OnCardClaimed);
}

void PopupSkillSelect::OnDisable() {
    EventDispatcherExtension::RemoveListener(this, EventID::OnUISkillSelect, &PopupSkillSelect::OnCardClaimed);
}

std::vector<std::shared_ptr<InteractData>> PopupSkillSelect::Draw(
    const std::vector<std::shared_ptr<InteractData>>& list) {
    std::vector<std::shared_ptr<InteractData>> live;
    for (const auto& card : list)
        if (card) live.push_back(card);
    if (live.empty()) return {};
    // Each card gets its random key once, because a comparison that drew new numbers would break
    // the sort.
    std::vector<std::pair<float, std::shared_ptr<InteractData>>> keyed;
    for (const auto& card : live) keyed.emplace_back(Random::value(), card);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The stable sort keeps the random order among equal counts: with counts 3, 0, 0, 1 the second
    // and third cards lead, in either order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.second->count < b.second->count; });
    // The first card stays in the ranking and may come up again. With a single card, 1 % 1 is 0
    // and it fills all three places.
    return {live[0], keyed[0].second, keyed[1 % keyed.size()].second};
}

void PopupSkillSelect::Show(HideCallback hide) {
    ::InteractsAsset* catalogue = DataManager::InteractsAsset();
    std::vector<std::shared_ptr<InteractData>> drawn;
    if (catalogue) drawn = Draw(catalogue->list);
    if (drawn.empty()) Log::Error("[PopupSkillSelect] the card catalogue is empty; nothing to offer");
    Show(std::move(drawn), std::move(hide));
}

void PopupSkillSelect::Show(std::vector<std::shared_ptr<InteractData>> data, HideCallback hide) {
    PopupSkillSelect* self = instance.get();
    if (!self) {
        Log::Warning("[PopupSkillSelect] no popup in the scene; nothing shown");
        if (hide) hide(false);
        return;
    }
    self->Open(std::move(data), std::move(hide));
}

void PopupSkillSelect::Open(std::vector<std::shared_ptr<InteractData>> data, HideCallback hide) {
    // Tested before anything is stored, so an empty offer leaves one already open untouched.
    if (data.empty()) {
        Log::Warning("[PopupSkillSelect] no cards to offer; not shown");
        if (hide) hide(false);
        return;
    }
    // A fill over an open one answers the earlier caller first, so its frozen game is not left behind.
    if (HideCallback earlier = std::exchange(onHide, nullptr)) earlier(false);
    onHide = std::move(hide);
    claimCount = 0;
    cards = std::move(data);
    UIAnim* a = anim.get();
    if (!a) {
        gameObject()->SetActive(true);
        FillSlots();
        return;
    }
    switch (a->status()) {
        case UIAnimStatus::IsShow: FillSlots(); return;
        case UIAnimStatus::IsShowing: return;  // its show's end fills the new cards
        case UIAnimStatus::IsHide: {
            // The popup may be destroyed before its animation ends, so the callback holds a handle
            // and not a bare pointer.
            Handle<PopupSkillSelect> self(this);
            a->Show(nullptr, [self] {
                if (PopupSkillSelect* p = self.get()) p->FillSlots();
            });
            // Any other status means the show has begun and its callback will fill the slots.
            if (a->status() != UIAnimStatus::IsHide) return;
            break;
        }
        case UIAnimStatus::IsHiding: break;
    }
    // The show was refused: no callback of it will ever run, so the caller hears it now.
    Log::Warning("[PopupSkillSelect] the popup could not be shown; the offer is closed unclaimed");
    if (HideCallback refused = std::exchange(onHide, nullptr)) refused(false);
}

void PopupSkillSelect::FillSlots() {
    if (cards.empty()) return;
    for (size_t i = 0; i < cardSkills.size(); ++i)
        if (UICardSkill* card = cardSkills[i].get()) {
            card->popup = this;
            // With two cards, slot 2 shows the first card again and is revealed after 0.5 s.
            card->FillData(cards[i % cards.size()], static_cast<float>(i) * kSlotDelay);
        }
}

void PopupSkillSelect::Hide() {
    // Each fill is answered once; the callback is taken before the hide so nothing claims meanwhile.
    HideCallback done = std::exchange(onHide, nullptr);
    // Copied now, because another Open during the hide animation sets claimCount back to 0.
    const bool claimed = claimCount > 0;
    for (const auto& h : cardSkills)
        if (UICardSkill* card = h.get()) card->LockClaims();
    UIAnim* a = anim.get();
    if (!a) {
        gameObject()->SetActive(false);
        if (done) done(claimed);
        return;
    }
    // No new hide starts in these states, so the answer is given at once.
    if (a->status() == UIAnimStatus::IsHide || a->status() == UIAnimStatus::IsHiding) {
        if (done) done(claimed);
        return;
    }
    a->Hide([done = std::move(done), claimed]() mutable {
        if (done) done(claimed);
    });
}

void PopupSkillSelect::OnCardClaimed(const std::any&) {
    // Counted before Hide, which reads the count to tell the caller whether a card was claimed.
    ++claimCount;
    Hide();
}

bool PopupSkillSelect::IsOpen() {
    PopupSkillSelect* self = instance.get();
    // Hide empties onHide at its start, so this is already false while the popup is still
    // animating out. An offer without a callback does not count as open.
    return self && self->onHide && self->gameObject()->activeSelf();
}
