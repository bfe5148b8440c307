#pragma once
// The interface's look in one place: the palette, the text colour on each background, the shapes of
// panels, buttons and badges, and the dim behind a popup. Every prefab builder takes its colours from here.
#include <string>

#include "engine/math/Math.h"

namespace style {

constexpr Color Hex(unsigned rgb, float a = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, a};
}

// Sprite names of the front end's shapes: a rounded card with a border and a shadow, a rounded button
// with a shade, a pill.
inline constexpr const char* kPanelShape = "ui/panel";
inline constexpr const char* kButtonShape = "ui/button";
inline constexpr const char* kBadgeShape = "ui/badge";

// Surfaces.
inline constexpr Color kBackdrop = Hex(0x000000, 0.7f);  // over the whole screen behind a popup
inline constexpr Color kScreen = Hex(0x0F1420);          // a full screen of its own (shops, splash)
inline constexpr Color kPanel = Hex(0x1B2130);           // a popup's card
inline constexpr Color kInset = Hex(0x273043);           // a tile or field on a card
inline constexpr Color kBarBack = Hex(0x000000, 0.5f);   // the empty part of a bar
inline constexpr Color kPill = Hex(0x0B0F18, 0.72f);     // under text over the fight

// Text.
inline constexpr Color kText = Hex(0xF4F6FA);           // on panels, dark pills and coloured buttons
inline constexpr Color kTextSecondary = Hex(0xB8C2D6);
inline constexpr Color kTextOnGold = Hex(0x1B2130);
inline constexpr Color kGold = Hex(0xFFC633);  // coins, ammo, highlights
inline constexpr Color kAccent = Hex(0x38BDF8);  // settings' fills and checks
inline constexpr Color kHealth = Hex(0xBE123C);
inline constexpr Color kInk = Hex(0x1B2130);   // text on a light field

// Type sizes in canvas units (twice the 540 x 960 picture's pixels).
inline constexpr int kTitleSize = 80;
inline constexpr int kHeadingSize = 56;
inline constexpr int kBodySize = 44;
inline constexpr int kSmallSize = 36;

// A tappable widget's smallest side in canvas units: 72 px of the picture.
inline constexpr float kTouchTarget = 144;

enum class Role { Primary, Ad, Buy, Danger, Neutral };

// What a button does, by its object's name: play and claim go on, ads are marked as ads, prices are gold.
Role RoleOf(const std::string& buttonName);
Color ButtonColor(Role role);
Color TextOn(Role role);

}  // namespace style
