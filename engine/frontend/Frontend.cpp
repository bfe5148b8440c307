/*
 * Runs the program's window on SDL and OpenGL. Open creates the window, the context and the
 * drawing helpers, then registers two frame hooks: one turns SDL events into input, focus and
 * pause notices as a frame begins, the other draws after it. A frame is painted into an off-screen
 * picture of fixed aspect and copied letterboxed into the window; LastFrame reads that same
 * picture back. The functions share the one WindowState behind S(), whose open flag keeps the
 * hooks idle while there is no window. OpenGL objects have to be released before their context, an
 * order Teardown keeps for both Close and a failed Open.
 */
#include "engine/frontend/Frontend.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Core.h"
#include "engine/device/Screen.h"
#include "engine/frontend/Beeper.h"
#include "engine/frontend/Coords.h"
#include "engine/frontend/Draw.h"
#include "engine/frontend/Text.h"
#include "engine/input/Joystick.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRender.h"
#include "engine/ui/Canvas.h"

namespace {

// An off-screen picture: a colour texture and a depth buffer.
struct Target {
    // Zero means "not made", which Release relies on. There is no destructor, so the owner has to
    // call Release while the context still exists.
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    // Makes the picture anew, so the old contents are lost. On failure the target ends up empty
    // with size 0 x 0, and either way the window's own framebuffer is bound afterwards.
    bool Resize(int w, int h) {
        Release();
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps, and this texture has a single level.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        width = ok ? w : 0;
        height = ok ? h : 0;
        if (!ok) Release();
        return ok;
    }
    void Release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteTextures(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        fbo = color = depth = 0;
        width = height = 0;
    }
    std::optional<RasterImage> Read() const {
        if (!fbo) return std::nullopt;
        auto image = RasterImage::Make(width, height);
        if (!image) return std::nullopt;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        // Rows are packed without padding, which the stride below takes for granted.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        std::vector<uint8_t> rows(image->pixels.size());
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // OpenGL reads bottom up.
        size_t stride = static_cast<size_t>(width) * 4;
        // In a picture 4 rows high, row 0 of the image comes from row 3 of the buffer, and row 3
        // from row 0.
        for (int y = 0; y < height; ++y)
            std::copy_n(rows.data() + static_cast<size_t>(height - 1 - y) * stride, stride,
                        image->pixels.data() + static_cast<size_t>(y) * stride);
        return image;
    }
};

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool open = false;
    bool hidden = false;
    bool minimised = false;
    bool debugMap = false;
    int64_t frames = 0;
    Target target;
    // The window's size in real pixels, which on a high-density display is larger than the size
    // mouse events are measured in.
    std::pair<int, int> drawable{0, 0};
    frontend::PixelRect box;
    frontend::Painter painter;
    frontend::SceneDrawer scene;
    // Pointer 0 is the left mouse button.
    bool mouseDown = false;
    Vector2 mouse;
    // Steering keys held: up, down, left, right (letters and arrows apart, so releasing one of a pair
    // held together keeps the push).
    bool wasd[4] = {};
    bool arrows[4] = {};
    // The joysticks the keys have pushed, held by handle because one may be destroyed while a key
    // is down; SteerJoysticks checks for that.
    std::vector<Handle<Joystick>> steered;
    std::shared_ptr<AudioBackend> sound;
};

WindowState& S() {
    // Built on first use and shared by every function here, so there is one window at a time.
    static WindowState s;
    return s;
}

constexpr int kDefaultWidth = 540;
constexpr int kDefaultHeight = 960;
constexpr float kAspect = 540.0f / 960.0f;
const Color kNoCamera{0.07f, 0.08f, 0.10f, 1};
constexpr int kFirstSdlLetter = SDLK_a;

// The picture's place in the window and its size follow the window's drawable size.
void FollowWindowSize() {
    auto& s = S();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(s.window, &w, &h);
    // A window without an area keeps the last good sizes, so neither the picture nor the layout
    // shrinks to nothing.
    if (w < 1 || h < 1) return;
    s.drawable = {w, h};
    s.box = frontend::Letterbox(w, h, kAspect);
    // The picture is rebuilt only when the box has changed size. A failed attempt leaves the
    // target at 0 x 0, so the next call tries again, and Draw skips its work meanwhile.
    if (s.box.w != s.target.width || s.box.h != s.target.height) s.target.Resize(s.box.w, s.box.h);
    // The game is told the size of the box and not of the window, so layout, rendering and pointer
    // positions share one coordinate space.
    Screen::SetSize(s.box.w, s.box.h);
    Canvas::SetScreenSize(Vector2(static_cast<float>(s.box.w), static_cast<float>(s.box.h)));
}

