#include "engine/frontend/Frontend.h"

#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Core.h"
#include "engine/device/Screen.h"
#include "engine/frontend/Beeper.h"
#include "engine/frontend/Coords.h"
#include "engine/frontend/Draw.h"
#include "engine/input/Joystick.h"
#include "engine/ui/Canvas.h"

namespace {

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool open = false;
    bool minimised = false;
    int64_t frames = 0;
    // Pointer 0 is the left mouse button.
    bool mouseDown = false;
    Vector2 mouse;
    // Steering keys held: up, down, left, right (letters and arrows apart, so releasing one of a pair
    // held together keeps the push).
    bool wasd[4] = {};
    bool arrows[4] = {};
    std::vector<Handle<Joystick>> steered;
    std::shared_ptr<AudioBackend> sound;
    std::string screenshot;
};

WindowState& S() {
    static WindowState s;
    return s;
}

constexpr int kDefaultWidth = 540;
constexpr int kDefaultHeight = 960;
constexpr int kFirstSdlLetter = SDLK_a;

void FollowWindowSize() {
    auto& s = S();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(s.renderer, &w, &h) != 0 || w < 1 || h < 1) return;
    Screen::SetSize(w, h);
    Canvas::SetScreenSize(Vector2(static_cast<float>(w), static_cast<float>(h)));
}

Vector2 ToScreen(int x, int y) {
    auto& s = S();
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(s.window, &ww, &wh);
    SDL_GetRendererOutputSize(s.renderer, &ow, &oh);
    return frontend::WindowToScreen(static_cast<float>(x), static_cast<float>(y),
                                    Vector2(static_cast<float>(ww), static_cast<float>(wh)),
                                    Vector2(static_cast<float>(ow), static_cast<float>(oh)));
}

// Index into the steering flags, or -1.
int SteerIndex(SDL_Keycode key, bool& arrow) {
    arrow = true;
    switch (key) {
        case SDLK_UP: return 0;
        case SDLK_DOWN: return 1;
        case SDLK_LEFT: return 2;
        case SDLK_RIGHT: return 3;
        default: break;
    }
    arrow = false;
    switch (key) {
        case SDLK_w: return 0;
        case SDLK_s: return 1;
        case SDLK_a: return 2;
        case SDLK_d: return 3;
        default: return -1;
    }
}

void OnKey(const SDL_KeyboardEvent& e) {
    if (e.repeat) return;
    bool down = e.type == SDL_KEYDOWN;
    bool arrow = false;
    if (int i = SteerIndex(e.keysym.sym, arrow); i >= 0) (arrow ? S().arrows : S().wasd)[i] = down;
    KeyCode key = Frontend::KeyFromSdl(e.keysym.sym);
    if (key == KeyCode::None) return;
    if (down) Input::InjectKeyDown(key);
    else Input::InjectKeyUp(key);
}

void ReleaseMouse() {
    auto& s = S();
    if (!s.mouseDown) return;
    s.mouseDown = false;
    Input::InjectPointerUp(s.mouse, 0);
}

void OnWindowEvent(const SDL_WindowEvent& e) {
    auto& s = S();
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: FollowWindowSize(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!Application::isFocused()) Application::NotifyFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            ReleaseMouse();
            if (Application::isFocused()) Application::NotifyFocus(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!s.minimised) {
                s.minimised = true;
                Application::NotifyPause(true);
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            if (s.minimised) {
                s.minimised = false;
                Application::NotifyPause(false);
            }
            break;
        default: break;
    }
}

// The keys push every joystick no finger is on; letting go hands back the ones they pushed.
void SteerJoysticks() {
    auto& s = S();
    Vector2 dir = Frontend::SteeringDirection(s.wasd[0] || s.arrows[0], s.wasd[1] || s.arrows[1],
                                              s.wasd[2] || s.arrows[2], s.wasd[3] || s.arrows[3]);
    if (dir.x == 0 && dir.y == 0) {
        for (auto& h : s.steered)
            if (Joystick* j = h.get(); j && !j->pressed()) j->ResetInput();
        s.steered.clear();
        return;
    }
    for (Joystick* j : Object::FindObjectsOfType<Joystick>()) {
        if (!j->IsActive() || j->pressed()) continue;
        j->SetInput(dir);
        bool known = false;
        for (auto& h : s.steered) known = known || h == j;
        if (!known) s.steered.emplace_back(j);
    }
}

// Before presenting: afterwards the back buffer's content is undefined.
void SaveScreenshot(const std::string& path, int w, int h) {
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = shot && SDL_RenderReadPixels(S().renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                           shot->pitch) == 0 &&
              SDL_SaveBMP(shot, path.c_str()) == 0;
    if (ok) Log::Info("[Frontend] picture saved to " + path);
    else Log::Warning("[Frontend] cannot save a picture to " + path + ": " + SDL_GetError());
    if (shot) SDL_FreeSurface(shot);
}

