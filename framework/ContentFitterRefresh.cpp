/*
 * Lays out a panel's subtree again on enabling and on each layout-dirty callback from its text.
 * Start registers that callback and OnDestroy removes it, while both triggers end in the same
 * recursive walk.
 */
#include "framework/ContentFitterRefresh.h"

#include <exception>

// Stays null on an object without a RectTransform, which makes every refresh do nothing.
void ContentFitterRefresh::Awake() { rectTransform = dynamic_cast<RectTransform*>(transform()); }

void ContentFitterRefresh::OnEnable() { RefreshContentFitters(); }

void ContentFitterRefresh::Start() {
    try {
        if (Text* text = contentText.get())
            text->RegisterDirtyLayoutCallback(Delegate<>::Bind(this, &ContentFitterRefresh::OnTextDirty));
    } catch (const std::exception& e) {
        Log::Exception(e, "ContentFitterRefresh.Start");
    }
}

void ContentFitterRefresh::OnDestroy() {
    try {
        // The delegate built here must equal the one registered in Start, so target and method
        // have to match.
        if (Text* text = contentText.get())
            text->UnregisterDirtyLayoutCallback(Delegate<>::Bind(this, &ContentFitterRefresh::OnTextDirty));
    } catch (const std::exception& e) {
        Log::Exception(e, "ContentFitterRefresh.OnDestroy");
    }
}

void ContentFitterRefresh::OnTextDirty() { RefreshContentFitters(); }

void ContentFitterRefresh::RefreshContentFitters() {
    if (RectTransform* rect = rectTransform.get()) RefreshContentFitter(rect);
}

void ContentFitterRefresh::RefreshContentFitter(RectTransform* rect) {
    // An inactive object ends the walk for its whole branch.
    if (!Alive(rect) || !rect->gameObject()->activeInHierarchy()) return;
    // Iterates over a copy in case layout work changes the child list. Children go first because a
    // parent's size can depend on theirs.
    for (Transform* child : std::vector<Transform*>(rect->children()))
        if (auto* childRect = dynamic_cast<RectTransform*>(child)) RefreshContentFitter(childRect);
    if (auto* group = rect->gameObject()->GetComponent<LayoutGroup>()) group->Arrange();
    if (rect->gameObject()->GetComponent<ContentSizeFitter>()) LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}
