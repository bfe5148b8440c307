#pragma once
// The fight's screens under the game scene's canvas: the mission panel, the in-game buttons with the pause
// popup, the overlays over the world and the score widgets. Each builder wires its screen's fields and
// returns the screen, its object inactive until shown (the overlays and score widgets are always up).
class Joystick;
class Transform;
class UIInfo;
class UIInGame;
class UIIngameOverlay;
class UIIngame_CanvasOverlay;
class UIScore;

class SkeletonAnimation;

namespace prefabs {
UIInfo* CreateMissionPanel(Transform* canvas);
// With the three buff buttons, the pause popup (resume, leave, the two drag-speed sliders), jump and reload.
UIInGame* CreateInGameScreen(Transform* canvas);
// Drawn over the world and under the buttons: catches no taps.
UIIngameOverlay* CreateIngameOverlay(Transform* canvas);
// The aim and reload icons, and the joystick that steers only while the fight runs.
UIIngame_CanvasOverlay* CreateCanvasOverlay(Transform* canvas, Joystick* joystick);
UIScore* CreateScoreWidgets(Transform* canvas);
// The kill-streak announcer: its six animations and the banner that shows them, over the fight.
SkeletonAnimation* CreateKillAnnouncer(Transform* canvas);
}  // namespace prefabs
