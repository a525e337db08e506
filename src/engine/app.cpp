// The desktop shell: SDL2 window showing the cairo frame letterboxed, input
// turned into stage events, and the loop that beats 30 times a second. The
// frame goes to the screen through a streaming texture of an accelerated
// renderer, or, where rendering is done in software anyway (no GPU, or a
// software GL driver), straight onto the window's surface, which costs far
// less. A frame that shows nothing new is not presented.
#include "app.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "icon.hpp"
#include "log.hpp"
#include "runtime.hpp"

namespace eng {

namespace {

constexpr double kBeatSeconds = 1.0 / kBaseFps;
constexpr int kMaxCatchUpBeats = 4;  // after a stall, at most this many beats run back to back

// The window's icon, drawn from the game's icon art (SDL wants straight alpha).
void setWindowIcon(SDL_Window* window, Runtime& rt) {
    // Premultiplied colours are divided by alpha and rounded to nearest: with alpha 128 a channel
    // of 64 becomes (64 * 255 + 64) / 128 = 128. Alpha 0 is skipped because it would divide by
    // zero, and 255 because nothing would change.
    constexpr int kSize = 64;
    std::vector<uint32_t> pixels = renderIcon(rt, kSize);
    if (pixels.empty()) return;
    for (uint32_t& p : pixels) {
        uint32_t a = p >> 24;
        if (a == 0 || a == 255) continue;
        auto straight = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
        p = (a << 24) | (straight((p >> 16) & 0xff) << 16) | (straight((p >> 8) & 0xff) << 8) | straight(p & 0xff);
    }
    // The surface borrows the vector's memory without copying it, so the pixels must outlive the
    // surface. SDL keeps its own copy of the icon, which is why both can go at the end of this
    // function.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSize, kSize, 32, kSize * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

// Whether an SDL renderer draws in software: SDL's own software renderer, or
// a GL renderer on a software rasteriser (Mesa's llvmpipe, softpipe, swrast).
bool renderedInSoftware(SDL_Renderer* renderer, std::string& what) {
    // Any doubt counts as hardware: when the renderer cannot be queried, is not a GL one, or gives
    // no GL name, the answer is false and the accelerated path is kept. The text left in `what` is
    // for the log line of the caller.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    what = info.name ? info.name : "";
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    // A prefix test, so that SDL's OpenGL ES renderers pass as well as plain "opengl".
    if (what.rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    // Looked up at run time, so no GL library has to be linked for this one call. It needs a
    // current GL context, which the renderer just created has provided.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    std::string gl(reinterpret_cast<const char*>(name));
    what += " on " + gl;
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(gl.begin(), gl.end(), gl.begin(), [](unsigned char c) { return std::tolower(c); });
    return gl.find("llvmpipe") != std::string::npos || gl.find("softpipe") != std::string::npos ||
           gl.find("swrast") != std::string::npos || gl.find("software") != std::string::npos;
}

// Owns the SDL objects but only borrows the runtime, which must outlive it. Once runWindow has set
// it up, it has either `blit` on and no renderer, or a renderer with its texture.
struct Shell {
    Runtime& rt;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool blit = false;      // the frame goes straight onto the window's surface
    bool dirty = true;      // the picture may have changed since it was last shown
    bool exposed = true;    // the window needs the picture again, changed or not
    bool minimised = false;

    explicit Shell(Runtime& r) : rt(r) {}
    // Goes from the dependent object to the one it depends on: SDL frees a renderer's textures
    // along with the renderer, so destroying the texture afterwards would touch freed memory.
    ~Shell() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }

    // Measured in window units, the ones mouse events use. On a high-DPI display the drawing code
    // works with larger pixel sizes, so this box must not be used for drawing.
    Letterbox windowBox() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return Letterbox::fit(w, h);
    }
    Point toStage(double wx, double wy) const {
        Letterbox lb = windowBox();
        return {lb.stageX(wx), lb.stageY(wy)};
    }
    // SDL gives finger positions as fractions of the window, so they are first scaled up to window
    // units: 0.25 in a window 1000 wide is 250. From there they take the same path as the mouse.
    Point fingerToStage(float nx, float ny) const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return toStage(double(nx) * w, double(ny) * h);
    }

    // Does nothing when the state is already right, so repeated window events cannot activate or
    // deactivate twice in a row.
    void setActive(bool on) {
        if (on == rt.active()) return;
        if (on)
            rt.activate();
        else
            rt.deactivate();
    }