Vector2 ToScreen(int x, int y) {
    auto& s = S();
    int ww = 0, wh = 0;
    // Mouse positions arrive in window units while the box is in drawable pixels, so the
    // conversion needs both sizes: a window 540 units wide may be 1080 pixels wide.
    SDL_GetWindowSize(s.window, &ww, &wh);
    return frontend::WindowToPicture(static_cast<float>(x), static_cast<float>(y),
                                     Vector2(static_cast<float>(ww), static_cast<float>(wh)),
                                     Vector2(static_cast<float>(s.drawable.first), static_cast<float>(s.drawable.second)),
                                     s.box);
}

// Index into the steering flags, or -1.
int SteerIndex(SDL_Keycode key, bool& arrow) {
    // The flag says which set of keys the index belongs to, and has a meaning only when the result
    // is not -1.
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
    // The system repeats a held key; dropping the repeats leaves one key-down per press.
    if (e.repeat) return;
    bool down = e.type == SDL_KEYDOWN;
    // F3 is used up here. Its release goes on below, where KeyFromSdl has no code for it, so the
    // game sees neither.
    if (down && e.keysym.sym == SDLK_F3) {
        Frontend::ShowDebugMap(!S().debugMap);
        return;
    }
    bool arrow = false;
    // A steering key sets its flag and is still injected as an ordinary key afterwards, so one
    // press can do both.
    if (int i = SteerIndex(e.keysym.sym, arrow); i >= 0) (arrow ? S().arrows : S().wasd)[i] = down;
    KeyCode key = Frontend::KeyFromSdl(e.keysym.sym);
    if (key == KeyCode::None) return;
    if (down) Input::InjectKeyDown(key);
    else Input::InjectKeyUp(key);
}

void ReleaseMouse() {
    auto& s = S();
    // Clearing the flag before sending makes sure each press is answered by one release, whether
    // the button or a loss of focus ends it.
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
            // The button may be let go over another window, where no event reaches this one. The
            // press is therefore ended at the last known position, before the game hears about the
            // focus.
            ReleaseMouse();
            if (Application::isFocused()) Application::NotifyFocus(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // The flag pairs the notices: one pause when minimised and one resume on the way back.
            // A window merely shown, or one that reports both restored and shown, sends no extra
            // resume.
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
    // Opposite keys held together cancel out and land here too, as if nothing were pressed.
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
        // This runs again on every pump while a key is held, so a joystick is added only if the
        // list lacks it.
        for (auto& h : s.steered) known = known || h == j;
        if (!known) s.steered.emplace_back(j);
    }
}

