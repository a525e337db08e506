/*
 * Shows Data's money and diamonds on the counter nodes, either at once or as a short count, and
 * switches the not-enough notice. Nodes are looked up by name on each call, and a missing one is
 * skipped. Amounts on display are not stored here: countTo reads its starting number back from the
 * counter's text, and Data is only read.
 */
#include "core/currency.hpp"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/data.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"

namespace currency {
namespace {

std::string whole(double v) {
    // llround has no defined result for NaN or infinity, so those show as 0.
    if (!std::isfinite(v)) v = 0;
    return std::to_string(static_cast<long long>(std::llround(v)));
}

void write(eng::Node& counter, const std::string& s) {
    bool any = false;
    for (const char* name : {"text", "text2"}) {
        if (eng::TextField* t = counter.text(name)) {
            t->text = s;
            any = true;
        }
    }
    if (!any) eng::log::debug("currency: no text fields in " + counter.pathName());
}

void show(eng::Node& root, const char* name, double value) {
    if (eng::Node* counter = root.child(name))
        write(*counter, whole(value));
    else
        eng::log::debug(std::string("currency: no \"") + name + "\" under " + root.pathName());
}

// The number a counter shows now; 0 for a text that is not a number.
double shown(eng::Node& counter) {
    eng::TextField* t = counter.text("text");
    if (!t) return 0;
    const char* s = t->text.c_str();
    char* end = nullptr;
    double v = std::strtod(s, &end);
    // strtod stops at the first character that does not fit, so "12x" counts from 12; end equal to
    // s means no number was read at all.
    if (end == s || !std::isfinite(v)) {
        eng::log::debug("currency: " + counter.pathName() + " shows \"" + t->text + "\", counting from 0");
        return 0;
    }
    return v;
}

}  // namespace

void updateMoney(eng::Node& root) {
    show(root, "coins", Data::money);
    show(root, "diamonds", Data::diamonds);
}

void countTo(eng::Runtime& rt, eng::Node& counter, double value, eng::Scope& owner) {
    if (eng::Clip* anim = counter.clip("anim")) anim->play();
    // One count per counter: the latest one continues from what is shown now.
    rt.scheduler.killTweensOf(&counter);
    // Shared by the tween's getter and setter, which both outlive this call; it holds the
    // unrounded value.
    auto running = std::make_shared<double>(shown(counter));
    // The weak pointer lets the counter be destroyed during a count; the setter then writes
    // nothing.
    std::weak_ptr<eng::Node> weak = counter.weak_from_this();
    eng::TweenOptions opts;
    opts.ease = eng::Ease::Linear;
    owner += rt.scheduler.tweenCustom(
        &counter, weak, [running] { return *running; },
        [running, weak](double v) {
            *running = v;
            // Rounding up shows 10.2 as 11. The small subtraction absorbs floating-point error, so
            // 12.0000000001 shows as 12 and not 13.
            if (auto c = weak.lock()) write(*c, whole(std::ceil(v - 1e-9)));
        },
        value, kCountSeconds, std::move(opts));
    owner.compact();
}

void animateMoney(eng::Runtime& rt, eng::Node& root, eng::Scope& owner) {
    if (eng::Node* c = root.child("coins")) countTo(rt, *c, Data::money, owner);
    if (eng::Node* d = root.child("diamonds")) countTo(rt, *d, Data::diamonds, owner);
}

void showNotEnough(eng::Node& root, Missing what) {
    eng::Clip* notice = root.clip("no_cheese");
    if (!notice) {
        eng::log::warn("currency: no \"no_cheese\" notice under " + root.pathName());
        return;
    }
    // The enum's values are the frame numbers, so renumbering Missing would change which notice
    // appears.
    notice->gotoAndStop(static_cast<int>(what));
    notice->visible = true;
}

void hideNotEnough(eng::Node& root) {
    if (eng::Node* notice = root.child("no_cheese")) notice->visible = false;
}

}  // namespace currency
