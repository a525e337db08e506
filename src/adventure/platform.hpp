#pragma once
// The level screen (`Platform`, linkage "Platform", the node "platform" on the
// main timeline's frame "platformer"). It reads the map of `currentLevel`,
// builds the two level layers "Under" L "-" D and "Over" L "-" D around the
// horse, and runs the level: the rules are plain code (level_rules.hpp); this
// class turns input into calls on them and draws what they report.
//
// Art of the screen (its direct children): "background", "paralax_1",
// "paralax_2" (a frame per zone), "horse" (with "obj_hitbox",
// "terrain_hitbox", "overhead_hitbox", "nojump_hitbox"), the HUD
// "coins_text", "crown_indicator", "magnet_indicator",
// "invulnerability_indicator", "lifebar", "time" ("text", "anim"), "fps";
// the controls "left", "right", "jump", "dash", "dashCooldown", "pause"; the
// panels "loading_screen", "pause_screen", "loseScreen"; the clips
// "secret_message" and "puzzle_anim"; the test buttons "change_horse",
// "change_hair", "low", "high". Level things are drawn by the symbols
// "lvl_" + class (+ "_" + look).
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adventure/level_map.hpp"
#include "adventure/level_results.hpp"
#include "adventure/level_rules.hpp"
#include "engine/behaviour.hpp"
#include "engine/scheduler.hpp"

namespace eng {
class Node;
class Clip;
class TextField;
class SoundChannel;
struct KeyEvent;
struct PointerEvent;
}  // namespace eng

class Platform : public eng::Behaviour, private level::RunEvents {
public:
    Platform(eng::Runtime& rt, eng::Clip& clip);
    ~Platform() override;
    void onRetire() override;

    // The run's rules and state (nullptr when the map was refused).
    level::LevelRun* run() { return run_.get(); }
    bool started() const { return started_; }
    bool paused() const { return paused_; }
    bool reversed() const { return reversed_; }

    // Screen flow.
    void startTimer();
    void pause();
    void resume();
    void reverse();
    void mapFunction(bool restart);
    // The win screen, 1.5 s after the finish: shown, prepared and started
    // (records, unlocks and the save), then its star fill runs.
    void winScreenRoutine();
    void initWinScreen();
    void beginWinScreen();

    // Where shipped level maps are read from.
    static std::filesystem::path shippedLevelDir();

private:
    struct Slot {
        eng::Node* node = nullptr;
        level::HolderKind kind{};
        int holder = 0;
        size_t index = 0;
        eng::Node* silk = nullptr;  // a spider's thread
        eng::Clip* info = nullptr;  // a hint sign's text
    };

    bool build();
    void buildLayers(const level::MapSide& side);
    std::shared_ptr<eng::Node> makeThing(const level::Thing& t);
    level::ArtBoxes readArtBoxes();
    level::HorseBoxes readHorseBoxes();
    void wire();
    void frame();
    void sync();
    void hints();
    void updateTime();
    void clockTick();
    void layout();
    void onKeyDown(eng::KeyEvent& ev);
    void onKeyUp(eng::KeyEvent& ev);
    void touchBegin(eng::PointerEvent& ev);
    void touchEnd(eng::PointerEvent& ev);
    bool controlsLive() const { return started_ && !paused_ && !run_->finished && !loseOpen_; }
    eng::Node* thingNode(level::HolderKind kind, int holder, size_t index) const;
    // A node about to leave its holder: no list keeps a pointer to it.
    void forgetNode(const eng::Node* n);
    eng::Clip* clipNamed(const std::string& name) const;
    // The results: the continue offer and the lose screen.
    void starFill(int k);
    void judgeStar(int k);
    void openEndScreen();
    void resetPosition(bool buy);
    void openLoseScreen();
    void stopControls();
    results::Run resultsRun() const;

    // RunEvents
    void sound(const std::string& name) override;
    void horseAnimation(const std::string& label) override;
    void horseFacing(bool right) override;
    void showFrame(const std::string& node, int frame) override;
    void coinsText(int coins) override;
    void thingRemoved(level::HolderKind kind, int holder, size_t index) override;
    void buttonPressed(int holder, size_t index) override;
    void checkpointReached(int holder, size_t index) override;
    void boxBroken(int holder, size_t index, level::Point layerPos) override;
    void enemyDefeated(int holder, size_t index) override;
    void enemyAwake(int holder, size_t index, bool awake) override;
    void holderVisible(level::HolderKind kind, int holder, bool visible) override;
    void coverFade(size_t index, double alpha) override;
    void secretFound(size_t index) override;
    void puzzleFound() override;
    void horseVisible(bool visible) override;
    void startFade() override;
    void finishReached() override;
    void lastLifeLost() override;

    std::unique_ptr<level::LevelRun> run_;
    eng::Clip* horse_ = nullptr;
    std::shared_ptr<eng::Node> under_, over_;
    std::array<std::vector<eng::Node*>, level::kHolderKinds> holderNodes_;
    std::array<std::vector<std::vector<eng::Node*>>, level::kHolderKinds> thingNodes_;
    std::vector<eng::Node*> secretNodes_;
    std::vector<Slot> movers_;  // moving blocks, enemies and coins, whose nodes follow the rules
    std::vector<Slot> hints_;
    std::vector<bool> hintShown_;
    std::map<std::string, eng::Clip*> frames_;  // clips the rules show frames on
    eng::Clip* paralax1_ = nullptr;
    eng::Clip* paralax2_ = nullptr;
    eng::TextField* timeText_ = nullptr;
    eng::Clip* timeAnim_ = nullptr;
    eng::TextField* fpsText_ = nullptr;
    eng::TextField* coinsText_ = nullptr;
    std::unique_ptr<eng::Timer> clock_;
    std::array<int, 4> touchSlots_{-1, -1, -1, -1};  // right, left, jump, dash
    bool started_ = false, paused_ = false, reversed_ = false, touchOn_ = false, clockWasRunning_ = false;
    bool leaving_ = false;
    std::shared_ptr<eng::Node> fader_;
    eng::Connection frameLoop_;
    // Results.
    eng::Clip* win_ = nullptr;
    eng::Clip* itemBar_ = nullptr;  // the item bar on show
    results::Outcome outcome_;
    std::array<int, results::kStars> goals_{}, achieved_{};
    double fillCount_ = 0;
    std::shared_ptr<eng::SoundChannel> fillSound_;
    bool endOpen_ = false, loseOpen_ = false;
};
