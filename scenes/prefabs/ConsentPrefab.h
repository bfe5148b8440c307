#pragma once
// The consent popup the first start asks before the game goes on. With no one at the screen (a headless
// run) it is answered by default, declining, once it is up, so the boot's wait for the answer ends.
class Transform;
class UIGDPRConsent;

namespace prefabs {
UIGDPRConsent* CreateConsentPopup(Transform* canvas, bool answerByDefault);
}  // namespace prefabs