void RegisterHooks() {
    // The hooks stay registered after Close, so opening a second time must not add them again;
    // otherwise each frame would be pumped and drawn twice.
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

// The scenes through a camera into the bound framebuffer of w x h.
void DrawScene(Camera* camera, int w, int h) {
    auto& s = S();
    if (camera) {
        s.scene.Draw(*camera, w, h);
    } else {
        // With no camera the picture still has to be cleared, or the previous frame would show
        // through.
        glViewport(0, 0, w, h);
        glClearColor(kNoCamera.r, kNoCamera.g, kNoCamera.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

// A camera's picture for tools, through the window's drawing code, at the size asked for.
std::optional<RasterImage> RenderCamera(Camera& camera, int w, int h) {
    auto& s = S();
    if (!s.open) return std::nullopt;
    GLint maxSize = 0;
    // The depth buffer is a renderbuffer, so its limit bounds the picture; checking first gives a
    // clear message in place of a failed allocation.
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (w > maxSize || h > maxSize) {
        Log::Error("[Frontend] a picture of " + std::to_string(w) + " x " + std::to_string(h) +
                   " is larger than OpenGL draws (" + std::to_string(maxSize) + ")");
        return std::nullopt;
    }
    Target shot;
    if (!shot.Resize(w, h)) {
        Log::Error("[Frontend] cannot make a picture of " + std::to_string(w) + " x " + std::to_string(h));
        return std::nullopt;
    }
    // Read before the size is replaced. A camera as wide as the screen is later handed 0 x 0
    // instead of its numbers, and both lines test the width so that the pair is zero together. On
    // a screen 540 wide, a 256 x 128 camera gets 256 x 128 back.
    int oldW = camera.pixelWidth() == Screen::width() ? 0 : camera.pixelWidth();
    int oldH = camera.pixelWidth() == Screen::width() ? 0 : camera.pixelHeight();
    camera.SetTargetSize(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, shot.fbo);
    s.scene.Draw(camera, w, h, true);
    s.painter.Begin(w, h);
    // Only the scene and its labels go into this picture, without canvases or the debug map.
    frontend::DrawSceneLabels(s.painter, &camera);
    s.painter.Flush();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    camera.SetTargetSize(oldW, oldH);
    auto image = shot.Read();
    // Target does not clean up after itself, so leaving this out would leak a framebuffer, a
    // texture and a renderbuffer per picture.
    shot.Release();
    return image;
}

void Teardown() {
    auto& s = S();
    // Cleared first, so that no tool can ask for a picture while the parts it needs are being
    // taken down.
    CameraRender::SetDrawer(nullptr);
    // Open can fail between making the context and initialising the helpers, so their shutdown has
    // to cope with never having been started. They go before the context because deleting OpenGL
    // objects needs it.
    if (s.context) {
        frontend::Fonts::Close();
        s.scene.Shutdown();
        s.painter.Shutdown();
        s.target.Release();
        SDL_GL_DeleteContext(s.context);
    }
    if (s.window) SDL_DestroyWindow(s.window);
    s.context = nullptr;
    s.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // This ends every SDL subsystem, which is why Close lets go of the sound before coming here.
    // The open flag is left to the callers.
    SDL_Quit();
}

}  // namespace

bool Frontend::Open(std::string& error, const std::string& title, int width, int height, bool hidden) {
    auto& s = S();
    // A second call succeeds without looking at its arguments; the window keeps its title and
    // size.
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
        error = std::string("no display: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    // The attributes are read when the window and context are created, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (hidden ? SDL_WINDOW_HIDDEN : 0);
    s.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!s.window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        Teardown();
        return false;
    }
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        Teardown();
        return false;
    }
    // The version is ten times the major number plus the minor one: 33 is 3.3, and 21 would be
    // reported as 2.1.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10) +
                " is older than 3.3";
        Teardown();
        return false;
    }
    std::string why;
    // The checks stop at the first failure, so the reason reported is that helper's own. The
    // context must exist by now.
    if (!s.painter.Init(why) || !s.scene.Init(why) || !frontend::Fonts::Open(why)) {
        error = why;
        Teardown();
        return false;
    }
    // The frame loop paces itself; waiting for the display as well would halve the rate on a slow one.
    SDL_GL_SetSwapInterval(0);
    s.open = true;
    s.hidden = hidden;
    s.minimised = false;
    s.frames = 0;
    FollowWindowSize();
    // The picture is missing if OpenGL refused it or if the window had no area to size it from.
    // The flag has to be taken back by hand, since Teardown does not touch it.
    if (!s.target.fbo) {
        error = "cannot make a picture of " + std::to_string(s.box.w) + "x" + std::to_string(s.box.h);
        s.open = false;
        Teardown();
        return false;
    }
    RegisterHooks();
    CameraRender::SetDrawer(RenderCamera);

    // A hidden window stays silent, and a missing beeper does not make Open fail.
    if (!hidden) {
        s.sound = frontend::OpenBeeper();
        if (s.sound) AudioOutput::SetBackend(s.sound);
    }
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::Info("[Frontend] window " + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) +
              (hidden ? " (hidden, " : " (") + SDL_GetCurrentVideoDriver() + ", " + (renderer ? renderer : "?") + ")");
    return true;
}

void Frontend::Close() {
    auto& s = S();
    if (!s.open) return;
    // The backend is removed only if it is still the one set by Open; one installed by other code
    // since then is left in place.
    if (s.sound && AudioOutput::backend() == s.sound) AudioOutput::SetBackend(nullptr);
    s.sound.reset();
    Teardown();
    s.open = false;
    s.mouseDown = false;
    // No key-up arrives once the window is gone, so held keys are forgotten here; otherwise a
    // reopened window would start out steering. The debug map setting is kept.
    for (auto& k : s.wasd) k = false;
    for (auto& k : s.arrows) k = false;
    s.steered.clear();
    Log::Info("[Frontend] closed after " + std::to_string(s.frames) + " frames");
}

