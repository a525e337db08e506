#pragma once
// The desktop shell: an SDL2 window showing the logical screen letterboxed,
// input turned into stage events, and the 30-per-second loop.
#include <filesystem>
#include <string>

#include "render.hpp"

namespace eng {

class Runtime;

// The longest a window's frame spends making the rasters it lacks
// (`Renderer::setFrameBudget`).
constexpr double kWindowRasterBudgetMs = 16;

struct WindowOptions {
    bool fullscreen = false;
    int width = 1426, height = 800;
    std::string title = "Brindlemoor";
};

// Starts SDL's video for the window. Returns "" when there is a display to
// show the game on, else one line saying why not. SDL falls back to drivers
// that show nothing ("offscreen", "dummy") when it finds no display; those
// count as no display unless SDL_VIDEODRIVER names them.
std::string startVideo();

// Runs until the window closes or the game quits. Returns the exit code; 1
// when no window can be shown (no display, no renderer).
int runWindow(Runtime& rt, const WindowOptions& options);

// Renders the stage as it is now and writes the screen to `png`; needs no
// window (the cairo frame is the screenshot).
bool renderScreenshot(Runtime& rt, const std::filesystem::path& png);

// The game's key code for an SDL keycode (arrows 37-40, space 32, letters
// 65-90, digits 48-57, Escape and the phone's back key -> keys::Back, Enter
// 13, Backspace 8, Tab 9, Shift 16, Ctrl 17, Alt 18), or 0 for keys the game
// does not know.
int gameKeyCode(int sdlKeycode);

// Stage point for a window point, given the window size (letterboxing).
struct Letterbox {
    double scale = 1, offsetX = 0, offsetY = 0;
    static Letterbox fit(int windowW, int windowH);
    double stageX(double wx) const;
    double stageY(double wy) const;
    // Where the logical screen lands in the window, in window pixels.
    double width() const { return kScreenWidth * scale; }
    double height() const { return kScreenHeight * scale; }
};

}  // namespace eng