    void handle(const SDL_Event& e) {
        Stage& stage = rt.stage();
        switch (e.type) {
            case SDL_QUIT: rt.quit(); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Mouse events that SDL makes out of touches are dropped, since the finger events
                // below already report the same touch; handling both would press twice.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    stage.pointerDown(toStage(e.button.x, e.button.y), 0);
                else
                    stage.pointerUp(toStage(e.button.x, e.button.y), 0);
                dirty = true;
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                stage.pointerMove(toStage(e.motion.x, e.motion.y), 0);
                dirty = true;
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                Point p = fingerToStage(e.tfinger.x, e.tfinger.y);
                int id = static_cast<int>(e.tfinger.fingerId) + 1;  // 0 is the mouse
                if (e.type == SDL_FINGERDOWN)
                    stage.pointerDown(p, id);
                else if (e.type == SDL_FINGERMOTION)
                    stage.pointerMove(p, id);
                else
                    stage.pointerUp(p, id);
                dirty = true;
                break;
            }
            case SDL_KEYDOWN: {
                int code = gameKeyCode(e.key.keysym.sym);
                // A key the game does not know leaves the picture alone, so no redraw is asked
                // for.
                if (code == 0) break;
                if (code == keys::Back) {
                    // Repeats are dropped because one held press could first be taken by a screen
                    // and then, on its next repeat, find no taker and quit the game.
                    if (e.key.repeat) break;
                    // On desktop the back key leaves the game unless a screen takes it.
                    if (!stage.keyDown(code)) rt.quit();
                } else {
                    stage.keyDown(code);  // repeats too: a held Space keeps jumping
                }
                dirty = true;
                break;
            }
            case SDL_KEYUP: {
                int code = gameKeyCode(e.key.keysym.sym);
                if (code != 0) stage.keyUp(code);
                dirty = true;
                break;
            }
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    // On the desktop a minimised window is the game sent to the
                    // background; losing focus to another window is not.
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimised = true;
                        setActive(false);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        minimised = false;
                        setActive(true);
                        // The window's old content cannot be relied on after a restore, so the
                        // picture is sent again even if the stage has not changed.
                        dirty = exposed = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: stage.focusRing().keysLost(); break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_SHOWN: dirty = exposed = true; break;
                    default: break;
                }
                break;
            default: break;
        }
    }

    // Three tests decide the work: `dirty` lets the loop call this at all, the renderer reports
    // whether the pixels changed, and `exposed` forces the picture out regardless. After a beat
    // that moved nothing, the frame is checked and the window left untouched.
    void present() {
        Renderer& r = rt.renderer();
        bool changed = r.renderFrame(rt.stage());
        dirty = false;
        if (!changed && !exposed) return;
        if (blit)
            blitFrame(r);
        else
            drawTexture(r);
        exposed = false;
    }

    // The frame onto the window's surface, letterboxed (scaled only when the
    // window is not the logical screen's size).
    void blitFrame(Renderer& r) {
        // Asked for on each call and not stored, because SDL invalidates the window surface when
        // the window is resized.
        SDL_Surface* target = SDL_GetWindowSurface(window);
        if (!target) {
            log::warn(std::string("window: no window surface: ") + SDL_GetError());
            return;
        }
        // Wraps the renderer's pixels without copying them. The const_cast is there because SDL
        // takes a non-const pointer; the surface serves only as the source of blits.
        SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(r.framePixels()), kScreenWidth,
                                                                kScreenHeight, 32, kScreenWidth * 4,
                                                                SDL_PIXELFORMAT_ARGB8888);
        if (!frame) {
            log::warn(std::string("window: cannot wrap the frame: ") + SDL_GetError());
            return;
        }
        // SDL blends surfaces that have an alpha channel by default; the frame is to replace what
        // is there.
        SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
        Letterbox lb = Letterbox::fit(target->w, target->h);
        SDL_Rect dst{static_cast<int>(std::lround(lb.offsetX)), static_cast<int>(std::lround(lb.offsetY)),
                     static_cast<int>(std::lround(lb.width())), static_cast<int>(std::lround(lb.height()))};
        // The bars are painted only on exposure. Later frames write inside `dst`, so the bars stay
        // black until the window is exposed or resized again.
        if (exposed) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        // Compares the size only: a larger window side by side with bars can still be unscaled,
        // and then `dst` has an offset.
        const bool unscaled = dst.w == kScreenWidth && dst.h == kScreenHeight;
        int rc = 0;
        if (unscaled && !exposed) {
            // Only what the frame drew again goes to the window.
            std::vector<SDL_Rect> boxes;
            for (const Rect& b : r.redrawnBoxes()) {
                SDL_Rect src{int(b.x), int(b.y), int(b.w), int(b.h)};
                // Boxes are in frame coordinates and are moved by the letterbox offset: with a bar
                // of 10 on the left, a box at x 5 lands at 15.
                SDL_Rect to{dst.x + src.x, dst.y + src.y, src.w, src.h};
                rc |= SDL_BlitSurface(frame, &src, target, &to);
                // Stored after the blit, because SDL writes the clipped rectangle back into `to`,
                // and the update call should get only areas inside the window.
                boxes.push_back(to);
            }
            if (!boxes.empty()) SDL_UpdateWindowSurfaceRects(window, boxes.data(), int(boxes.size()));
        } else {
            rc = unscaled ? SDL_BlitSurface(frame, nullptr, target, &dst) : SDL_BlitScaled(frame, nullptr, target, &dst);
        }
        SDL_FreeSurface(frame);
        if (rc != 0) log::warn(std::string("window: blit failed: ") + SDL_GetError());
        // An exposed window is updated whole, to bring the bars along. Otherwise a scaled frame
        // updates its own rectangle, and an unscaled one has already sent its boxes above.
        if (exposed)
            SDL_UpdateWindowSurface(window);
        else if (!unscaled)
            SDL_UpdateWindowSurfaceRects(window, &dst, 1);
    }

    void drawTexture(Renderer& r) {
        // The frame is opaque, so its premultiplied pixels are shown as they are.
        if (SDL_UpdateTexture(texture, nullptr, r.framePixels(), kScreenWidth * 4) != 0)
            log::warn(std::string("window: texture upload failed: ") + SDL_GetError());
        // The output size is in pixels and can exceed the window size on a high-DPI display; the
        // window size is the fallback if the query fails.
        int ow = 0, oh = 0;
        if (SDL_GetRendererOutputSize(renderer, &ow, &oh) != 0) SDL_GetWindowSize(window, &ow, &oh);
        Letterbox lb = Letterbox::fit(ow, oh);
        SDL_Rect dst{static_cast<int>(std::lround(lb.offsetX)), static_cast<int>(std::lround(lb.offsetY)),
                     static_cast<int>(std::lround(lb.width())), static_cast<int>(std::lround(lb.height()))};
        // Everything is drawn anew each time, as SDL does not promise what the back buffer holds
        // after a present. The clear also paints the bars.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
        SDL_RenderPresent(renderer);
    }
};

}  // namespace

