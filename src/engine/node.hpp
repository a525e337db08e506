#pragma once
// The scene tree: nodes, text fields and clips with timelines.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing.hpp"
#include "geometry.hpp"
#include "signal.hpp"
#include "symbols.hpp"

namespace eng {

class Node;
class Clip;
class TextField;
class Runtime;
class Behaviour;

struct PointerEvent {
    Node* target = nullptr;         // topmost node under the pointer that takes input
    Node* currentTarget = nullptr;  // node whose handler runs now (bubbling: target, then ancestors)
    Point stage;                    // pointer position in stage coordinates
    int touchId = 0;                // 0 for the mouse, else the touch point's identifier
    bool stopped = false;
    void stopPropagation() { stopped = true; }
};

// A named signal raised by a clip's frame action (or by code); it bubbles from
// the raising node up through its ancestors.
struct SignalEvent {
    std::string name;
    Node* target = nullptr;
    Node* currentTarget = nullptr;
    bool stopped = false;
    void stopPropagation() { stopped = true; }
};

enum class BlendMode { Normal, Layer, Erase };

class Node : public std::enable_shared_from_this<Node> {
public:
    explicit Node(std::string name = {});
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    std::string name;
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
    bool visible = true;
    bool mouseEnabled = true;   // may be the target of pointer events
    bool mouseChildren = true;  // its descendants may be
    // A panel that tells its entries by the child hit (one handler for all):
    // the names of the children the keyboard's focus ring stops on in its
    // place ("zone_*" for every name starting "zone_").
    std::vector<std::string> focusParts;
    BlendMode blend = BlendMode::Normal;
    std::shared_ptr<const Drawing> drawing;   // art drawn beneath the children
    std::unique_ptr<Graphics> graphics;       // run-time drawing, above `drawing`, beneath children
    std::string symbolName;                   // symbol it was made from ("" if made by code)
    // A box in this node's space that code placing a subtree which stays
    // still inside it may declare (a level's holder of tiles): the renderer
    // tests that box alone and, when it is off the screen, walks nothing
    // below. Empty: the subtree is walked and measured every frame.
    Rect cullBounds;

    Graphics& vector();                       // creates `graphics` on first use

    // Hierarchy
    Node* parent() const { return parent_; }
    const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
    size_t numChildren() const { return children_.size(); }
    Node* childAt(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    Node* addChild(std::shared_ptr<Node> child);               // moves it from any former parent
    Node* addChildAt(std::shared_ptr<Node> child, size_t index);
    std::shared_ptr<Node> removeChild(Node* child);            // nullptr if not a child
    void removeFromParent();
    size_t childIndex(const Node* child) const;                // npos if absent
    void setChildIndex(Node* child, size_t index);
    static constexpr size_t npos = static_cast<size_t>(-1);

    // Lookups. `child` is a direct child by name; `find` follows a path of names
    // separated by '/', where a "**" segment matches any number of levels (none
    // included), searching depth first in display order.
    Node* child(std::string_view childName) const;
    Node* find(std::string_view path) const;
    // Like find, but a miss throws std::runtime_error naming this node (its
    // symbol) and the path: for screens checking their art when they bind.
    Node& require(std::string_view path) const;
    template <class T> T* findAs(std::string_view path) const { return dynamic_cast<T*>(find(path)); }
    Clip* clip(std::string_view path) const;          // find + cast, nullptr on a miss
    TextField* text(std::string_view path) const;
    Clip& requireClip(std::string_view path) const;
    TextField& requireText(std::string_view path) const;

    Node* root();                     // topmost ancestor (the Stage when on stage)
    bool onStage() const;             // attached under the runtime's stage
    Runtime* runtime() const;         // through the stage; nullptr when detached
    std::string pathName() const;     // "a/b/c" from the topmost ancestor, for messages

    // Geometry. The stage space is the topmost ancestor's parent space.
    Matrix localMatrix() const { return Matrix::compose(x, y, scaleX, scaleY, rotation); }
    Matrix globalMatrix() const;                    // local -> stage
    Point localToGlobal(Point p) const { return globalMatrix().apply(p); }
    Point globalToLocal(Point p) const { return globalMatrix().inverted().apply(p); }
    virtual Rect ownBounds() const;                 // what this node draws itself, local space
    Rect bounds(const Node* space = nullptr) const; // this subtree in `space` (nullptr: stage)
    double width() const { return bounds(parent_).w; }
    double height() const { return bounds(parent_).h; }
    bool hitTestPoint(Point stagePoint) const;      // bounding box contains the point
    bool hitTestObject(const Node& other) const;    // stage bounding boxes overlap
    bool effectivelyVisible() const;                // it and every ancestor visible

    // Pointer events on this node (bubbling from the target up).
    Signal<PointerEvent&> onPress, onRelease, onClick, onMove;
    // Named signals (bubbling).
    Signal<SignalEvent&> onSignal;
    void raise(const std::string& signalName);      // dispatches a SignalEvent from this node

    // The screen object bound to this node, if any.
    Behaviour* behaviour() const { return behaviour_.get(); }
    template <class T> T* behaviourAs() const { return dynamic_cast<T*>(behaviour_.get()); }
    void attachBehaviour(std::unique_ptr<Behaviour> b);
    // Closes the behaviour's scope at once and hands it to the runtime to be
    // deleted at the next safe point. Called when the node leaves the timeline.
    void retireBehaviour();

    // Drawn above this whole tree when it is the rendered root (the stage's
    // focus ring and key hints); null for none.
    virtual const Node* overlay() const { return nullptr; }

    virtual Clip* asClip() { return nullptr; }
    virtual TextField* asText() { return nullptr; }

    // Internal: set by the Stage on its own node.
    void setRuntimeForStage(Runtime* rt) { stageRuntime_ = rt; }
    // Internal: the node and its whole subtree left the timeline. Every
    // behaviour in it is retired into `rt`; behaviours attached later are
    // retired at once.
    void retireSubtree(Runtime& rt);
    bool leftTimeline() const { return retired_; }

protected:
    // Called each time the node is added to a parent.
    virtual void onAdded() {}
    std::unique_ptr<Behaviour> takeBehaviour();

private:
    Node* parent_ = nullptr;
    std::vector<std::shared_ptr<Node>> children_;
    std::unique_ptr<Behaviour> behaviour_;
    Runtime* stageRuntime_ = nullptr;  // only the stage node has it
    bool retired_ = false;             // left the timeline: no behaviour may run for it
};

class TextField : public Node {
public:
    explicit TextField(std::string name = {}) : Node(std::move(name)) {}
    std::string text;
    TextFormat format;
    Rect ownBounds() const override { return {0, 0, format.width, format.height}; }
    TextField* asText() override { return this; }
};

// A clip: a node with a timeline of frames (numbered from 1), labels, frame
// actions and children that exist on some frames only.
class Clip : public Node {
public:
    Clip(Runtime& rt, std::shared_ptr<const ClipDef> def, std::string name = {});
    // A clip of the library: takes the symbol's name and linkage and is built
    // on `startFrame` (clamped) instead of frame 1.
    Clip(Runtime& rt, const SymbolDef& symbol, std::string name = {}, int startFrame = 1);
    ~Clip() override;

