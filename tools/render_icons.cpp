// Writes the game's icon at the usual sizes for an install, drawn from the
// game's own art: render_icons OUTDIR SIZE... -> OUTDIR/SIZExSIZE/apps/brindlemoor.png
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/assets.hpp"
#include "engine/icon.hpp"
#include "engine/runtime.hpp"
#include "engine/scenario.hpp"

namespace fs = std::filesystem;

// Exits with 2 when arguments are missing, 1 when loading or writing fails, and 0 once every
// requested size is written.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: render_icons OUTDIR SIZE...\n";
        return 2;
    }
    try {
        eng::RuntimeConfig config;
        config.dataDir = fs::temp_directory_path() / "brindlemoor-icons";
        eng::Runtime rt(std::move(config));
        eng::loadRuntimeAssets(rt, eng::defaultAssetDirs(), /*strict=*/true);
        // Sizes start at argv[2] and share the runtime loaded above; `out 48` gives
        // out/48x48/apps/brindlemoor.png.
        for (int i = 2; i < argc; ++i) {
            int size = std::atoi(argv[i]);
            fs::path dir = fs::path(argv[1]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
            // Creates missing parents and accepts existing ones, so OUTDIR can be reused.
            fs::create_directories(dir);
            // The first failed size ends the run; icons already written stay on disk.
            if (!eng::writeIconPng(rt, size, dir / "brindlemoor.png")) return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "render_icons: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