// The smaller ratio wins, so the whole screen fits, and the spare room is split evenly. A window
// twice the logical width at the same height gets scale min(2, 1) = 1, half a screen width of bar
// on each side and none above. A window without area returns early, which keeps a computed scale
// of 0 out of the divisions in stageX and stageY.
Letterbox Letterbox::fit(int windowW, int windowH) {
    Letterbox lb;
    if (windowW <= 0 || windowH <= 0) return lb;
    lb.scale = std::min(double(windowW) / kScreenWidth, double(windowH) / kScreenHeight);
    lb.offsetX = (windowW - kScreenWidth * lb.scale) / 2;
    lb.offsetY = (windowH - kScreenHeight * lb.scale) / 2;
    return lb;
}

// Undoes the fit: with offset 100 and scale 2, window x 300 is (300 - 100) / 2 = 100 from the
// screen's left edge, which itself lies at kScreenLeft on the stage. Points on the bars are not
// clamped and come out beyond the screen's edges.
double Letterbox::stageX(double wx) const { return (wx - offsetX) / scale + kScreenLeft; }
double Letterbox::stageY(double wy) const { return (wy - offsetY) / scale; }

// Letters become upper-case codes whatever the shift state, so the "c" key gives 'A' + 2 = 'C'.
// Left and right modifiers share one code, as do both Enter keys. The result 0 stands for a key
// without a game code, and handle ignores it.
int gameKeyCode(int sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
    switch (sym) {
        case SDLK_LEFT: return keys::Left;
        case SDLK_UP: return keys::Up;
        case SDLK_RIGHT: return keys::Right;
        case SDLK_DOWN: return keys::Down;
        case SDLK_SPACE: return keys::Space;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return keys::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return 13;
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return 16;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return 17;
        case SDLK_LALT:
        case SDLK_RALT: return 18;
        default: return 0;
    }
}

// Returns an empty string when video is ready, otherwise a message for the player. If video was
// already running it leaves at once, without touching the hints.
std::string startVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return {};
    // Each touch arrives once, as a finger; the mouse stays the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL reads this when a texture is created, so it has to be set before runWindow makes the
    // screen texture. It has no effect on the surface blit.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const std::string advice = "; start the game from a desktop session, or use --headless or --screenshot";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return std::string("no display to show the game on (") + SDL_GetError() + ")" + advice;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // These drivers start successfully without showing a window, so success alone proves nothing.
    // They are accepted only when the environment names the same one, in any letter case: asking
    // for "dummy" and getting it is fine, getting "offscreen" unasked is an error.
    const bool showsNothing = name == "offscreen" || name == "dummy";
    if (showsNothing && !(asked && SDL_strcasecmp(asked, name.c_str()) == 0)) {
        // Undoes the successful start above, so a caller that gets a message has nothing to shut
        // down.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return "no display to show the game on (SDL found only its \"" + name + "\" video driver)" + advice;
    }
    return {};
}