    // The screen class bound to this clip when it is first added to a parent ("" for none).
    const std::string& linkage() const { return linkage_; }
    void setLinkage(std::string linkage) { linkage_ = std::move(linkage); }
    Runtime& clipRuntime() const { return rt_; }

    int currentFrame() const { return frame_; }
    int totalFrames() const { return def_->totalFrames; }
    // The label of the current frame, or of the nearest labelled frame before it ("" if none).
    std::string currentLabel() const;
    // The label placed exactly on the current frame ("" if none).
    std::string currentFrameLabel() const;
    int frameOfLabel(std::string_view label) const;   // 0 if the clip has no such label
    bool hasLabel(std::string_view label) const { return frameOfLabel(label) != 0; }
    bool isPlaying() const { return playing_; }

    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    // Frames below 1 show the first, past the end the last. An unknown label is
    // logged and ignored.
    void gotoAndStop(int frame);
    void gotoAndPlay(int frame);
    void gotoAndStop(std::string_view label);
    void gotoAndPlay(std::string_view label);
    void nextFrame() { gotoAndStop(frame_ + 1); }
    void prevFrame() { gotoAndStop(frame_ - 1); }

    // Called once per frame step by the runtime while playing: moves to the next
    // frame, wrapping to 1 after the last.
    void advance();

    // Raised after a new frame was entered (children built, frame actions run).
    Signal<int> onFrameEntered;

    const ClipDef& def() const { return *def_; }
    Clip* asClip() override { return this; }

protected:
    void onAdded() override;

private:
    void build(int startFrame);
    void enterFrame(int frame);        // builds the frame's children and runs its actions
    void removeItself();               // the "remove" frame action
    void syncChildren();
    void applyInstanceSettings(Node& n, const InstanceDef& inst, const InstanceDef* before);
    void requestGoto(int frame, bool play);
    void bindOnce();                   // creates the behaviour of the linkage, once
    std::string describe() const;      // for messages: symbol and node path
    Runtime& rt_;
    std::shared_ptr<const ClipDef> def_;
    std::string linkage_;
    int frame_ = 0;
    bool playing_ = true;
    int entering_ = 0;                 // re-entrancy depth of enterFrame
    bool bound_ = false;               // the linkage's behaviour was created (or tried)
    bool deferBind_ = false;           // the parent binds it once the whole frame is built
    struct Goto {
        int frame;
        bool play;
    };
    std::optional<Goto> pending_;      // a goto asked for while a frame was being entered
    std::vector<std::pair<int, std::string>> labelOrder_;  // labels sorted by frame
    struct Placed {
        size_t layer;
        std::string id;
        std::string symbol;
        size_t key;                    // index of the keyframe it was last placed by
        const InstanceDef* inst;       // that key's instance (the clip's definition outlives it)
        std::weak_ptr<Node> node;      // empty when making it failed
    };
    std::vector<Placed> placed_;
};

}  // namespace eng
