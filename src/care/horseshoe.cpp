/*
 * Runs a hoof-care sequence in which each step is one frame of the clip: nails are carried off,
 * the hoof is scrubbed, a shoe is dragged on and new nails are hammered in. setupStep() finds the
 * frame's tool by its name prefix, and that prefix decides which press handler is connected. A
 * press starts a per-frame check, a release undoes the press and sends the tool back, and meeting
 * the goal schedules nextStep() two seconds later, except that hammering ends in reward(). The
 * steps share tool_, toolStart_ and the connections perFrame_, toolPress_ and release_, so one
 * step's handlers must be disconnected before the next step sets up its own.
 */
#include "care/horseshoe.hpp"

#include <cmath>

#include "audio/sounds.hpp"
#include "core/currency.hpp"
#include "core/data.hpp"
#include "core/main_class.hpp"
#include "core/needs.hpp"
#include "core/screen_support.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/stage.hpp"

namespace {

// Turns a borrowed node pointer into an owning one for tweens and members; null stays null. The
// node must already be held by a shared_ptr, or shared_from_this() fails.
std::shared_ptr<eng::Node> share(eng::Node* n) { return n ? n->shared_from_this() : nullptr; }

double distance(eng::Point a, eng::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

void showFrame(eng::Node* n, int frame) {
    if (eng::Clip* c = n ? n->asClip() : nullptr) c->gotoAndStop(frame);
}

eng::TweenOptions then(std::function<void()> f) {
    eng::TweenOptions o;
    o.onComplete = std::move(f);
    return o;
}

// Gives 0 for null or for a node that is not a clip, which matches neither frame 1 nor frame 2 in
// the callers' tests.
int frameOf(const eng::Node* n) {
    auto* c = n ? dynamic_cast<const eng::Clip*>(n) : nullptr;
    return c ? c->currentFrame() : 0;
}

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

PotcoavaEngine::PotcoavaEngine(eng::Runtime& runtime, eng::Clip& c) : eng::Behaviour(runtime, c) {
    clip.stop();
    if (eng::Node* r = root()) {
        // While the horse sleeps the parent's overlay is hidden, and this screen's own "night"
        // node is shown in its place.
        if (eng::Node* overlay = r->child("night_overlay"); overlay && Data::sleeping) overlay->visible = false;
    }
    if (eng::Node* night = here("night")) night->visible = Data::sleeping;
    if (eng::Node* cursor = here("cursor")) {
        showFrame(cursor, 1);
        cursor->visible = false;
        cursor->mouseEnabled = cursor->mouseChildren = false;
    }
    if (eng::Node* done = here("done_1")) {
        // Stays hidden until reward() shows it, so this way out appears only after the last nail.
        done->visible = false;
        scope += done->onClick.connect(scope.guard([this](eng::PointerEvent&) {
            if (MainClass* hub = MainClass::of(clip)) hub->switchNeed("done_1");
        }));
    }
    clip.gotoAndStop(1);
    // The hoof shows the frame given by the first equipped entry, or frame 1 when nothing is
    // equipped.
    showFrame(here("hoof"), Data::dressupEquippedArray.empty() ? 1 : Data::dressupEquippedArray[0]);
    hideCheck_ = scope.tie(rt.scheduler.onFrame(scope.guard([this] { hideCheck(); })));
    // One move handler serves the whole life of the screen. The flags pointerOn_ and nailsLive_
    // switch its two jobs on and off, so ending a drag or the hammering means clearing a flag, not
    // disconnecting this.
    scope += rt.stage().onMove.connect(scope.guard([this](eng::PointerEvent& ev) {
        if (pointerOn_) followPointer(clip.globalToLocal(ev.stage));
        if (nailsLive_) moveOverNails(ev.stage);
    }));
    setupStep();
}

PotcoavaEngine::~PotcoavaEngine() = default;

void PotcoavaEngine::removeCheck() { hideCheck_.disconnect(); }

eng::Node* PotcoavaEngine::root() const { return clip.parent(); }

// Settles the two parent nodes that reward() may still be animating when the screen goes away.
void PotcoavaEngine::onRetire() {
    if (eng::Node* r = root()) settleHubNodes(rt, *r, {"need_4", "coins"});
}

eng::Node* PotcoavaEngine::here(const std::string& name) const { return clip.child(name); }

eng::Point PotcoavaEngine::pointerLocal() const { return clip.globalToLocal(rt.stage().pointer()); }

// Rewrites the visibility of tool and cursor on each frame from their height, so a value set
// elsewhere lasts only until the next check. The cursor has a second condition: it stays hidden
// whenever the pointer is not being followed.
void PotcoavaEngine::hideCheck() {
    eng::Node* cursor = here("cursor");
    for (eng::Node* n : {tool_.get(), cursor})
        if (n && n->parent()) n->visible = !(n->y < kHideAboveY);
    if (cursor && !pointerOn_) cursor->visible = false;
}

// ---------------------------------------------------------------- steps

void PotcoavaEngine::setupStep() {
    // Counts the step's targets from the children of the current frame, so the clip must already
    // stand on that frame. With four "showItem_" children and no "move_" child, moveIteration
    // becomes 4.
    moveIteration = currentIteration = 0;
    tool_.reset();
    held_.reset();
    for (const auto& ch : clip.children()) {
        if (!ch) continue;
        const std::string& n = ch->name;
        if (contains(n, "move_")) ++moveIteration;
        if (contains(n, "showItem_")) {
            ++moveIteration;
            // Alpha 0 marks a nail as not yet hammered; moveOverNails() raises it to 1.
            ch->alpha = 0;
        }
        // Frame 1 means an empty slot; carryCheck() moves a slot to frame 2 once it is filled.
        if (contains(n, "drop_")) showFrame(ch.get(), 1);
    }
    if (eng::Node* hint = here("hint_mc")) {
        showFrame(hint, step);
        hint->mouseEnabled = hint->mouseChildren = false;
        hint->visible = true;
    }
    // The first prefix found wins, and the number must equal the current step, so step 3 with a
    // scrubbing tool needs a child named "drawTool_3".
    std::string s = std::to_string(step);
    if (eng::Node* carry = here("tool_" + s)) {
        tool_ = share(carry);
        currentMoveNr = 1;
        showFrame(carry, 1);
        toolStart_ = {carry->x, carry->y};
        canSelectTool = true;
        toolPress_ = scope.tie(carry->onPress.connect(scope.guard([this](eng::PointerEvent&) { pressCarry(); })));
        release_ = scope.tie(rt.stage().onRelease.connect(scope.guard([this](eng::PointerEvent&) { releaseCarry(); })));
    } else if (eng::Node* item = here("dragItem_" + s)) {
        tool_ = share(item);
        slideIn(*item);
        toolPress_ = scope.tie(item->onPress.connect(scope.guard([this](eng::PointerEvent& ev) { pressDrag(ev); })));
    } else if (eng::Node* scrubTool = here("drawTool_" + s)) {
        tool_ = share(scrubTool);
        slideIn(*scrubTool);
        if (eng::Node* hint = here("hint_mc")) hint->visible = true;
        setupScrub();
    } else if (eng::Node* hammer = here("alphaTool_" + s)) {
        tool_ = share(hammer);
        slideIn(*hammer);
        canSelectTool = true;
        // Counts down the nails still to be hammered. It is set here and not on a press, so
        // letting go of the hammer keeps the progress.
        totalIteration = moveIteration;
        toolPress_ = scope.tie(hammer->onPress.connect(scope.guard([this](eng::PointerEvent&) { pressHammer(); })));
    } else {
        eng::log::warn("horseshoe: frame " + s + " of " + clip.symbolName + " has no tool of its step");
    }
}

// Drops the old step's handlers before the frame changes, since they look up nodes by step number
// and use tool_. On the last step it only disconnects and stays where it is.
void PotcoavaEngine::nextStep() {
    perFrame_.disconnect();
    zoneFrame_.disconnect();
    toolPress_.disconnect();
    release_.disconnect();
    slide_.disconnect();
    if (step >= kSteps) return;
    ++step;
    clip.gotoAndStop(step);
    setupStep();
}

// Records the resting place before shifting the tool, because returnTool() later goes back to
// toolStart_. A tool placed at x 300 starts at 800 and slides to 300 in half a second.
void PotcoavaEngine::slideIn(eng::Node& tool) {
    toolStart_ = {tool.x, tool.y};
    tool.x = toolStart_.x + 500;
    showFrame(&tool, 1);
    // Kept in slide_ so that pressDrag() can refuse a press during the slide and pressScrub() can
    // cut it short.
    slide_ = scope.tie(rt.scheduler.tween(share(&tool), 0.5, {{eng::TweenProp::X, toolStart_.x}}));
}

void PotcoavaEngine::startPointer() {
    pointerOn_ = true;
    if (eng::Node* cursor = here("cursor")) {
        // The cursor frame follows currentMoveNr: 1 while nails are carried, 2 once that step is
        // finished.
        showFrame(cursor, currentMoveNr);
        cursor->mouseEnabled = cursor->mouseChildren = false;
        cursor->visible = true;
    }
    followPointer(pointerLocal());
}

void PotcoavaEngine::endPointer() {
    pointerOn_ = false;
    if (eng::Node* cursor = here("cursor")) {
        cursor->visible = false;
        showFrame(cursor, 1);
        cursor->x = cursor->y = 0;
    }
}

// Moves cursor, tool and any held nail to the same point, which is why a picked nail travels with
// the tool without code of its own.
void PotcoavaEngine::followPointer(eng::Point p) {
    for (eng::Node* n : {here("cursor"), tool_.get(), held_.get()})
        if (n) n->x = p.x, n->y = p.y;
}

void PotcoavaEngine::flyAway(eng::Node& tool) {
    showFrame(&tool, 1);
    scope += rt.scheduler.tween(share(&tool), 1, {{eng::TweenProp::X, 2000}, {eng::TweenProp::Y, 400}});
}

void PotcoavaEngine::returnTool(eng::Node& tool) {
    scope += rt.scheduler.tween(share(&tool), 0.3, {{eng::TweenProp::X, toolStart_.x}, {eng::TweenProp::Y, toolStart_.y}});
}

// ---------------------------------------------------------------- step 1: carry

void PotcoavaEngine::pressCarry() {
    // canSelectTool is true while the tool rests and false while it is in use; releaseCarry()
    // tests the opposite to ignore releases that belong to no carry.
    if (!canSelectTool || !tool_) return;
    if (eng::Node* hint = here("hint_mc")) hint->visible = false;
    toolPress_.disconnect();
    startPointer();
    canSelectTool = false;
    perFrame_ = scope.tie(rt.scheduler.onFrame(scope.guard([this] { carryCheck(); })));
}

// Works in two phases told apart by held_: with nothing held it looks for a nail near the tool,
// otherwise for a slot near it. The return after the first phase means a nail picked in this frame
// can be dropped in the next one at the earliest.
void PotcoavaEngine::carryCheck() {
    if (!tool_) return;
    eng::Point t{tool_->x, tool_->y};
    if (!held_) {
        for (int i = 1; i <= moveIteration; ++i) {
            eng::Node* nail = here("move_1_" + std::to_string(i));
            if (!nail || distance(t, {nail->x, nail->y}) >= kPickDistance) continue;
            showFrame(tool_.get(), 2);
            held_ = share(nail);
            // Remembered so that releaseCarry() can send the nail back if it is let go before
            // reaching a slot.
            heldStart_ = {nail->x, nail->y};
            Sounds::nailOut();
        }
        return;
    }
    // Slots are numbered without gaps, since the first missing number ends the search. Hidden
    // slots and those already on frame 2 are passed over, so each takes one nail.
    for (int i = 1;; ++i) {
        eng::Node* slot = here("drop_1_" + std::to_string(i));
        if (!slot) break;
        if (!slot->visible || frameOf(slot) != 1 || distance(t, {slot->x, slot->y}) >= kDropDistance) continue;
        Sounds::nailIn();
        showFrame(tool_.get(), 1);
        held_->visible = false;
        // The pick-up loop tests distance but not visibility, so a used nail is also moved down to
        // y 1500, away from where it was dropped.
        held_->y = 1500;
        held_.reset();
        showFrame(slot, 2);
        ++currentIteration;
        break;
    }
    // With four nails, the fourth filled slot ends the step. The check is disconnected first, the
    // pointer lets go of the tool so that moves do not override its flight, and the release
    // handler goes so that a late release cannot call the tool back.
    if (currentIteration == moveIteration && moveIteration > 0) {
        perFrame_.disconnect();
        currentMoveNr = 2;
        flyAway(*tool_);
        endPointer();
        release_.disconnect();
        if (eng::Node* shoe = here("horseshoe"))
            scope += rt.scheduler.tween(share(shoe), 1, {{eng::TweenProp::Y, 850}},
                                        then(scope.guard([] { Sounds::shoeOff(); })));
        // Two seconds leave room for the one-second fall of the shoe and its sound before the
        // frame changes.
        scope += rt.scheduler.delayedCall(2, scope.guard([this] { nextStep(); }));
    }
}

// Puts the tool back into its resting state and reconnects the press. A nail still held glides
// back to heldStart_ and is not counted, while nails already in slots stay there.
void PotcoavaEngine::releaseCarry() {
    if (canSelectTool || !tool_) return;  // the tool is not in use
    if (eng::Node* hint = here("hint_mc"); hint && tool_->visible) hint->visible = true;
    endPointer();
    perFrame_.disconnect();
    canSelectTool = true;
    eng::Node* tool = tool_.get();
    toolPress_ = scope.tie(tool->onPress.connect(scope.guard([this](eng::PointerEvent&) { pressCarry(); })));
    scope += rt.scheduler.tween(tool_, 0.3, {{eng::TweenProp::X, toolStart_.x}, {eng::TweenProp::Y, toolStart_.y}},
                                then(scope.guard([this] { held_.reset(); })));
    if (held_)
        scope += rt.scheduler.tween(held_, 0.3, {{eng::TweenProp::X, heldStart_.x}, {eng::TweenProp::Y, heldStart_.y}});
}

// ---------------------------------------------------------------- steps 2 to 4: scrub

void PotcoavaEngine::setupScrub() {
    // The step needs all four numbered nodes and at least one child in the mask, because that
    // child's raster defines the pixels to be scrubbed.
    std::string s = std::to_string(step);
    eng::Node* cover = here("myObj_" + s);
    eng::Node* holder = here("draw_holder_" + s);
    eng::Node* mask = here("maskMc_" + s);
    eng::Node* sample = here("aaa_" + s);
    if (!cover || !holder || !mask || !sample || mask->numChildren() == 0) {
        eng::log::warn("horseshoe: step " + s + " of " + clip.symbolName +
                       " lacks its cover, stroke holder, target mask or colour sample");
        return;
    }
    // The holder goes inside the cover and erases it; its own space stays the
    // screen's, where the mask's raster and the strokes live.
    holder_ = share(holder);
    while (holder->numChildren()) holder->removeChild(holder->childAt(0));
    cover->addChild(holder_);
    // Erase acts only inside a parent that is composited as a layer of its own, so both blend
    // modes are needed together.
    cover->blend = eng::BlendMode::Layer;
    holder->blend = eng::BlendMode::Erase;
    // The inverse of the cover's matrix times the clip's matrix cancels the cover's placement, so
    // strokes can be given in clip coordinates. With an unrotated cover at global scale 2 and
    // position (100, 50), and the clip at scale 1 and the origin, the holder gets scale 0.5 and
    // position (-50, -25).
    eng::Matrix m = cover->globalMatrix().inverted() * clip.globalMatrix();
    holder->x = m.tx;
    holder->y = m.ty;
    holder->scaleX = std::hypot(m.a, m.b);
    // Dividing the determinant by scaleX keeps its sign, so a mirrored cover yields a negative
    // scaleY. The test avoids a division by zero for a collapsed matrix.
    holder->scaleY = holder->scaleX > 0 ? m.determinant() / holder->scaleX : 1;
    holder->rotation = std::atan2(m.b, m.a) * 180 / eng::kPi;

    eng::Renderer& renderer = rt.renderer();
    eng::Color colour = scrub::topLeftColour(renderer.rasterize(*sample, 1, 1));
    std::vector<uint32_t> targets =
        scrub::targetPixels(renderer.rasterize(*mask->childAt(0), scrub::kWidth, scrub::kHeight));
    scrubLayer.reset(targets, colour, renderer.quality());
    // The number of target pixels that may be left over; strokeFrame() ends the step once
    // remaining() is no higher than this.
    diffVal = scrub::allowance(targets.size(), percentVar[step]);

    stroke_ = std::make_shared<eng::Node>("stroke");
    stroke_->drawing = scrubLayer.drawing();  // shows the kept stroke layer as it grows
    holder->addChild(stroke_);
    holder->visible = true;
    if (eng::Node* hint = here("hint_mc")) hint->visible = true;
    showFrame(tool_.get(), 1);
    toolPress_ = scope.tie(tool_->onPress.connect(scope.guard([this](eng::PointerEvent&) { pressScrub(); })));
}

// Begins a stroke at the pointer. Earlier strokes stay, because scrubLayer is reset only in
// setupScrub(), so a surface can be cleared in several goes.
void PotcoavaEngine::pressScrub() {
    if (!tool_ || !stroke_) return;
    slide_.disconnect();
    // A slide or return still running would pull the tool away from the pointer.
    rt.scheduler.killTweensOf(tool_.get());
    prev_ = pointerLocal();
    stroking = true;
    strokeFrames_ = 0;
    if (eng::Node* hint = here("hint_mc")) hint->visible = false;
    startPointer();
    tool_->mouseEnabled = tool_->mouseChildren = false;
    toolPress_.disconnect();
    // Starting from outside lets the first zoneCheck() see a change, and so switch the frame and
    // start the sound, even when the press happens inside the zone.
    inZone_ = false;
    zoneFrame_ = scope.tie(rt.scheduler.onFrame(scope.guard([this] { zoneCheck(); })));
    perFrame_ = scope.tie(rt.scheduler.onFrame(scope.guard([this] { strokeFrame(); })));
    release_ = scope.tie(rt.stage().onRelease.connect(scope.guard([this](eng::PointerEvent&) { releaseScrub(); })));
}

// Acts only when the pointer crosses the edge of the zone, so frame and sound are not restarted on
// every frame. Without a "hitZone" the pointer counts as outside.
void PotcoavaEngine::zoneCheck() {
    eng::Node* zone = here("hitZone");
    bool inside = zone && zone->hitTestPoint(rt.stage().pointer());
    if (inside == inZone_) return;
    inZone_ = inside;
    showFrame(tool_.get(), inside ? 2 : 1);
    if (inside) playToolSound();
}

void PotcoavaEngine::playToolSound() {
    if (toolSound_ && toolSound_->playing()) return;
    // Indexed by step; the two empty entries fill places 0 and 1, and the range test below keeps
    // the index between 2 and 4.
    static const char* names[] = {"", "", "ScrapeSound1", "ScrapeSound2", "BrushSound"};
    if (step < 2 || step > 4) return;
    toolSound_ = Sounds::play(names[step], Sounds::effectVolume());
    if (!toolSound_) return;
    // Repeats the sound by starting it again at its end, as long as the tool is visible and on
    // frame 2, the frame zoneCheck() sets inside the zone. Leaving the zone lets the current sound
    // run out.
    scope += toolSound_->onComplete.connect(scope.guard([this] {
        if (tool_ && frameOf(tool_.get()) == 2 && tool_->visible) playToolSound();
    }));
}

void PotcoavaEngine::strokeFrame() {
    if (!stroke_) return;
    eng::Point cur = pointerLocal();
    // The first frame of a press adds a segment even if the pointer has not moved, so a press
    // without movement still leaves a mark; after that a still pointer adds nothing.
    if (cur != prev_ || strokeFrames_ == 0) {
        // When the renderer's quality has changed, the layer is rebuilt to match before the new
        // segment goes in.
        if (scrubLayer.quality() != rt.renderer().quality()) scrubLayer.rebuild(rt.renderer().quality());
        scrubLayer.addSegment(prev_, cur);
    }
    prev_ = cur;
    // The erase attachment is renewed now and then so that the picture keeps up.
    if (++strokeFrames_ % 8 == 0 && holder_) holder_->blend = eng::BlendMode::Erase;
    if (scrubLayer.remaining() <= diffVal) finishScrub();
}

void PotcoavaEngine::finishScrub() {
    endPointer();
    if (tool_) {
        flyAway(*tool_);
        tool_->mouseEnabled = false;
    }
    toolPress_.disconnect();
    release_.disconnect();
    if (stroke_) {
        // Fills the whole stroke area, so the remainder allowed by diffVal is erased as well.
        eng::Graphics& g = stroke_->vector();
        g.lineStyle(0, scrubLayer.colour());
        g.beginFill(scrubLayer.colour());
        g.drawRect(0, 0, scrub::kWidth, scrub::kHeight);
        g.endFill();
    }
    // Must stop here: remaining() stays within the allowance, so another strokeFrame() would
    // finish the step again and schedule a second nextStep().
    perFrame_.disconnect();
    stroking = false;
    if (eng::Node* cover = here("myObj_" + std::to_string(step))) cover->visible = false;
    zoneFrame_.disconnect();
    scope += rt.scheduler.delayedCall(2, scope.guard([this] { nextStep(); }));
}

// Undoes pressScrub() and sends the tool home. The stroking flag makes a release after
// finishScrub() do nothing.
void PotcoavaEngine::releaseScrub() {
    if (!stroking || !tool_) return;
    stroking = false;
    if (eng::Node* hint = here("hint_mc")) hint->visible = true;
    tool_->mouseEnabled = tool_->mouseChildren = true;
    toolPress_ = scope.tie(tool_->onPress.connect(scope.guard([this](eng::PointerEvent&) { pressScrub(); })));
    zoneFrame_.disconnect();
    showFrame(tool_.get(), 1);
    returnTool(*tool_);
    endPointer();
    perFrame_.disconnect();
    release_.disconnect();
}

// ---------------------------------------------------------------- step 5: drag

void PotcoavaEngine::pressDrag(eng::PointerEvent&) {
    // Presses are ignored until the shoe has finished sliding in.
    if (!tool_ || slide_.connected()) return;
    rt.scheduler.killTweensOf(tool_.get());
    rt.stage().startDrag(*tool_);
    dragging_ = true;
    // This check is not stopped by releaseDrag(), so a shoe that touches the drop point while
    // gliding back is still placed. The test keeps a second press from connecting it twice.
    if (!perFrame_.connected()) perFrame_ = scope.tie(rt.scheduler.onFrame(scope.guard([this] { placementCheck(); })));
    release_ = scope.tie(rt.stage().onRelease.connect(scope.guard([this](eng::PointerEvent&) { releaseDrag(); })));
}

// Tests the shoe's "hitbox" child against the drop point, or the whole shoe when it has none. On
// contact it ends any drag and running tween before snapping the shoe into place, since either
// could move it off again.
void PotcoavaEngine::placementCheck() {
    eng::Node* drop = here("dropPoint");
    if (!tool_ || !drop) return;
    eng::Node* hit = tool_->find("hitbox");
    if (!(hit ? hit : tool_.get())->hitTestObject(*drop)) return;
    if (dragging_) rt.stage().stopDrag();
    dragging_ = false;
    rt.scheduler.killTweensOf(tool_.get());
    tool_->x = drop->x;
    tool_->y = drop->y;
    perFrame_.disconnect();
    toolPress_.disconnect();
    release_.disconnect();
    Sounds::shoeOn();
    scope += rt.scheduler.delayedCall(2, scope.guard([this] { nextStep(); }));
}

void PotcoavaEngine::releaseDrag() {
    if (!dragging_ || !tool_) return;
    rt.stage().stopDrag();
    dragging_ = false;
    release_.disconnect();
    returnTool(*tool_);
}

// ---------------------------------------------------------------- step 6: hammer

void PotcoavaEngine::pressHammer() {
    if (!canSelectTool || !tool_) return;
    if (eng::Node* hint = here("hint_mc")) hint->visible = false;
    toolPress_.disconnect();
    startPointer();
    // The hammer stays under the pointer, so it stops taking mouse input while it is in use.
    tool_->mouseEnabled = tool_->mouseChildren = false;
    canSelectTool = false;
    perFrame_ = scope.tie(rt.scheduler.onFrame(scope.guard([this] { hammerFrame(); })));
    nailsLive_ = true;
    release_ = scope.tie(rt.stage().onRelease.connect(scope.guard([this](eng::PointerEvent&) { releaseHammer(); })));
}

// Mirrors the hammer when it crosses kFacingX: positive scaleX to the right, negative to the left.
// A scaleX of 0.8 becomes -0.8 once on the left, and then neither condition holds, so it does not
// flicker; exactly on the line nothing changes.
void PotcoavaEngine::hammerFrame() {
    if (!tool_) return;
    if ((tool_->scaleX > 0 && tool_->x < kFacingX) || (tool_->scaleX < 0 && tool_->x > kFacingX))
        tool_->scaleX = -tool_->scaleX;
}

// Called for each pointer move while nailsLive_ is set. Nails at full alpha are skipped, so each
// counts once, and one move may hit several that overlap. With four nails totalIteration goes from
// 4 to 0, and the last one calls reward().
void PotcoavaEngine::moveOverNails(eng::Point stage) {
    for (int k = 1; k <= moveIteration; ++k) {
        eng::Node* nail = here("showItem_" + std::to_string(k));
        if (!nail || !(nail->alpha < 1) || !nail->hitTestPoint(stage)) continue;
        if (eng::Clip* hammer = tool_ ? tool_->asClip() : nullptr) hammer->gotoAndPlay(2);
        nail->alpha = 1;
        Sounds::nailIn();
        if (eng::Node* mark = here("hideItem_" + std::to_string(k))) mark->alpha = 0;
        if (--totalIteration == 0) {
            reward();
            return;
        }
    }
}

// Stops all hammer input first, so that no further move or release acts on the finished step. The
// parent's nodes are optional: without them the coins and the need are still credited, only the
// display is left out.
void PotcoavaEngine::reward() {
    nailsLive_ = false;
    toolPress_.disconnect();
    endPointer();
    release_.disconnect();
    perFrame_.disconnect();
    if (tool_) flyAway(*tool_);
    Sounds::sparkle();
    eng::Node* r = root();
    if (r) {
        if (eng::Clip* stars = r->clip("stelutze")) {
            stars->visible = true;
            stars->gotoAndPlay(1);
        }
    }
    // Added before countTo(), which is given the new total as its target.
    Data::money += 5;
    if (r) {
        if (eng::Node* coins = r->child("coins")) currency::countTo(rt, *coins, Data::money, scope);
        if (eng::Clip* flying = r->clip("coins_mc")) {
            flying->visible = true;
            flying->gotoAndPlay(1);
        }
    }
    Data::horseshoe = 100;
    if (r) {
        if (eng::Node* button = r->child("need_4"))
            scope += rt.scheduler.tween(share(button), 1, {{eng::TweenProp::Frame, 1}});
        needs::showNeedBubble(*r, 4, true);
    }
    if (eng::Node* done = here("done_1")) done->visible = true;
    // Saving comes last so that it includes both the new money and the filled need.
    Data::setSharedObject();
}

void PotcoavaEngine::releaseHammer() {
    // The zero test leaves the hammer alone once the last nail is in, when reward() has already
    // sent it away.
    if (canSelectTool || !tool_ || totalIteration == 0) return;
    endPointer();
    if (eng::Node* hint = here("hint_mc"); hint && tool_->visible) hint->visible = true;
    tool_->mouseEnabled = tool_->mouseChildren = true;
    nailsLive_ = false;
    // The facing check keeps running, so the hammer comes back to rest
    // facing the hoof again.
    release_.disconnect();
    canSelectTool = true;
    toolPress_ = scope.tie(tool_->onPress.connect(scope.guard([this](eng::PointerEvent&) { pressHammer(); })));
    returnTool(*tool_);
}
