// The program: the game in a window, or headless runs (scenario files,
// screenshots) for tests and tools.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adventure/level_map.hpp"
#include "core/game.hpp"
#include "core/save_transfer.hpp"
#include "engine/app.hpp"
#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/scenario.hpp"
#include "engine/sound.hpp"
#include "engine/stage.hpp"
#include "engine/store.hpp"

namespace fs = std::filesystem;

namespace {

const char* const kUsage =
    "usage: brindlemoor [--headless] [--scenario FILE]... [--data-dir DIR]\n"
    "                   [--screenshot FILE] [--frames N] [--demo] [--fullscreen]\n"
    "       brindlemoor --check-levels FILE...\n"
    "\n"
    "  --headless         run without a window or an audio device\n"
    "  --scenario FILE    run a scenario file headless (may be given more than once);\n"
    "                     exit 0 when every check held, 1 when one failed, 2 when a\n"
    "                     file could not be run\n"
    "  --data-dir DIR     where the stores live (the window's default is\n"
    "                     ~/.local/share/brindlemoor; headless runs and scenarios\n"
    "                     get a fresh temporary folder, one per file, unless this is given)\n"
    "  --screenshot FILE  headless: start, run --frames frames, write the screen as PNG\n"
    "  --frames N         frames to run before the screenshot (default 60)\n"
    "  --demo             show the demo scene instead of the game\n"
    "  --fullscreen       open the window full screen\n"
    "  --check-levels FILE...  check level maps (.tmj) without starting the game:\n"
    "                     exit 0 when all are sound, 1 with a line per problem\n"
    "  --export-save FILE write the save (of --data-dir, or the player's) to FILE as JSON\n"
    "  --import-save FILE make FILE (written by --export-save) the save, after backing\n"
    "                     up the one there; a file that is not a sound save is refused\n"
    "  --version          show the game's version\n"
    "  --help             show this text\n"
    "\n"
    "Without --headless, --scenario or --screenshot the game opens a window; with\n"
    "no display to show it on, it says so and exits with 1.\n";

struct Args {
    bool headless = false;
    std::vector<fs::path> scenarios;
    std::optional<fs::path> dataDir;
    std::optional<fs::path> screenshot;
    long frames = 60;
    bool demo = false;
    bool fullscreen = false;
    bool help = false;
    bool version = false;
    std::optional<fs::path> exportSave, importSave;
};

// nullopt (with `error` set) for arguments the program does not know.
std::optional<Args> parseArgs(int argc, char** argv, std::string& error) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (arg == "--headless") {
            a.headless = true;
        } else if (arg == "--demo") {
            a.demo = true;
        } else if (arg == "--fullscreen") {
            a.fullscreen = true;
        } else if (arg == "--help" || arg == "-h") {
            a.help = true;
        } else if (arg == "--version") {
            a.version = true;
        } else if (arg == "--export-save" || arg == "--import-save") {
            auto v = value();
            if (!v) return std::nullopt;
            (arg == "--export-save" ? a.exportSave : a.importSave) = fs::path(*v);
        } else if (arg == "--scenario" || arg == "--data-dir" || arg == "--screenshot" || arg == "--frames") {
            auto v = value();
            if (!v) return std::nullopt;
            if (arg == "--scenario") a.scenarios.emplace_back(*v);
            if (arg == "--data-dir") a.dataDir = fs::path(*v);
            if (arg == "--screenshot") a.screenshot = fs::path(*v);
            if (arg == "--frames") {
                char* end = nullptr;
                long n = std::strtol(v->c_str(), &end, 10);
                if (v->empty() || *end != '\0' || n < 0) {
                    error = "--frames needs a whole number of 0 or more, got \"" + *v + "\"";
                    return std::nullopt;
                }
                a.frames = n;
            }
        } else {
            error = "unknown argument \"" + arg + "\"";
            return std::nullopt;
        }
    }
    return a;
}

int runScenarios(const Args& a) {
    int worst = 0;
    for (const fs::path& file : a.scenarios) {
        eng::ScenarioOptions options;
        if (a.dataDir) options.dataDir = *a.dataDir;
        auto game = makeGame(/*scriptedServices=*/true);  // a fresh program per file
        int code = eng::runScenario(file, options, *game);
        const char* result = code == 0 ? "passed" : code == 1 ? "FAILED" : "NOT RUN";
        std::cout << "scenario " << file.string() << ": " << result << " (" << code << ")\n" << std::flush;
        worst = std::max(worst, code);
    }
    return worst;
}

// Puts the game's main timeline, or the demo scene, on the stage. Returns
// whether the game was launched (and so must be shut down).
bool start(eng::Runtime& rt, eng::GameHooks& game, bool demo) {
    if (demo) {
        rt.stage().addChild(rt.instantiate("demo", "demo"));
        return false;
    }
    game.registerClasses(rt.registry);
    game.launch(rt);
    return true;
}

