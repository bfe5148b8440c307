#pragma once
// The game-services manager. This platform build has no game services: sign-in does nothing, nobody is
// signed in, and cloud saves report failure (-1) at once.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

class GPGSManager : public MonoBehaviour {
public:
    using SaveDone = std::function<void(int status)>;
    using LoadDone = std::function<void(int status, std::optional<std::vector<uint8_t>> data)>;
    static constexpr int kNoCloud = -1;

    bool initAtStart = true;
    // Kept for the scene; nothing uses them here.
    Handle<Button> signInButton;
    Handle<Text> signInButtonContent;
    Handle<Text> status;

    // The game-services account's ids, from its configuration; nothing reads them.
    static inline std::string achievement_kill_100;
    static inline std::string leaderboard_kill_em_all;

    // The platform's local game-services user; none on this platform.
    struct LocalUser {
        std::string id;
        bool authenticated = false;
    };
    static inline std::optional<LocalUser> localUser;

    // Weak: the last one created.
    static inline Handle<GPGSManager> instance;
    // Raised with no value when a manager is created.
    static inline Event<std::optional<std::string>> OnLoaded;

    static void Init() {}
    static bool IsAuthenticated();
    static void SaveCloud(const std::vector<uint8_t>& data, const SaveDone& done);
    static void LoadCloud(const LoadDone& done);

    static void ResetStatics();

protected:
    void Awake() override;
};
