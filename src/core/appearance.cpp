/*
 * Brings the horse, stable and background under a root node into line with the state held in Data.
 * loadHorse dresses the horse and then runs loadDirt, which sets the dirt layers and flies and has
 * the music handler start or stop them. loadStable and loadTimeOfDay do the same for the
 * decorations and for day or night. Nothing is cached here, so a change in Data shows only after
 * the matching function is called again. Missing art is skipped, mostly with a debug log line.
 */
#include "core/appearance.hpp"

#include <array>
#include <string>

#include "audio/music_handler.hpp"
#include "core/data.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"

namespace appearance {
namespace {

// A part of a clip by name: a direct child first, else the first at any depth.
eng::Node* part(const eng::Node& in, const std::string& name) {
    if (eng::Node* n = in.child(name)) return n;
    return in.find("**/" + name);
}

// Null means either that the part is absent or that it is not a clip.
eng::Clip* partClip(const eng::Node& in, const std::string& name) {
    eng::Node* n = part(in, name);
    return n ? n->asClip() : nullptr;
}

void missing(const eng::Node& in, const std::string& name) {
    eng::log::debug("appearance: no \"" + name + "\" in " + in.pathName());
}

// Moves a part to a frame; a part that is missing or not a clip is logged.
void setFrame(const eng::Node& in, const std::string& name, int frame) {
    if (eng::Clip* c = partClip(in, name))
        c->gotoAndStop(frame);
    else
        missing(in, name);
}

// A category beyond the end of the array falls back to frame 1.
int equipped(size_t category) {
    const auto& e = Data::dressupEquippedArray;
    return category < e.size() ? e[category] : 1;
}

// The body pieces searched for the two dirt layers, a subset of the 17 that take the coat frame.
constexpr std::array<const char*, 4> kDirtyParts = {"horse_7", "horse_12", "horse_15", "horse_16"};

eng::Clip* horseOf(const eng::Node& root) {
    eng::Clip* horse = root.clip("horse");
    if (!horse) eng::log::debug("appearance: no horse clip under " + root.pathName());
    return horse;
}

MusicHandler* musicHandler(const eng::Node& root) {
    eng::Node* n = root.child("music_handler");
    return n ? n->behaviourAs<MusicHandler>() : nullptr;
}

}  // namespace

// Entry 0 of the equipped array is the coat and entries 1 to 6 are worn items. With entry 2 at 5,
// holder_2 and any extra_2_1 to extra_2_3 go to frame 5.
void dressHorse(eng::Node& horse) {
    // Worn items, and the extra pieces of each category where they exist.
    for (int cat = 1; cat <= 6; ++cat) {
        const int frame = equipped(static_cast<size_t>(cat));
        setFrame(horse, "holder_" + std::to_string(cat), frame);
        for (int k = 1; k <= 3; ++k) {
            // Most categories have no extra pieces: a miss is expected.
            if (eng::Clip* extra = partClip(horse, "extra_" + std::to_string(cat) + "_" + std::to_string(k)))
                extra->gotoAndStop(frame);
        }
    }
    // The coat on every piece of the body.
    const int coat = equipped(0);
    for (int i = 1; i <= 17; ++i) setFrame(horse, "horse_" + std::to_string(i), coat);
    // The sleepy eye, drawn per coat, shown when energy is low.
    eng::Node* holder = part(horse, "holder_3");
    // Looked up only after holder_3 has moved to its frame, because the children present can
    // depend on the frame.
    eng::Node* eye = holder ? part(*holder, "sleepy_eye") : nullptr;
    if (eye) {
        if (eng::Clip* c = eye->asClip()) c->gotoAndStop(coat);
        // Set outside the clip test, so an eye that is a plain node is still shown or hidden.
        eye->visible = Data::energy <= kSleepyEyeOnLoad;
    } else {
        missing(horse, "holder_3/sleepy_eye");
    }
}

// The layers add up: state 1 shows jeg_1 alone, while 2 and above show both. Lower states hide
// both, so the same call also cleans the horse.
void showDirtLayers(eng::Node& horse) {
    const bool first = Data::dirtState >= 1;
    const bool second = Data::dirtState >= 2;
    for (const char* name : kDirtyParts) {
        eng::Node* p = part(horse, name);
        if (!p) {
            missing(horse, name);
            continue;
        }
        if (eng::Node* j = part(*p, "jeg_1")) j->visible = first;
        if (eng::Node* j = part(*p, "jeg_2")) j->visible = second;
    }
}

// The result follows dirtState even when the fly nodes are missing, so loadDirt can still decide
// about the music handler.
bool showFlies(eng::Node& horse) {
    const bool on = Data::dirtState >= 3;
    for (const char* name : {"flies_1", "flies_2"}) {
        if (eng::Node* f = part(horse, name))
            f->visible = on;
        else
            missing(horse, name);
    }
    return on;
}

// The coat comes first because it moves the body pieces to other frames, and the dirt layers are
// then looked up on the frames that will be shown.
void loadHorse(eng::Node& root) {
    if (eng::Clip* horse = horseOf(root)) dressHorse(*horse);
    loadDirt(root);
}

void loadDirt(eng::Node& root) {
    eng::Clip* horse = horseOf(root);
    if (!horse) return;
    showDirtLayers(*horse);
    const bool flies = showFlies(*horse);
    MusicHandler* music = musicHandler(root);
    if (!music) return;
    // Acts only when the wanted state differs from fliesStarted, so repeated calls do not start
    // flies that are already running.
    if (flies && !Data::fliesStarted)
        music->startFlies();
    else if (!flies && Data::fliesStarted)
        music->stopFlies();
}

void loadStable(eng::Node& root) {
    eng::Node* stable = root.child("stable");
    if (!stable) {
        missing(root, "stable");
        return;
    }
    // Entry 0 is not used here. With an array of three entries, holders 3 to 5 would go to frame
    // 1.
    for (int i = 1; i <= 5; ++i) {
        const auto& e = Data::decoEquippedArray;
        const int frame = static_cast<size_t>(i) < e.size() ? e[static_cast<size_t>(i)] : 1;
        setFrame(*stable, "holder_" + std::to_string(i), frame);
    }
    if (eng::Node* kkt = part(*stable, "kkt"))
        kkt->visible = Data::kkt;
    else
        missing(*stable, "kkt");
}

void setNightState(eng::Node& root) {
    if (eng::Clip* bg = root.clip("background"))
        bg->gotoAndStop(Data::sleeping ? 2 : 1);
    else
        missing(root, "background");
    if (eng::Node* overlay = root.child("night_overlay"))
        overlay->visible = Data::sleeping;
    else
        missing(root, "night_overlay");
}

// Jumps straight to the settled pose, asleep or idle, without playing the transition. The
// background and overlay are set even when there is no horse.
void loadTimeOfDay(eng::Node& root) {
    if (eng::Clip* horse = horseOf(root)) {
        if (Data::sleeping)
            horse->gotoAndStop("sleeping");
        else
            horse->gotoAndPlay("idle");
    }
    setNightState(root);
}

// Asks for the clip directly rather than through horseOf, so a missing horse is simply false and
// logs nothing.
bool inBubbleLoop(const eng::Node& root) {
    eng::Clip* horse = root.clip("horse");
    return horse && horse->currentLabel() == "bule";
}

void leaveBubbleLoop(eng::Node& root) {
    if (!inBubbleLoop(root)) return;
    eng::Clip* horse = root.clip("horse");
    // The jump is relative, so the horse keeps its position within the loop: ten frames in, it
    // lands ten frames into the stretch that lies kBubbleLoopOffset earlier.
    horse->gotoAndPlay(horse->currentFrame() - kBubbleLoopOffset);
}

void bubbleLoopToIdle(eng::Node& root) {
    if (!inBubbleLoop(root)) return;
    // inBubbleLoop has just found the horse clip, so the lookup needs no null check.
    root.clip("horse")->gotoAndPlay("idle");
}

}  // namespace appearance