// A folder of stores made for one run and removed when it ends.
class RunDataDir {
public:
    explicit RunDataDir(fs::path p) : path(std::move(p)) {}
    ~RunDataDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    RunDataDir(const RunDataDir&) = delete;
    RunDataDir& operator=(const RunDataDir&) = delete;
    const fs::path path;
};

// Runs the game (or the demo) headless for a screenshot, or in a window.
int runGame(const Args& a) {
    if (!a.headless) {
        // Without a display nothing would ever show: say so before anything starts.
        if (std::string why = eng::startVideo(); !why.empty()) {
            std::cerr << "brindlemoor: " << why << "\n";
            return 1;
        }
    }
    // A headless run never opens the player's saves: without --data-dir its
    // stores live in a fresh temporary folder, as a scenario's do.
    std::optional<RunDataDir> scratch;
    if (a.headless && !a.dataDir) {
        scratch.emplace(eng::makeTempDataDir("headless"));
        if (scratch->path.empty()) {
            std::cerr << "brindlemoor: cannot make a temporary data folder for the headless run\n";
            return 2;
        }
    }
    eng::RuntimeConfig config;
    config.dataDir = a.dataDir ? *a.dataDir : scratch ? scratch->path : eng::defaultDataDir();
    // Headless runs never need an audio device; the window uses one if there is one.
    config.sound = a.headless ? eng::makeSilentBackend() : eng::makeBestBackend();
    eng::Runtime rt(std::move(config));
    if (a.headless)
        rt.links.setOpener([](const std::string& url) { eng::log::info("headless: link not opened: " + url); });
    auto game = makeGame(/*scriptedServices=*/a.headless);
    bool launched = false;
    int code = 0;
    try {
        eng::AssetRoots roots = eng::assetRoots();
        eng::log::info("assets: " + roots.source.string() + " (" + roots.origin + ")");
        // Broken art is logged (file, symbol and line) and left out, so one bad
        // symbol never stops the game; the tests load the same art strictly.
        eng::loadRuntimeAssets(rt, eng::defaultAssetDirs(), /*strict=*/false);
        launched = start(rt, *game, a.demo);
        rt.renderer().setFontDir(rt.assets.fontDir);
        if (a.headless) {
            for (long i = 0; i < a.frames && rt.running(); ++i) rt.tick();
            if (a.screenshot && !eng::renderScreenshot(rt, *a.screenshot)) {
                std::cerr << "brindlemoor: could not write " << a.screenshot->string() << "\n";
                code = 1;
            }
        } else {
            eng::WindowOptions options;
            options.fullscreen = a.fullscreen;
            code = eng::runWindow(rt, options);
        }
    } catch (const eng::AssetError& e) {
        std::cerr << "brindlemoor: " << e.what() << "\n";
        code = 2;
    } catch (const std::exception& e) {
        std::cerr << "brindlemoor: error: " << e.what() << "\n";
        code = 1;
    }
    if (launched) game->shutdown();
    return code;
}

// --export-save / --import-save on the stores of --data-dir (or the player's).
int transferSave(const Args& a) {
    const fs::path dir = a.dataDir ? *a.dataDir : eng::defaultDataDir();
    std::string message;
    bool ok = a.exportSave ? save_transfer::exportSave(dir, *a.exportSave, message)
                           : save_transfer::importSave(dir, *a.importSave, std::time(nullptr), message);
    (ok ? std::cout : std::cerr) << "brindlemoor: " << message << "\n";
    return ok ? 0 : 1;
}

}  // namespace

// Checks level maps as the game reads them; one line per problem.
int checkLevels(int argc, char** argv) {
    int bad = 0;
    for (int i = 2; i < argc; ++i) {
        std::vector<std::string> problems;
        if (!level::loadLevelMap(argv[i], problems)) {
            for (const std::string& p : problems) std::cout << p << "\n";
            ++bad;
        }
    }
    if (argc <= 2) {
        std::cerr << "brindlemoor: --check-levels needs at least one map file\n";
        return 2;
    }
    return bad ? 1 : 0;
}

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--check-levels") return checkLevels(argc, argv);
    std::string error;
    auto args = parseArgs(argc, argv, error);
    if (!args) {
        std::cerr << "brindlemoor: " << error << "\n" << kUsage;
        return 2;
    }
    if (args->help) {
        std::cout << kUsage;
        return 0;
    }
    if (args->version) {
        std::cout << "brindlemoor " << BM_VERSION << "\n";
        return 0;
    }
    if (args->exportSave || args->importSave) return transferSave(*args);
    if (!args->scenarios.empty()) return runScenarios(*args);
    if (args->screenshot) args->headless = true;
    return runGame(*args);
}
