#pragma once
// The desktop shell: an SDL2 window showing the logical screen letterboxed,
// input turned into stage events, and the 30-per-second loop.
#include <filesystem>
#include <string>

namespace eng {

class Runtime;

struct WindowOptions {
    bool fullscreen = false;
    int width = 1426, height = 800;
    std::string title = "Brindlemoor";
};

// Runs until the window closes or the game quits. Returns the exit code.
int runWindow(Runtime& rt, const WindowOptions& options);

// Headless: runs `frames` frame beats and writes the screen to `png`.
bool renderScreenshot(Runtime& rt, const std::filesystem::path& png);

// Stage point for a window point, given the window size (letterboxing).
struct Letterbox {
    double scale = 1, offsetX = 0, offsetY = 0;
    static Letterbox fit(int windowW, int windowH);
    double stageX(double wx) const;
    double stageY(double wy) const;
};

}  // namespace eng
