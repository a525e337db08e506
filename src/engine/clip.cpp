// Clips: timelines of frames with labels, frame actions, children that live
// on some frames only and keyframed transforms.
#include <algorithm>
#include <stdexcept>

#include "behaviour.hpp"
#include "easing.hpp"
#include "log.hpp"
#include "node.hpp"
#include "runtime.hpp"

namespace eng {

namespace {

// A broken or missing timeline still makes a valid clip of one empty frame.
const std::shared_ptr<const ClipDef>& emptyClipDef() {
    static const std::shared_ptr<const ClipDef> def = std::make_shared<const ClipDef>();
    return def;
}

// Frames one key spans; a key written without a duration lasts until the
// next key of its layer or the end of the clip.
int keySpan(const LayerDef& layer, size_t k, int totalFrames) {
    const KeyframeDef& key = layer.keys[k];
    if (key.duration > 0) return key.duration;
    int end = k + 1 < layer.keys.size() ? layer.keys[k + 1].frame : totalFrames + 1;
    return std::max(1, end - key.frame);
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

BlendMode blendOf(const std::string& name) {
    return name == "layer" ? BlendMode::Layer : name == "erase" ? BlendMode::Erase : BlendMode::Normal;
}

constexpr int kMaxChainedGotos = 1000;

}  // namespace

Clip::Clip(Runtime& rt, std::shared_ptr<const ClipDef> def, std::string name_)
    : Node(std::move(name_)), rt_(rt), def_(def ? std::move(def) : emptyClipDef()) {
    build(1);
}

Clip::Clip(Runtime& rt, const SymbolDef& symbol, std::string name_, int startFrame)
    : Node(std::move(name_)), rt_(rt), def_(symbol.clip ? symbol.clip : emptyClipDef()), linkage_(symbol.linkage) {
    symbolName = symbol.name;
    build(startFrame);
}

Clip::~Clip() {
    // Deleting a behaviour may happen inside one of its own handlers (its
    // clip dropped by code): close it now, delete it at the next safe point.
    if (behaviour()) {
        auto b = takeBehaviour();
        b->scope.close();
        rt_.retire(std::move(b));
    }
}

void Clip::build(int startFrame) {
    for (const auto& [label, f] : def_->labels) labelOrder_.emplace_back(f, label);
    std::stable_sort(labelOrder_.begin(), labelOrder_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    playing_ = def_->autoplay;
    enterFrame(std::clamp(startFrame, 1, std::max(1, def_->totalFrames)));
}

std::string Clip::describe() const {
    std::string s = "clip \"" + pathName() + "\"";
    if (!symbolName.empty()) s += " (symbol \"" + symbolName + "\")";
    return s;
}

// ---------------------------------------------------------------- labels

std::string Clip::currentLabel() const {
    std::string out;
    for (const auto& [f, label] : labelOrder_) {
        if (f > frame_) break;
        out = label;
    }
    return out;
}

std::string Clip::currentFrameLabel() const {
    for (const auto& [f, label] : labelOrder_)
        if (f == frame_) return label;
    return {};
}

int Clip::frameOfLabel(std::string_view label) const {
    auto it = def_->labels.find(std::string(label));
    return it == def_->labels.end() ? 0 : it->second;
}

// ---------------------------------------------------------------- moving

void Clip::gotoAndStop(int frame) { requestGoto(std::clamp(frame, 1, std::max(1, totalFrames())), false); }
void Clip::gotoAndPlay(int frame) { requestGoto(std::clamp(frame, 1, std::max(1, totalFrames())), true); }

void Clip::gotoAndStop(std::string_view label) {
    if (int f = frameOfLabel(label)) requestGoto(f, false);
    else log::warn(describe() + ": no frame labelled \"" + std::string(label) + "\"; staying on frame " + std::to_string(frame_));
}

void Clip::gotoAndPlay(std::string_view label) {
    if (int f = frameOfLabel(label)) requestGoto(f, true);
    else log::warn(describe() + ": no frame labelled \"" + std::string(label) + "\"; staying on frame " + std::to_string(frame_));
}

void Clip::advance() {
    if (totalFrames() <= 1) return;
    int next = frame_ >= totalFrames() ? 1 : frame_ + 1;
    if (entering_ > 0) pending_ = Goto{next, playing_};
    else enterFrame(next);
}

void Clip::requestGoto(int frame, bool play) {
    // Inside an entry (a frame action or an onFrameEntered handler) the goto
    // waits until the entry is complete; the latest one wins.
    if (entering_ > 0) {
        pending_ = Goto{frame, play};
        return;
    }
    playing_ = play;
    if (frame != frame_) enterFrame(frame);
}

void Clip::enterFrame(int frame) {
    auto self = weak_from_this().lock();  // a handler may drop this clip meanwhile
    int chained = 0;
    for (;;) {
        ++entering_;
        frame_ = frame;
        syncChildren();
        auto it = def_->actions.find(frame);
        if (it != def_->actions.end()) {
            for (const FrameAction& a : it->second) {
                if (a.kind == FrameAction::Kind::Remove) {
                    removeItself();
                    break;
                }
                switch (a.kind) {
                    case FrameAction::Kind::Stop: playing_ = false; break;
                    case FrameAction::Kind::Play: playing_ = true; break;
                    case FrameAction::Kind::GotoAndStop:
                        if (a.frame > 0) gotoAndStop(a.frame);
                        else gotoAndStop(std::string_view(a.label));
                        break;
                    case FrameAction::Kind::GotoAndPlay:
                        if (a.frame > 0) gotoAndPlay(a.frame);
                        else gotoAndPlay(std::string_view(a.label));
                        break;
                    case FrameAction::Kind::Signal: raise(a.label); break;
                    case FrameAction::Kind::Hide: visible = false; break;
                    case FrameAction::Kind::HideParent:
                        if (parent()) parent()->visible = false;
                        break;
                    case FrameAction::Kind::Remove: break;
                }
            }
        }
        onFrameEntered.emit(frame);
        --entering_;
        if (entering_ > 0 || !pending_) return;
        Goto g = *pending_;
        pending_.reset();
        playing_ = g.play;
        if (g.frame == frame_) return;
        if (++chained > kMaxChainedGotos) {
            log::error(describe() + ": frame actions keep jumping between frames; stopped on frame " +
                       std::to_string(frame_));
            playing_ = false;
            return;
        }
        frame = g.frame;
    }
}

void Clip::removeItself() {
    playing_ = false;
    pending_.reset();
    if (!parent()) return;
    // Off the timeline like any node a frame drops: its screens retire and
    // the node is freed at the next safe point.
    retireSubtree(rt_);
    rt_.keepUntilCollect(parent()->removeChild(this));
}

// ---------------------------------------------------------------- children

// The settings of an instance other than its placement: its name, input
// flags, blend and a text field's text. A new node (`before` null) takes them
// all; a reused node takes those that differ from the key it leaves, a text
// no longer given going back to its symbol's.
void Clip::applyInstanceSettings(Node& n, const InstanceDef& inst, const InstanceDef* before) {
    auto differs = [before](auto member, const InstanceDef& now) { return !before || before->*member != now.*member; };
    if (before && differs(&InstanceDef::name, inst)) n.name = inst.name;
    if (differs(&InstanceDef::mouseEnabled, inst)) n.mouseEnabled = inst.mouseEnabled;
    if (differs(&InstanceDef::mouseChildren, inst)) n.mouseChildren = inst.mouseChildren;
    if (differs(&InstanceDef::blend, inst)) n.blend = blendOf(inst.blend);
    TextField* t = n.asText();
    if (!t || !differs(&InstanceDef::text, inst)) return;
    if (inst.text) {
        t->text = *inst.text;
    } else if (const SymbolDef* symbol = rt_.findSymbol(inst.symbol)) {
        t->text = symbol->text;
    }
}

void Clip::syncChildren() {
    const int total = std::max(1, def_->totalFrames);
    struct Want {
        size_t layer, key;
        const KeyframeDef* kd;
        const KeyframeDef* next;  // the layer's next key (tween target), or null
        const InstanceDef* inst;
        int span;
        std::shared_ptr<Node> node;
        bool isNew = false;
        bool keyChanged = true;
        const InstanceDef* before = nullptr;  // a reused node's instance on the key it leaves
    };
    std::vector<Want> wants;
    for (size_t li = 0; li < def_->layers.size(); ++li) {
        const LayerDef& layer = def_->layers[li];
        for (size_t k = 0; k < layer.keys.size(); ++k) {
            const KeyframeDef& kd = layer.keys[k];
            if (kd.frame > frame_) break;
            int span = keySpan(layer, k, total);
            if (frame_ >= kd.frame + span) continue;
            const KeyframeDef* next = k + 1 < layer.keys.size() ? &layer.keys[k + 1] : nullptr;
            for (const InstanceDef& inst : kd.instances) wants.push_back({li, k, &kd, next, &inst, span, nullptr, false, true, nullptr});
            break;
        }
    }

    // Match what the frame wants with what the previous frame placed.
    std::vector<char> used(placed_.size(), 0);
    std::vector<Placed> nextPlaced;
    nextPlaced.reserve(wants.size());
    for (Want& w : wants) {
        size_t j = 0;
        for (; j < placed_.size(); ++j)
            if (!used[j] && placed_[j].layer == w.layer && placed_[j].id == w.inst->id &&
                placed_[j].symbol == w.inst->symbol)
                break;
        if (j < placed_.size()) {
            used[j] = 1;
            auto node = placed_[j].node.lock();
            bool sameKey = placed_[j].key == w.key;
            if (node && node->parent() == this) {
                w.node = std::move(node);
                w.keyChanged = !sameKey;
                if (!sameKey) w.before = placed_[j].inst;
                nextPlaced.push_back({w.layer, w.inst->id, w.inst->symbol, w.key, w.inst, w.node});
                continue;
            }
            if (sameKey) {
                // Removed by code, or could not be made: not brought back while the same key shows.
                nextPlaced.push_back(placed_[j]);
                continue;
            }
        }
        w.isNew = true;
        try {
            w.node = rt_.instantiate(w.inst->symbol, w.inst->name, w.inst->startFrame);
        } catch (const std::exception& e) {
            log::error(describe() + ", frame " + std::to_string(frame_) + ": instance \"" + w.inst->id +
                       "\" left out: " + e.what());
        }
        if (w.node) {
            applyInstanceSettings(*w.node, *w.inst, nullptr);
            if (Clip* c = w.node->asClip()) c->deferBind_ = true;
        }
        nextPlaced.push_back({w.layer, w.inst->id, w.inst->symbol, w.key, w.inst, w.node});
    }

    // A reused node whose key changed follows the new key in every setting the
    // two keys give differently; what they agree on keeps what code set.
    for (Want& w : wants)
        if (w.node && w.before) applyInstanceSettings(*w.node, *w.inst, w.before);

    // What is no longer covered leaves: its behaviours end at once, the node
    // itself is freed at the next safe point.
    for (size_t j = 0; j < placed_.size(); ++j) {
        if (used[j]) continue;
        auto node = placed_[j].node.lock();
        if (!node || node->parent() != this) continue;
        node->retireSubtree(rt_);
        rt_.keepUntilCollect(removeChild(node.get()));
    }
    placed_ = std::move(nextPlaced);

    // Transforms: new nodes and nodes whose key changed take the placement;
    // inside a tweened key they move towards the next key's placement.
    for (Want& w : wants) {
        if (!w.node) continue;
        bool tweening = w.kd->tween && w.next;
        if (!w.isNew && !w.keyChanged && !tweening) continue;
        Placement p = w.inst->at;
        if (tweening) {
            const InstanceDef* to = nullptr;
            for (const InstanceDef& cand : w.next->instances)
                if (cand.id == w.inst->id) { to = &cand; break; }
            if (to) {
                double t = applyEase(w.kd->ease, static_cast<double>(frame_ - w.kd->frame) / w.span);
                p.x = lerp(p.x, to->at.x, t);
                p.y = lerp(p.y, to->at.y, t);
                p.scaleX = lerp(p.scaleX, to->at.scaleX, t);
                p.scaleY = lerp(p.scaleY, to->at.scaleY, t);
                p.rotation = lerp(p.rotation, to->at.rotation, t);
                p.alpha = lerp(p.alpha, to->at.alpha, t);
            }
        }
        Node& n = *w.node;
        n.x = p.x;
        n.y = p.y;
        n.scaleX = p.scaleX;
        n.scaleY = p.scaleY;
        n.rotation = p.rotation;
        n.alpha = p.alpha;
        if (w.isNew || w.keyChanged) n.visible = p.visible;
    }

    // New nodes go in layer order, next to the timeline nodes that stay;
    // children added by code keep their places.
    std::optional<size_t> cursor;
    for (size_t i = 0; i < wants.size(); ++i) {
        Want& w = wants[i];
        if (!w.node) continue;
        if (!w.isNew) {
            cursor = childIndex(w.node.get()) + 1;
            continue;
        }
        size_t at = numChildren();
        if (cursor) {
            at = *cursor;
        } else {
            for (size_t j = i + 1; j < wants.size(); ++j)
                if (wants[j].node && !wants[j].isNew) {
                    at = childIndex(wants[j].node.get());
                    break;
                }
        }
        addChildAt(w.node, at);
        cursor = at + 1;
    }

    // Behaviours of the new clips, once the whole frame exists, in display order.
    for (Want& w : wants) {
        if (!w.isNew || !w.node) continue;
        Clip* c = w.node->asClip();
        if (!c) continue;
        c->deferBind_ = false;
        if (c->parent() == this) c->bindOnce();
    }
}

// ---------------------------------------------------------------- behaviour

void Clip::onAdded() {
    if (deferBind_ || bound_) return;
    bindOnce();
}

void Clip::bindOnce() {
    if (bound_) return;
    bound_ = true;
    if (linkage_.empty() || leftTimeline()) return;
    rt_.bindBehaviour(*this, linkage_);
}

}  // namespace eng
