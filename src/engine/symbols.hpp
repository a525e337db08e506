#pragma once
// The parsed form of the art library: symbols (shapes, bitmaps, texts, clips)
// with their timelines. The JSON format is described in docs/asset-format.md.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drawing.hpp"
#include "easing.hpp"

namespace eng {

enum class SymbolKind { Shape, Bitmap, Text, Clip };

// Transform and display state of a placed instance on one keyframe.
struct Placement {
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
    bool visible = true;
};

struct InstanceDef {
    std::string id;          // identity on its layer: the same id on consecutive keyframes is the same node
    std::string symbol;      // symbol to instantiate
    std::string name;        // node name (may be empty)
    Placement at;
    std::optional<std::string> text;  // text fields: initial text overriding the symbol's
    int startFrame = 1;      // nested clips: frame to start on
    bool mouseEnabled = true, mouseChildren = true;
    std::string blend;       // "", "layer" or "erase"
};

struct KeyframeDef {
    int frame = 1;           // first frame of the key
    int duration = 1;        // frames it spans
    bool tween = false;      // interpolate transforms towards the next key of the same layer
    Ease ease = Ease::Linear;
    std::vector<InstanceDef> instances;
};

struct LayerDef {
    std::string name;
    std::vector<KeyframeDef> keys;  // sorted by frame, non-overlapping
};

struct FrameAction {
    // Hide: the clip hides itself; HideParent: it hides the clip it sits in;
    // Remove: the clip stops and takes itself out of its parent (a burst that
    // ends itself).
    enum class Kind { Stop, Play, GotoAndStop, GotoAndPlay, Signal, Hide, HideParent, Remove };
    Kind kind = Kind::Stop;
    int frame = 0;           // goto by number (0 when by label)
    std::string label;       // goto by label, or the signal's name
};

struct ClipDef {
    int totalFrames = 1;
    std::map<std::string, int> labels;                 // label -> frame
    std::map<int, std::vector<FrameAction>> actions;   // frame -> actions run when it is entered
    std::vector<LayerDef> layers;                      // bottom first
    bool autoplay = true;                              // starts playing when created
};

struct SymbolDef {
    std::string name;
    SymbolKind kind = SymbolKind::Shape;
    std::string linkage;     // class bound to instances of this clip ("" if none)
    std::shared_ptr<const Drawing> drawing;  // Shape, Bitmap
    TextFormat format;                       // Text
    std::string text;                        // Text: initial text
    std::shared_ptr<const ClipDef> clip;     // Clip
    std::string file;        // where it was defined, for messages
    int line = 0;
};

}  // namespace eng
