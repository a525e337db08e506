// The runtime context: clock, scheduler, stage, library, sound and stores,
// and the frame step that drives them.
#include "runtime.hpp"

#include <cassert>
#include <chrono>
#include <cmath>

#include "log.hpp"

namespace eng {

Runtime::Runtime(RuntimeConfig config)
    : dataDir_(std::move(config.dataDir)),
      clock_(config.clock ? std::move(config.clock) : std::make_unique<SystemClock>()),
      sound_(std::make_unique<SoundSystem>(config.sound ? std::move(config.sound) : makeSilentBackend())),
      stage_(std::make_shared<Stage>(*this)) {}

Runtime::~Runtime() {
    // Every screen ends before anything it may refer to: scopes close, the
    // behaviours are deleted, then the tree goes.
    if (stage_) {
        stage_->stopDrag();
        stage_->retireSubtree(*this);
    }
    busy_ = 0;
    collect();
    stage_.reset();
    collect();
    tornDown_ = true;
}

Renderer& Runtime::renderer() {
    if (!renderer_) {
        renderer_ = std::make_unique<Renderer>();
        renderer_->setFontDir(assets.fontDir);
    }
    return *renderer_;
}

Store& Runtime::store(const std::string& name) {
    auto it = stores_.find(name);
    if (it != stores_.end()) return *it->second;
    if (dataDir_.empty()) dataDir_ = defaultDataDir();
    auto [pos, added] = stores_.emplace(name, std::make_unique<Store>(dataDir_, name));
    return *pos->second;
}

// ---------------------------------------------------------------- symbols

void Runtime::defineSymbol(SymbolDef def) {
    if (def.name.empty()) {
        log::error("defineSymbol: a symbol needs a name; ignored");
        return;
    }
    std::string key = def.name;
    defined_[key] = std::move(def);
}

const SymbolDef* Runtime::findSymbol(const std::string& name) const {
    if (auto it = defined_.find(name); it != defined_.end()) return &it->second;
    return assets.symbol(name);
}

std::shared_ptr<Node> Runtime::instantiate(const std::string& symbol, const std::string& name, int startFrame) {
    const SymbolDef* def = findSymbol(symbol);
    if (!def) throw AssetError("", symbol, 0, "no such symbol in the library");
    std::shared_ptr<Node> node;
    switch (def->kind) {
        case SymbolKind::Shape:
        case SymbolKind::Bitmap:
            node = std::make_shared<Node>(name);
            node->drawing = def->drawing;
            break;
        case SymbolKind::Text: {
            auto t = std::make_shared<TextField>(name);
            t->format = def->format;
            t->text = def->text;
            node = std::move(t);
            break;
        }
        case SymbolKind::Clip:
            if (def->name == symbol) {
                node = std::make_shared<Clip>(*this, *def, name, startFrame);
            } else {  // a library entry that does not carry its own name
                SymbolDef named = *def;
                named.name = symbol;
                node = std::make_shared<Clip>(*this, named, name, startFrame);
            }
            break;
    }
    node->symbolName = symbol;
    return node;
}

void Runtime::bindBehaviour(Clip& clip, const std::string& linkage) {
    if (linkage.empty()) return;
    const Registry::Factory* factory = registry.find(linkage);
    if (!factory) {
        log::debug("linkage \"" + linkage + "\" of clip \"" + clip.pathName() + "\" has no class bound");
        return;
    }
    std::unique_ptr<Behaviour> b;
    try {
        b = (*factory)(*this, clip);
    } catch (const std::exception& e) {
        log::error("linkage \"" + linkage + "\" (clip \"" + clip.pathName() + "\"): the screen could not start: " +
                   e.what());
        return;
    }
    clip.attachBehaviour(std::move(b));
}

// ---------------------------------------------------------------- time

void Runtime::setFrameRate(double fps) {
    if (!(fps > 0)) {
        fps_ = 0;
        beat_ = 0;
        stepsAtRate_ = 0;
        return;
    }
    if (fps != fps_) stepsAtRate_ = 0;
    fps_ = fps;
}

int64_t Runtime::nextStepUnits() {
    // The game time of the steps so far at this rate, rounded once: at 30
    // frames a second every step is 1000 units, at a rate that does not divide
    // a second evenly the steps differ by one unit and their sum stays exact.
    auto elapsed = [this](int64_t steps) {
        return std::llround(static_cast<double>(steps) * static_cast<double>(kTimeUnitsPerSecond) / fps_);
    };
    int64_t before = elapsed(stepsAtRate_++);
    return elapsed(stepsAtRate_) - before;
}

void Runtime::tick() {
    if (fps_ <= 0) return;
    beat_ += fps_ / kBaseFps;
    while (beat_ >= 1 && fps_ > 0) {
        beat_ -= 1;
        step();
    }
}

namespace {

void collectClips(const std::shared_ptr<Node>& n, std::vector<std::weak_ptr<Clip>>& out) {
    if (Clip* c = n->asClip())
        if (c->isPlaying()) out.push_back(std::static_pointer_cast<Clip>(n));
    for (const auto& ch : n->children())
        if (ch) collectClips(ch, out);
}

}  // namespace

void Runtime::step() {
    if (fps_ <= 0) return;
    Handling handling(*this);
    sound_->beginFrame(frames_);
    // Timelines: the clips playing when the step begins, in display order.
    std::vector<std::weak_ptr<Clip>> clips;
    for (const auto& ch : stage_->children())
        if (ch) collectClips(ch, clips);
    for (auto& w : clips) {
        auto c = w.lock();
        if (c && c->isPlaying() && c->onStage()) c->advance();
    }
    // Between phases no handler is running: screens that left their frame
    // are deleted before the timers of the step, not after them.
    if (busy_ == 1) drain();
    // The dragged node follows the pointer.
    stage_->updateDrag();
    stage_->focusRing().refresh(scheduler.nowMs());
    // Per-frame handlers, timers, tweens.
    scheduler.stepUnits(nextStepUnits());
    if (busy_ == 1) drain();
    // Sound-end events.
    sound_->update(scheduler.nowMs(), frames_);
    ++frames_;
    parseAhead();
    // The end of the step is a safe point (Handling collects).
}

void Runtime::queueFramesOf(const ClipDef& def, int frame) {
    for (const LayerDef& layer : def.layers)
        for (const KeyframeDef& key : layer.keys)
            if (frame == 0 || (key.frame <= frame && frame < key.frame + key.duration))
                for (const InstanceDef& inst : key.instances)
                    if (assets.waiting(inst.symbol)) ahead_.emplace_back(inst.symbol, inst.startFrame);
}

void Runtime::parseAhead() {
    if (assets.waitingSymbols() == 0) return;
    // The main timeline's frames (the screens it may go to) and the frames of
    // the screens on it: each symbol with what making it needs.
    for (const auto& top : stage_->children()) {
        if (!top) continue;
        if (Clip* main = top->asClip(); main && aheadSeen_.insert(&main->def()).second) queueFramesOf(main->def(), 0);
        for (const auto& ch : top->children())
            if (Clip* screen = ch ? ch->asClip() : nullptr; screen && aheadSeen_.insert(&screen->def()).second)
                queueFramesOf(screen->def(), 0);
    }
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::duration<double, std::milli>(kParseAheadMs);
    while (!ahead_.empty() && Clock::now() < until) {
        auto [name, startFrame] = std::move(ahead_.front());
        ahead_.pop_front();
        if (!assets.waiting(name)) continue;
        const SymbolDef* def = assets.symbol(name);
        if (def && def->clip) queueFramesOf(*def->clip, startFrame);  // what making it needs
    }
}

void Runtime::retire(std::unique_ptr<Behaviour> b) {
    if (!b) return;
    b->scope.close();
    if (tornDown_) return;  // deleted here: nothing is running any more
    retired_.push_back(std::move(b));
}

void Runtime::keepUntilCollect(std::shared_ptr<Node> node) {
    if (!node || tornDown_) return;
    dropped_.push_back(std::move(node));
}

void Runtime::collect() {
    if (busy_ > 0) return;
    drain();
}

void Runtime::drain() {
    // Deleting may free nodes whose clips retire more behaviours: repeat until quiet.
    while (!retired_.empty() || !dropped_.empty()) {
        auto behaviours = std::move(retired_);
        retired_.clear();
        for ([[maybe_unused]] auto& b : behaviours) assert(!b->scope.open() && "a retired behaviour still had live handlers");
        behaviours.clear();
        auto nodes = std::move(dropped_);
        dropped_.clear();
        nodes.clear();
    }
}

// ---------------------------------------------------------------- life

void Runtime::activate() {
    if (active_) return;
    Handling handling(*this);
    active_ = true;
    onActivate.emit();
}

void Runtime::deactivate() {
    if (!active_) return;
    Handling handling(*this);
    active_ = false;
    onDeactivate.emit();
}

}  // namespace eng
