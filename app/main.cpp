// The shooter program: parses the command line, registers the scenes and runs the frame loop.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/AutoPlayer.h"
#include "app/Options.h"
#include "engine/core/Core.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RasterImage.h"
#include "framework/SceneRaster.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/storage/DateTime.h"
#include "engine/storage/Files.h"
#include "game/data/DataManager.h"
#include "scenes/Scenes.h"
#ifdef SHOOTER_HAS_FRONTEND
#include <SDL.h>

#include "engine/frontend/Frontend.h"
#endif

namespace {
volatile std::sig_atomic_t stopSignal = 0;
void OnSignal(int) { stopSignal = 1; }

// Without --frames a headless run ends after this many frames (a minute of game time).
constexpr int64_t kDefaultHeadlessFrames = 3600;
constexpr float kFrameDelta = 1.0f / 60.0f;

// The last frame as drawn, or (with no drawing back end) the plain picture of the scenes.
void WriteScreenshot(const std::string& path) {
    std::optional<RasterImage> image;
#ifdef SHOOTER_HAS_FRONTEND
    image = Frontend::LastFrame();
#endif
    if (!image) {
        SceneRaster::View view;
        if (Camera* cam = Camera::main()) {
            view.eye = cam->transform();
            view.fieldOfView = cam->fieldOfView;
        }
        image = SceneRaster::Render(view, Screen::width(), Screen::height());
        Log::Info("shooter: nothing was drawn; the screenshot is the plain picture of the scenes");
    }
    if (image && PngFile::Write(path, *image)) Log::Info("shooter: screenshot written to " + path);
}

// A save file that could not be written at quit.
constexpr int kExitSaveFailed = 3;

// A stop before the player's record is loaded has nothing to save; one after it ends through the quit
// path, which saves the record.
void SayStoppedBeforeLoad() {
    Log::Info("shooter: stopped by a signal before the player's record was loaded; nothing was saved");
}
}  // namespace

int main(int argc, char** argv) {
    // First of all, so that a stop at any moment of the start-up is noticed rather than fatal.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    std::string error;
    auto options = ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "shooter: %s\n\n%s", error.c_str(), UsageText());
        return 2;
    }
    if (options->help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
#ifdef SHOOTER_HAS_FRONTEND
    // SDL can also draw with no desktop at all (its offscreen and dummy drivers).
    hasDisplay = hasDisplay || std::getenv("SDL_VIDEODRIVER");
#endif
    bool headless = options->headless || !hasDisplay;

    if (!options->dataDir.empty()) {
        if (!Files::EnsureDirectory(options->dataDir)) {
            std::fprintf(stderr, "shooter: cannot use data folder '%s': %s\n", options->dataDir.c_str(),
                         Files::LastError().c_str());
            return 2;
        }
        Paths::SetPersistentDataPath(options->dataDir);
    }
    Random::InitState(options->seedGiven ? options->seed
                                         : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

    // The simulated services answer as the settings file scripts them. A bad file named on the command line
    // stops the program as a bad command line does; a broken shipped one is content: the built-in settings
    // stand in and the game runs.
    if (options->sdkSettings.empty()) {
        if (std::string broken = sdk::SdkSettings::LoadDefault(); !broken.empty()) {
            std::fprintf(stderr, "shooter: %s; the built-in settings are used\n", broken.c_str());
            Log::Error("[sdk] the shipped settings are broken; the built-in settings are used");
        }
    }
    std::string sdkError = options->sdkSettings.empty() ? std::string() : sdk::SdkSettings::LoadFile(options->sdkSettings);
    if (!sdkError.empty()) {
        std::fprintf(stderr, "shooter: %s\n", sdkError.c_str());
        return 2;
    }

    scenes::FollowDeviceNetwork();

    if (stopSignal) {
        SayStoppedBeforeLoad();
        return 0;
    }

#ifdef SHOOTER_HAS_FRONTEND
    // The window: events at the start of each frame, drawing at its end. Without one the same game runs
    // headless.
    if (!headless) {
        std::string why;
        if (!Frontend::Open(why, "shooter")) {
            Log::Warning("shooter: no window (" + why + "); running headless");
            headless = true;
        }
    } else if (!options->screenshot.empty()) {
        // A screenshot of a headless run is drawn off screen when the drawing can run without a display.
        std::string why;
        if (!hasDisplay) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (!Frontend::Open(why, "shooter", 540, 960, true))
            Log::Info("shooter: cannot draw off screen (" + why + "); the screenshot will be the plain picture");
    }
#endif

    // Questions such as the consent popup wait for an answer when someone is at the screen (a window) or
    // the scripted player plays (it taps them); a plain headless run takes their default answer.
    scenes::SetAttended(!headless || options->autoplay);
    // A headless run goes at its own speed on the fixed frame clock: its dates follow that clock too, so that
    // play times, timers and ad intervals come out the same however fast the machine is. The window keeps
    // the machine's time.
    if (headless) DateTime::FollowClock([] { return static_cast<double>(Time::realtimeSinceStartup()); });
    scenes::RegisterAll();
    if (!SceneManager::LoadScene(scenes::FirstScene())) return 1;
    if (options->autoplay) {
        // Kept across the scene loads; it plays through whatever the screens show.
        GameObject* player = GameObject::Create("AutoPlayer");
        Object::DontDestroyOnLoad(player);
        player->AddComponent<AutoPlayer>()->Seed(options->seed);
        Log::Info("shooter: the scripted player plays");
    }

    int64_t limit = options->frames ? *options->frames : (headless ? kDefaultHeadlessFrames : -1);
    auto next = std::chrono::steady_clock::now();
    for (int64_t frame = 0; limit < 0 || frame < limit; ++frame) {
        if (stopSignal || Application::quitRequested()) break;
        Engine::Step(kFrameDelta);
        if (!headless) {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
    if (!options->screenshot.empty()) WriteScreenshot(options->screenshot);
    if (stopSignal && !DataManager::IsLoaded()) SayStoppedBeforeLoad();
    Engine::Shutdown();
#ifdef SHOOTER_HAS_FRONTEND
    Frontend::Close();
#endif
    // The log has the details; the status and one line on stderr tell a script that progress was lost.
    if (const std::string& failed = DataManager::QuitSaveError(); !failed.empty()) {
        std::fprintf(stderr, "shooter: the save file could not be written at quit: %s\n", failed.c_str());
        return kExitSaveFailed;
    }
    return Application::exitCode();
}