void RegisterHooks() {
    static bool done = false;
    if (done) return;
    done = true;
    // Before the input module reads what was injected, so this frame sees this frame's events.
    Engine::AddHook(FramePhase::BeginFrame, "frontend.events", [] {
        if (S().open) Frontend::PumpEvents();
    }, -200);
    Engine::AddHook(FramePhase::AfterFrame, "frontend.draw", [] {
        if (S().open) Frontend::Draw();
    }, 1000);
}

}  // namespace

bool Frontend::Open(const std::string& title, int width, int height) {
    auto& s = S();
    if (s.open) return true;
    if (width < 1 || height < 1) {
        Log::Warning("[Frontend] window size " + std::to_string(width) + "x" + std::to_string(height) +
                     " is not usable; opening " + std::to_string(kDefaultWidth) + "x" +
                     std::to_string(kDefaultHeight));
        width = kDefaultWidth;
        height = kDefaultHeight;
    }
    // The program handles its own signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Warning(std::string("[Frontend] no display: ") + SDL_GetError());
        return false;
    }
    s.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE);
    if (!s.window) {
        Log::Warning(std::string("[Frontend] cannot open a window: ") + SDL_GetError());
        SDL_Quit();
        return false;
    }
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED);
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    if (!s.renderer) {
        Log::Warning(std::string("[Frontend] cannot draw in the window: ") + SDL_GetError());
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_Quit();
        return false;
    }
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    s.open = true;
    s.minimised = false;
    s.frames = 0;
    FollowWindowSize();
    RegisterHooks();

    s.sound = frontend::OpenBeeper();
    if (s.sound) AudioOutput::SetBackend(s.sound);

    SDL_RendererInfo info{};
    SDL_GetRendererInfo(s.renderer, &info);
    Log::Info("[Frontend] window " + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) +
              " (" + SDL_GetCurrentVideoDriver() + ", " + (info.name ? info.name : "?") + " renderer)");
    return true;
}

void Frontend::Close() {
    auto& s = S();
    if (!s.open) return;
    if (s.sound && AudioOutput::backend() == s.sound) AudioOutput::SetBackend(nullptr);
    s.sound.reset();
    SDL_DestroyRenderer(s.renderer);
    SDL_DestroyWindow(s.window);
    s.renderer = nullptr;
    s.window = nullptr;
    s.open = false;
    s.mouseDown = false;
    for (auto& k : s.wasd) k = false;
    for (auto& k : s.arrows) k = false;
    s.steered.clear();
    SDL_Quit();
    Log::Info("[Frontend] closed after " + std::to_string(s.frames) + " frames");
}

bool Frontend::isOpen() { return S().open; }
void Frontend::RequestScreenshot(const std::string& path) { S().screenshot = path; }
int64_t Frontend::framesDrawn() { return S().frames; }

void Frontend::PumpEvents() {
    auto& s = S();
    if (!s.open) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: Application::Quit(0); break;
            case SDL_APP_DIDENTERBACKGROUND: Application::NotifyPause(true); break;
            case SDL_APP_DIDENTERFOREGROUND: Application::NotifyPause(false); break;
            case SDL_WINDOWEVENT: OnWindowEvent(e.window); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: OnKey(e.key); break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !s.mouseDown) {
                    s.mouseDown = true;
                    s.mouse = ToScreen(e.button.x, e.button.y);
                    Input::InjectPointerDown(s.mouse, 0);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && s.mouseDown) {
                    s.mouse = ToScreen(e.button.x, e.button.y);
                    ReleaseMouse();
                }
                break;
            case SDL_MOUSEMOTION:
                s.mouse = ToScreen(e.motion.x, e.motion.y);
                if (s.mouseDown) Input::InjectPointerMove(s.mouse, 0);
                else Input::InjectMousePosition(s.mouse);
                break;
            default: break;
        }
    }
    SteerJoysticks();
}

void Frontend::Draw() {
    auto& s = S();
    if (!s.open || s.minimised) return;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(s.renderer, &w, &h) != 0 || w < 1 || h < 1) return;
    SDL_RenderSetClipRect(s.renderer, nullptr);
    SDL_SetRenderDrawColor(s.renderer, 18, 20, 24, 255);
    SDL_RenderClear(s.renderer);
    frontend::Painter painter(s.renderer, w, h);
    frontend::DrawWorld(painter);
    frontend::DrawCanvases(painter);
    if (!s.screenshot.empty()) SaveScreenshot(std::exchange(s.screenshot, {}), w, h);
    SDL_RenderPresent(s.renderer);
    ++s.frames;
}

KeyCode Frontend::KeyFromSdl(int sdlKey) {
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sdlKey - kFirstSdlLetter));
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sdlKey - SDLK_0));
    switch (sdlKey) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_EQUALS: return KeyCode::Equals;
        case SDLK_MINUS: return KeyCode::Minus;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        default: return KeyCode::None;
    }
}

Vector2 Frontend::SteeringDirection(bool up, bool down, bool left, bool right) {
    Vector2 v(static_cast<float>(right) - static_cast<float>(left), static_cast<float>(up) - static_cast<float>(down));
    float length = v.magnitude();
    return length > 0 ? v / length : Vector2::zero();
}
