/*
 * Fills the button's label and icon and routes its click through buttonHandle, which is looked up
 * at click time.
 */
#include "ui/UIButtonRole.h"

void UIButtonRole::Init(eTeam t, const std::string& roleName, const std::string& iconSpr, Action btnHandle) {
    team = t;
    if (Text* n = nameTxt.get(); n && !roleName.empty()) n->SetText(roleName);
    if (Image* i = iconImg.get(); i && !iconSpr.empty()) i->sprite = iconSpr;
    buttonHandle = std::move(btnHandle);
    Button* b = btn.get();
    if (!b) return;
    // Init may run repeatedly; without this each call would add another listener and one click
    // would run the handle several times.
    b->onClick.RemoveAllListeners();
    Handle<UIButtonRole> self(this);
    b->onClick.AddListener(UIEvent<>::Listener::Owned(this, [self] {
        if (UIButtonRole* r = self.get(); r && r->buttonHandle) {
            // A copy: the handle may prepare this button again.
            Action run = r->buttonHandle;
            run();
        }
    }));
}
