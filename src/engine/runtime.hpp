#pragma once
// The runtime context: one object holding the clock, the scheduler, the
// stage, the asset library, sound, stores and links. Screens reach all of it
// through the Runtime they are given; there is no engine singleton.
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "assets.hpp"
#include "behaviour.hpp"
#include "clock.hpp"
#include "links.hpp"
#include "render.hpp"
#include "scheduler.hpp"
#include "sound.hpp"
#include "stage.hpp"
#include "store.hpp"

namespace eng {

constexpr double kBaseFps = 30;

struct RuntimeConfig {
    std::filesystem::path dataDir;           // stores
    std::unique_ptr<WallClock> clock;        // nullptr: the system clock
    std::unique_ptr<SoundBackend> sound;     // nullptr: the silent backend
};

class Runtime {
public:
    explicit Runtime(RuntimeConfig config);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    WallClock& clock() { return *clock_; }
    double wallMs() const { return clock_->nowMs(); }

    Scheduler scheduler;
    AssetLibrary assets;
    Registry registry;
    Links links;
    SoundSystem& sound() { return *sound_; }
    Stage& stage() { return *stage_; }
    Renderer& renderer();                     // created on first use

    // Stores, opened on first use and kept open for the run.
    Store& store(const std::string& name);
    const std::filesystem::path& dataDir() const { return dataDir_; }

    // Makes a node from a symbol of the library: clips are built on their
    // first frame (or `startFrame`) and get the behaviour bound to their
    // linkage once added to a parent (see Clip). Throws AssetError for an
    // unknown symbol.
    std::shared_ptr<Node> instantiate(const std::string& symbol, const std::string& name = {},
                                      int startFrame = 1);
    // Symbols made by code (tests, pieces built at run time), found by their
    // name before the library's.
    void defineSymbol(SymbolDef def);
    const SymbolDef* findSymbol(const std::string& name) const;
    // Internal to Clip: binds the registered behaviour of the clip's symbol, if any.
    void bindBehaviour(Clip& clip, const std::string& linkage);

    // Time. tick() is one 1/30 s beat of the outer loop: it runs as many frame
    // steps as the frame rate asks (none at 0). step() runs exactly one.
    void setFrameRate(double fps);
    double frameRate() const { return fps_; }
    void tick();
    void step();
    int64_t frameCount() const { return frames_; }

    // Behaviours of nodes that left the timeline wait here until the safe point
    // at the end of the current handler or frame step.
    void retire(std::unique_ptr<Behaviour> b);
    // Nodes that left the timeline are freed at the same safe point.
    void keepUntilCollect(std::shared_ptr<Node> node);
    void collect();
    // Marks a stretch in which handlers run (input dispatch, a frame step):
    // collect() waits until the outermost one ends, and runs then.
    class Handling {
    public:
        explicit Handling(Runtime& rt) : rt_(rt) { ++rt_.busy_; }
        ~Handling() {
            if (--rt_.busy_ == 0) rt_.collect();
        }
        Handling(const Handling&) = delete;
        Handling& operator=(const Handling&) = delete;

    private:
        Runtime& rt_;
    };

    // Application life.
    Signal<> onActivate, onDeactivate;
    void activate();
    void deactivate();
    bool active() const { return active_; }
    void quit() { running_ = false; }
    bool running() const { return running_; }

    // Art loaded on demand: what the main timeline's frames make (every
    // screen as it starts) and what the screens on it show on their other
    // frames are parsed ahead, a little each frame step (kParseAheadMs), so
    // neither entering a screen nor its later frames wait for their art. The
    // other frames of clips inside a screen are parsed when they are reached.
    static constexpr double kParseAheadMs = 3;
    void parseAhead();

private:
    void drain();                             // deletes what waits for a safe point
    // Queues the waiting symbols on `def`'s keys (covering `frame`; 0: on every key).
    void queueFramesOf(const ClipDef& def, int frame);
    std::set<const ClipDef*> aheadSeen_;      // clips whose frames are queued already
    std::deque<std::pair<std::string, int>> ahead_;  // symbols to parse ahead, with their start frames
    std::filesystem::path dataDir_;
    std::unique_ptr<WallClock> clock_;
    std::unique_ptr<SoundSystem> sound_;
    std::shared_ptr<Stage> stage_;
    std::unique_ptr<Renderer> renderer_;
    std::map<std::string, std::unique_ptr<Store>> stores_;
    std::vector<std::unique_ptr<Behaviour>> retired_;
    std::vector<std::shared_ptr<Node>> dropped_;
    std::map<std::string, SymbolDef> defined_;
    int busy_ = 0;
    bool tornDown_ = false;
    int64_t nextStepUnits();                  // game time of the next frame step
    double fps_ = kBaseFps;
    int64_t stepsAtRate_ = 0;                 // frame steps since the rate was set
    double beat_ = 0;
    int64_t frames_ = 0;
    bool active_ = true;
    bool running_ = true;
};

}  // namespace eng
