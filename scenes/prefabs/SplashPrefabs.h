#pragma once
// The splash scene's screen: the splash panel with its progress bar, status line and privacy link, and
// the age-gate panel, hidden. The controller is wired to them and starts the services.
#include <string>

class AdsSplash;
class Transform;

namespace prefabs {
// A canvas with the splash screen and its controller; an empty link hides the privacy button.
AdsSplash* CreateSplash(const std::string& privacyPolicyLink = "");
}  // namespace prefabs
