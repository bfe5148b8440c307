/*
 * Drives a panel through hidden, showing, shown and hiding, with one tween per step on either its
 * canvas group or its rectangle. Show checks CanShow, enters the panel in the static list of its
 * kind, places it and starts the tween; the tween's completion starts the children and settles the
 * status. Hide mirrors this and ends by deactivating the object. The manager's static lists and
 * root handles are shared by all panels, and GetPosBy turns an edge into the off-screen point both
 * directions use.
 */
#include "framework/UIAnim.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

// ---------------------------------------------------------------- UIAnimManager

void UIAnimManager::Hook() {
    // The function-local static makes repeated calls cheap: the handler is registered on the first
    // one, and a reset then empties the static state.
    static bool hooked = [] {
        Engine::AddResetHandler("UIAnimManager", [] {
            instance.reset();
            RootTransform.reset();
            RootRectTransform.reset();
            ScreenList.clear();
            PopupList.clear();
        });
        return true;
    }();
    (void)hooked;
}

void UIAnimManager::Awake() {
    Hook();
    // The newest manager wins and the older one's whole object goes, the reverse of a
    // first-one-wins singleton.
    if (UIAnimManager* older = instance.get(); older && older != this) Destroy(older->gameObject());
    instance = this;
    if (!RootTransform) RootTransform = transform();
    if (!RootRectTransform) RootRectTransform = dynamic_cast<RectTransform*>(transform());
}

// Prunes the caller's list in place. The returned raw pointers are a snapshot, meant for immediate
// use.
std::vector<UIAnim*> UIAnimManager::Live(std::vector<Handle<UIAnim>>& list) {
    std::vector<UIAnim*> out;
    list.erase(std::remove_if(list.begin(), list.end(), [](const Handle<UIAnim>& h) { return !h; }), list.end());
    for (auto& h : list) out.push_back(h.get());
    return out;
}

Vector2 UIAnimManager::GetPosBy(const RectTransform* rect, MovePosition position) {
    Hook();
    const RectTransform* root = RootRectTransform.get();
    // The cached root reads as none once its object is destroyed; the current manager's own
    // transform then stands in.
    if (!root)
        if (UIAnimManager* m = instance.get()) root = dynamic_cast<RectTransform*>(m->transform());
    std::string panel = Alive(rect) ? rect->gameObject()->name : std::string("null");
    // Failures end here: they are logged with the panel's name and the result is zero, so callers
    // get the resting point instead of an exception.
    try {
        switch (position) {
            case MovePosition::ParentPosition:
                // The root is the screen itself: its resting point is the panel's.
                return startAnchoredPosition2D;
            case MovePosition::TopScreenEdge:
            case MovePosition::RightScreenEdge:
            case MovePosition::BottomScreenEdge:
            case MovePosition::LeftScreenEdge: {
                if (!Alive(rect)) throw std::runtime_error("the panel has no rectangle");
                if (!root) throw std::runtime_error("there is no interface root to measure by");
                Rect r = rect->rect();
                Rect R = root->rect();
                // Half the root plus the panel's extent up to its pivot. A panel 400 high with
                // pivot 0.5 in a root 1920 high gives h = 200 + 960 = 1160, so the top edge yields
                // {0, 1160} and the bottom {0, -1160}.
                float w = r.width * rect->pivot.x + R.width * 0.5f;
                float h = r.height * rect->pivot.y + R.height * 0.5f;
                Vector2 start = startAnchoredPosition2D;
                if (position == MovePosition::TopScreenEdge) return {start.x, h};
                if (position == MovePosition::RightScreenEdge) return {w, start.y};
                if (position == MovePosition::BottomScreenEdge) return {start.x, -h};
                return {-w, start.y};
            }
        }
        Log::Warning("[UIAnimaion] This should not happen! DoMoveIn in UIAnimator went to the default setting!");
    } catch (const std::exception& e) {
        Log::Error("[UIAnimaion] GetPosition: " + panel + " " + e.what() + "\n");
    }
    return Vector2::zero();
}

Coroutine UIAnimManager::StartDoCoroutine(Routine routine) {
    if (UIAnimManager* m = instance.get()) return m->StartCoroutine(std::move(routine));
    return {};
}

// ---------------------------------------------------------------- UIAnim

void UIAnim::Awake() {
    UIAnimManager::Hook();
    rectTransform = dynamic_cast<RectTransform*>(transform());
    // One fading direction is enough to create the group, so a panel with FadeIn and SlideOut also
    // fades out.
    if (animationIn == AnimType::FadeIn || animationOut == AnimType::FadeOut) {
        CanvasGroup* group = GetComponent<CanvasGroup>();
        if (!group) group = gameObject()->AddComponent<CanvasGroup>();
        canvasGroup = group;
    }
    _status = UIAnimStatus::IsHide;
}

void UIAnim::Start() {
    if (playAnimAtStart)
        Show();
    else
        gameObject()->SetActive(false);
}

void UIAnim::SetStatus(UIAnimStatus value) {
    if (value == _status) return;
    // Stored before the event is raised, so a subscriber that reads status() sees the new value.
    _status = value;
    OnAnimStatusChanged.Invoke(value);
}

void UIAnim::SetActive(bool value) { gameObject()->SetActive(value); }

std::vector<UIAnim*> UIAnim::Children() {
    listAnimation.erase(std::remove_if(listAnimation.begin(), listAnimation.end(),
                                       [](const Handle<UIAnim>& h) { return !h; }),
                        listAnimation.end());
    // Collected once: children added later are not picked up.
    if (listAnimation.empty()) {
        for (Transform* child : transform()->children())
            if (UIAnim* anim = child->gameObject()->GetComponent<UIAnim>(); anim && anim->playWithParent)
                listAnimation.emplace_back(anim);
    }
    // A separate copy keeps the callers' loops valid if a child's callbacks change listAnimation.
    std::vector<UIAnim*> out;
    for (auto& h : listAnimation)
        if (UIAnim* a = h.get()) out.push_back(a);
    return out;
}