bool Frontend::isOpen() { return S().open; }
int64_t Frontend::framesDrawn() { return S().frames; }
bool Frontend::debugMapShown() { return S().debugMap; }
void Frontend::ShowDebugMap(bool shown) { S().debugMap = shown; }

std::optional<RasterImage> Frontend::LastFrame() {
    auto& s = S();
    // Before the first frame the texture's contents are undefined, so there is nothing to hand
    // out.
    if (!s.open || s.frames == 0) return std::nullopt;
    return s.target.Read();
}

void Frontend::PumpEvents() {
    auto& s = S();
    if (!s.open) return;
    SDL_Event e;
    // The queue is emptied in one go, so input does not lag behind by a frame for each waiting
    // event.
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
                // A release that follows a loss of focus is ignored, because ReleaseMouse has
                // already ended that press.
                if (e.button.button == SDL_BUTTON_LEFT && s.mouseDown) {
                    // The position is updated first, so the release lands where the button was let
                    // go and not at the last motion.
                    s.mouse = ToScreen(e.button.x, e.button.y);
                    ReleaseMouse();
                }
                break;
            case SDL_MOUSEMOTION:
                s.mouse = ToScreen(e.motion.x, e.motion.y);
                // With the button held the motion is a drag of pointer 0; otherwise only the mouse
                // position changes.
                if (s.mouseDown) Input::InjectPointerMove(s.mouse, 0);
                else Input::InjectMousePosition(s.mouse);
                break;
            default: break;
        }
    }
    // Called once per pump even without events, so a joystick that appears while a key is held is
    // pushed as well.
    SteerJoysticks();
}

void Frontend::Draw() {
    auto& s = S();
    if (!s.open || s.minimised || !s.target.fbo) return;
    int w = s.target.width, h = s.target.height;
    frontend::Fonts::Trim();
    glBindFramebuffer(GL_FRAMEBUFFER, s.target.fbo);
    Camera* camera = Camera::main();
    DrawScene(camera, w, h);
    // What is painted later covers what came before: scene labels, then the debug map with its
    // dimming, then the widgets. Flush comes before the copy below so that the picture is
    // complete.
    s.painter.Begin(w, h);
    frontend::DrawSceneLabels(s.painter, camera);
    if (s.debugMap) frontend::DrawWorld(s.painter);
    frontend::DrawCanvases(s.painter);
    s.painter.Flush();

    // The picture into the window, letterboxed.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.target.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, s.drawable.first, s.drawable.second);
    // A scissor left over from clipped widgets would cut both the clear and the copy.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The box is measured from the top and OpenGL counts from the bottom: in a drawable 1000 high,
    // a box at y 30 with height 960 starts at 1000 - 990 = 10.
    int y0 = s.drawable.second - (s.box.y + s.box.h);
    // The target is made at the size of the box, so pixels map one to one and the nearest filter
    // loses nothing.
    glBlitFramebuffer(0, 0, w, h, s.box.x, y0, s.box.x + s.box.w, y0 + s.box.h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(s.window);
    ++s.frames;
}

KeyCode Frontend::KeyFromSdl(int sdlKey) {
    // SDL numbers letters and digits in a row, and the arithmetic needs KeyCode to do the same: c
    // is two past a, so it becomes A + 2.
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sdlKey - kFirstSdlLetter));
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sdlKey - SDLK_0));
    switch (sdlKey) {
        case SDLK_ESCAPE:
        // The back key of a phone acts as Escape.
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
    // Each flag counts as 0 or 1, so opposite keys cancel. Up and right give (1, 1), which is
    // divided by its length of about 1.414 to give 0.707 each, so a diagonal is no stronger than a
    // straight push.
    Vector2 v(static_cast<float>(right) - static_cast<float>(left), static_cast<float>(up) - static_cast<float>(down));
    float length = v.magnitude();
    // Without the test, no direction at all would divide zero by zero.
    return length > 0 ? v / length : Vector2::zero();
}
