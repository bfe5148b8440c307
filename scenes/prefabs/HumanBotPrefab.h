#pragma once
// The allied bot and the models it may wear, registered as templates with the resources.
namespace prefabs {
constexpr const char* kHumanBot = "Prefabs/HumanBot";
// The bot's template and its models ("Prefabs/HumanBotModel_<n>"), each holding a gun of every kind the
// weapon catalogue ships; the guns fire the common bullet. Safe to call again after an engine reset.
void RegisterHumanBots();
}  // namespace prefabs