void UIAnim::ShowChildren() {
    for (UIAnim* child : Children())
        if (Alive(child)) child->Show();
}

void UIAnim::HideChildren() {
    for (UIAnim* child : Children())
        if (Alive(child)) child->Hide(nullptr, false);
}

// Only a panel still animating in blocks another of its kind; a fully shown popup does not stop a
// second one. Panels with navigation None are not held back by others.
bool UIAnim::CanShow() const {
    if (_status != UIAnimStatus::IsHide) return false;
    auto anotherShowing = [&](std::vector<Handle<UIAnim>>& list) {
        for (UIAnim* other : UIAnimManager::Live(list))
            if (other != this && other->status() == UIAnimStatus::IsShowing) return true;
        return false;
    };
    if (navigation == NavigationType::Popup && anotherShowing(UIAnimManager::PopupList)) return false;
    if (navigation == NavigationType::Screen && anotherShowing(UIAnimManager::ScreenList)) return false;
    return true;
}

void UIAnim::Show(Action actionOnShowStart, Action actionOnShowCompleted, Action actionOnHideCompleted) {
    if (!CanShow()) {
        Log::Warning(GetName() + " Show " + ToString(_status));
        return;
    }

    SetStatus(UIAnimStatus::IsShowing);
    auto enter = [&](std::vector<Handle<UIAnim>>& list) {
        // Hiding does not take a panel out of its list, so a repeated show must not add it twice.
        for (auto& h : list)
            if (h.get() == this) return;
        list.emplace_back(this);
    };
    if (navigation == NavigationType::Popup) enter(UIAnimManager::PopupList);
    if (navigation == NavigationType::Screen) enter(UIAnimManager::ScreenList);

    CanvasGroup* group = canvasGroup.get();
    if (group) group->alpha = 0;
    gameObject()->SetActive(true);
    RectTransform* rect = rectTransform.get();
    if (rect) {
        // Finishing an old tween moves the panel to that tween's target, so this has to come
        // before the start position is set. A fading panel is placed as well but not moved
        // afterwards: it fades in wherever positionStart puts it.
        Tweens::Kill(rect, true);
        rect->SetAnchoredPosition(UIAnimManager::GetPosBy(rect, positionStart));
    }

    TweenPtr tween;
    if (group) {
        Tweens::Kill(group, true);
        tween = Tweens::DOFade(group, 1, timeAnimationIn);
    } else {
        tween = Tweens::DOAnchorPos(rect, UIAnimManager::startAnchoredPosition2D, timeAnimationIn);
    }
    // The tween can outlive the panel, so its callbacks hold a weak handle instead of this.
    Handle<UIAnim> self(this);
    tween->SetDelay(timeDelayIn)->SetEase(easeIn)->SetUpdate(true);
    tween->OnStart([self, actionOnShowStart] {
        if (actionOnShowStart) actionOnShowStart();
        if (UIAnim* a = self.get()) a->onShowStart.Invoke();
    });
    // Children start only once the parent has arrived, then come the status, the caller's callback
    // and the designer event. The handle is read again because the callback may destroy the panel.
    tween->OnComplete([self, actionOnShowCompleted] {
        UIAnim* a = self.get();
        if (!a) return;
        a->ShowChildren();
        a->SetStatus(UIAnimStatus::IsShow);
        if (actionOnShowCompleted) actionOnShowCompleted();
        if (UIAnim* still = self.get()) still->onShowCompleted.Invoke();
    });
    // Replaced on each accepted Show, even by null, so a callback from an earlier show does not
    // carry over.
    this->actionOnHideCompleted = std::move(actionOnHideCompleted);
}

void UIAnim::Hide(Action onCompleted, bool force) {
    if (!force && (_status == UIAnimStatus::IsHide || _status == UIAnimStatus::IsHiding)) return;
    SetStatus(UIAnimStatus::IsHiding);

    TweenPtr tween;
    if (CanvasGroup* group = canvasGroup.get()) {
        // Completing a running show first runs its completion (children, status, callbacks).
        Tweens::Kill(group, true);
        tween = Tweens::DOFade(group, 0, timeAnimationOut);
    } else {
        RectTransform* rect = rectTransform.get();
        Vector2 target = UIAnimManager::GetPosBy(rect, positionOut);
        // Completes a running slide-in first, so the exit starts from the resting point and not
        // from midway.
        Tweens::Kill(rect, true);
        tween = Tweens::DOAnchorPos(rect, target, timeAnimationOut);
    }
    Handle<UIAnim> self(this);
    tween->SetDelay(timeDelayOut)->SetEase(easeOut)->SetUpdate(true);
    // Children leave together with the parent, while on showing they wait for it to finish.
    tween->OnStart([self] {
        if (UIAnim* a = self.get()) a->HideChildren();
    });
    tween->OnComplete([self, onCompleted] {
        UIAnim* a = self.get();
        if (!a) return;
        a->SetStatus(UIAnimStatus::IsHide);
        // The kept callback runs once: taken before it is called.
        Action kept = std::move(a->actionOnHideCompleted);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        a->actionOnHideCompleted = nullptr;
        if (kept) kept();
        if (UIAnim* b = self.get()) b->onHideCompleted.Invoke();
        if (onCompleted) onCompleted();
        // Deactivation comes last, after the callbacks, and is skipped if one of them destroyed
        // the panel.
        if (UIAnim* c = self.get()) c->gameObject()->SetActive(false);
    });
}