int runWindow(Runtime& rt, const WindowOptions& options) {
    // Sound opens its own device (or goes silent); the window needs only video.
    if (std::string why = startVideo(); !why.empty()) {
        log::error("window: " + why);
        return 1;
    }
    int code = 0;
    // A screen's first frame makes its rasters over a few frames rather than stall one.
    rt.renderer().setFrameBudget(kWindowRasterBudgetMs);
    {
        // The enclosing block ends the shell's life before the SDL_QuitSubSystem call below; its
        // destructor still needs video running.
        Shell sh(rt);
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        int w = options.width > 0 ? options.width : kScreenWidth;
        int h = options.height > 0 ? options.height : kScreenHeight;
        sh.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        // Failures from here on set the code and do not return, so that the shell is destroyed and
        // video is shut down on every path.
        if (!sh.window) {
            log::error(std::string("window: cannot open a window: ") + SDL_GetError());
            code = 1;
        } else {
            setWindowIcon(sh.window, rt);
        }
        if (sh.window) {
            sh.renderer = SDL_CreateRenderer(sh.window, -1, SDL_RENDERER_ACCELERATED);
            std::string what;
            if (!sh.renderer) {
                log::info(std::string("window: no accelerated renderer (") + SDL_GetError() +
                          "); the frame goes straight to the window");
            } else if (renderedInSoftware(sh.renderer, what)) {
                log::info("window: the renderer (" + what + ") draws in software; the frame goes straight to the window");
                // SDL does not allow a renderer and a window surface on the same window, so the
                // renderer must go before the surface is requested.
                SDL_DestroyRenderer(sh.renderer);
                sh.renderer = nullptr;
            }
            if (!sh.renderer) {
                // No accelerated framebuffer behind the window surface: a plain blit.
                SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
                // Tried once now, while there is still an alternative: if the window gives no
                // surface, SDL's software renderer is the last resort.
                sh.blit = SDL_GetWindowSurface(sh.window) != nullptr;
                if (!sh.blit) {
                    log::info(std::string("window: no window surface (") + SDL_GetError() + "); using SDL's renderer");
                    sh.renderer = SDL_CreateRenderer(sh.window, -1, SDL_RENDERER_SOFTWARE);
                }
            }
            if (!sh.blit && !sh.renderer) {
                log::error(std::string("window: cannot create a renderer: ") + SDL_GetError());
                code = 1;
            }
        }
        if (sh.renderer) {
            sh.texture = SDL_CreateTexture(sh.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           kScreenWidth, kScreenHeight);
            if (!sh.texture) {
                log::error(std::string("window: cannot create the screen texture: ") + SDL_GetError());
                code = 1;
            } else {
                SDL_SetTextureBlendMode(sh.texture, SDL_BLENDMODE_NONE);
            }
        }
        if (code == 0) {
            const double freq = double(SDL_GetPerformanceFrequency());
            // Taken after the setup, so the time spent opening the window is not counted as beats
            // to catch up on.
            Uint64 last = SDL_GetPerformanceCounter();
            double pending = 0;  // seconds of beats not yet run
            while (rt.running()) {
                SDL_Event e;
                while (rt.running() && SDL_PollEvent(&e)) sh.handle(e);
                Uint64 now = SDL_GetPerformanceCounter();
                pending += double(now - last) / freq;
                last = now;
                // Time beyond the cap is dropped. At 30 beats a second, a stall of one second
                // would owe 30 beats, but 4 are run and the game carries on from there.
                pending = std::min(pending, kMaxCatchUpBeats * kBeatSeconds);
                while (rt.running() && pending >= kBeatSeconds) {
                    rt.tick();
                    // The remainder is carried over, which keeps the average rate right: 0.050 s
                    // pending runs one beat of 0.033 s and leaves 0.017 s for the next round.
                    pending -= kBeatSeconds;
                    sh.dirty = true;
                }
                if (!rt.running()) break;
                // While minimised the flag stays set, so a change made in the meantime is not
                // forgotten.
                if (sh.dirty && !sh.minimised) sh.present();
                // Sleep until the next beat, waking early for input.
                int waitMs = static_cast<int>((kBeatSeconds - pending) * 1000);
                // The wait takes the event off the queue, so it must be handled here; the poll
                // loop above would not see it again.
                if (waitMs > 0 && SDL_WaitEventTimeout(&e, waitMs)) sh.handle(e);
            }
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return code;
}

// Needs no window or SDL video: the frame is drawn in memory and written from there. The result is
// that of writing the file.
bool renderScreenshot(Runtime& rt, const std::filesystem::path& png) {
    Renderer& r = rt.renderer();
    r.renderFrame(rt.stage());
    return r.writePng(png);
}

}  // namespace eng
