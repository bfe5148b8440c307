/*
 * Turns a button's object name into a role, and the role into a face colour and a readable text
 * colour. The name table is the one place that ties names to roles, so renaming a button's object
 * can change its look.
 */
#include "scenes/prefabs/Style.h"

#include <array>
#include <string_view>
#include <utility>

namespace style {
namespace {
using Named = std::pair<std::string_view, Role>;
// Exact names first; a name not listed is neutral.
constexpr std::array kRoles{
    Named{"Play", Role::Primary},        Named{"Claim", Role::Primary},        Named{"ClaimReward", Role::Primary},
    Named{"ClaimIncome", Role::Primary}, Named{"Next", Role::Primary},         Named{"Resume", Role::Primary},
    Named{"Allow", Role::Primary},       Named{"Rate", Role::Primary},         Named{"Send", Role::Primary},
    Named{"Confirm", Role::Primary},     Named{"Select", Role::Primary},       Named{"Spin", Role::Primary},
    Named{"Restart", Role::Primary},     Named{"Revive", Role::Ad},            Named{"ClaimAds", Role::Ad},
    Named{"X2Reward", Role::Ad},         Named{"ClaimByVideo", Role::Ad},      Named{"ClaimIncomeAds", Role::Ad},
    Named{"AdsSpin", Role::Ad},          Named{"WatchVideo", Role::Ad},        Named{"CoinByAds", Role::Ad},
    Named{"Ads", Role::Ad},              Named{"Gold", Role::Buy},             Named{"ClaimCash", Role::Buy},
    Named{"Back", Role::Danger},         Named{"CloseSpin", Role::Danger},     Named{"CloseReward", Role::Danger},
    Named{"CloseIncome", Role::Danger},
};
}  // namespace

// Whole names are compared, case included: "Confirm" is Primary, but "YearConfirm" matches nothing
// and ends up Neutral. The prefix test runs after the table, so a listed name wins over it.
Role RoleOf(const std::string& name) {
    for (const auto& [n, role] : kRoles)
        if (name == n) return role;
    // The store's products are bought.
    if (name.rfind("qor_", 0) == 0) return Role::Buy;
    return Role::Neutral;
}

Color ButtonColor(Role role) {
    switch (role) {
        case Role::Primary: return Hex(0x15803D);
        case Role::Ad: return Hex(0x6D28D9);
        case Role::Buy: return Hex(0xFFC633);
        case Role::Danger: return Hex(0xBE123C);
        case Role::Neutral: break;
    }
    // Neutral leaves the switch to reach this grey, as would a role without a case.
    return Hex(0x374151);
}

// Buy has the one light face, so it takes dark text; the others take white.
Color TextOn(Role role) { return role == Role::Buy ? kTextOnGold : Color::white(); }
}  // namespace style
