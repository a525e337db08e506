// The art format: SVG paths, colours, and every symbol kind with its defaults.
#include <gtest/gtest.h>

#include <cairo.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets.hpp"

namespace fs = std::filesystem;
using namespace eng;

namespace {

// Writes the ops as compact text with absolute coordinates, so an expected path can be one literal
// and a mismatch prints readably. Numbers go through the stream's default format of six
// significant digits, which hides tiny rounding noise: 2E-1 compares as 0.2.
std::string describe(const std::vector<PathOp>& ops) {
    std::ostringstream s;
    for (const PathOp& op : ops) {
        // The write position is 0 until the first op is written, so the space goes between ops and
        // not in front.
        if (s.tellp() > 0) s << ' ';
        auto pt = [&](const Point& p) { s << p.x << ',' << p.y; };
        switch (op.kind) {
            case PathOp::Kind::Move: s << 'M'; pt(op.p[0]); break;
            case PathOp::Kind::Line: s << 'L'; pt(op.p[0]); break;
            case PathOp::Kind::Quad: s << 'Q'; pt(op.p[0]); s << ' '; pt(op.p[1]); break;
            case PathOp::Kind::Cubic: s << 'C'; pt(op.p[0]); s << ' '; pt(op.p[1]); s << ' '; pt(op.p[2]); break;
            case PathOp::Kind::Close: s << 'Z'; break;
        }
    }
    return s.str();
}

}  // namespace

// Relative input is expected back as absolute points. For T and S the missing control point is the
// previous one mirrored through the current point: after Q10,10 20,0 the T gets 2*20-10, 2*0-10 =
// 30,-10, and after a cubic ending 10,10 10,0 the S gets 10,-10.
TEST(AssetsSvgPath, ParsesTheSubset) {
    struct Case { const char* d; const char* ops; };
    const Case cases[] = {
        {"M0 0 L10 0 Z", "M0,0 L10,0 Z"},
        {"m10 10 l5 5 h5 v-5 z", "M10,10 L15,15 L20,15 L20,10 Z"},
        {"M0 0 H7 V8", "M0,0 L7,0 L7,8"},
        {"M0 0 10 0 10 10", "M0,0 L10,0 L10,10"},          // pairs after M are line-tos
        {"m1 1 2 2", "M1,1 L3,3"},                         // ... relative after m
        {"M.5.5-1-1", "M0.5,0.5 L-1,-1"},                  // numbers packed without spaces
        {"M1e1,2E-1", "M10,0.2"},
        {"M0 0 Q10 10 20 0 T40 0", "M0,0 Q10,10 20,0 Q30,-10 40,0"},  // T mirrors the last control
        {"M5 5 T15 5", "M5,5 Q5,5 15,5"},                             // ... or uses the current point
        {"M0 0 C0 10 10 10 10 0 S20 -10 20 0", "M0,0 C0,10 10,10 10,0 C10,-10 20,-10 20,0"},
        {"M10 10 c0 10 10 10 10 0 q5 -5 10 0", "M10,10 C10,20 20,20 20,10 Q25,5 30,10"},
        {"M10 10 l10 0 z m5 5", "M10,10 L20,10 Z M15,15"},  // z returns to the sub-path's start
        {"M0 0 L10 0 Z L0 10", "M0,0 L10,0 Z M0,0 L0,10"},  // drawing after z starts from there
    };
    for (const Case& c : cases) EXPECT_EQ(describe(parseSvgPath(c.d)), c.ops) << c.d;
}

TEST(AssetsSvgPath, RejectsBadPaths) {
    // In order: an empty path, drawing before any move, an unknown letter, half a coordinate pair,
    // a command without its numbers, a number after Z, which takes none, a minus sign with no
    // digits, and an arc, which lies outside the subset.
    const char* bad[] = {"", "L0 0", "M0 0 X1 1", "M0", "M0 0 L", "M0 0 Z 5", "M0 0 L1 -", "M0 0 A1 1 0 0 1 5 5"};
    for (const char* d : bad) EXPECT_THROW(parseSvgPath(d), std::invalid_argument) << '"' << d << '"';
}

TEST(AssetsColour, ParsesHexNamesAndAlpha) {
    Palette pal{{"hay", Color{240, 201, 94, 255}}, {"shadow", Color{0, 0, 0, 64}}};
    struct Case { const char* text; Color want; };
    // Short hex doubles its digits, so #1234 is 11 22 33 with alpha 44. The part after @ scales
    // alpha and rounds: 255 * 0.5 = 127.5 becomes 128, while 64 * 0.5 is exactly 32.
    const Case cases[] = {
        {"#fff", {255, 255, 255, 255}},
        {"#1234", {0x11, 0x22, 0x33, 0x44}},
        {"#4a2f27", {0x4a, 0x2f, 0x27, 255}},
        {"#4A2F2780", {0x4a, 0x2f, 0x27, 0x80}},
        {"hay", {240, 201, 94, 255}},
        {"hay@0.5", {240, 201, 94, 128}},
        {"shadow@0.5", {0, 0, 0, 32}},  // multiplies the colour's own alpha
        {"#ffffff@0", {255, 255, 255, 0}},
    };
    for (const Case& c : cases) {
        auto got = parseColour(c.text, pal);
        ASSERT_TRUE(got.has_value()) << c.text;
        EXPECT_EQ(*got, c.want) << c.text;
    }
    // "none" is valid input that means no paint, so it comes back as an empty optional, while the
    // malformed texts below throw.
    EXPECT_FALSE(parseColour("none", pal).has_value());
    // Covers wrong digit counts (2 and 7), digits that are not hex, a name the palette lacks, an
    // alpha above 1, a missing or non-numeric alpha, and empty text.
    for (const char* bad : {"#12", "#ggg", "#1234567", "grass", "hay@2", "hay@", "hay@x", ""})
        EXPECT_THROW(parseColour(bad, pal), std::invalid_argument) << bad;
}

class AssetsKinds : public ::testing::Test {
protected:
    // The shared palette is loaded first because kinds.json has a palette name built on a shared
    // one. GoogleTest makes a new fixture object for every test, so no test sees another's
    // library.
    void SetUp() override {
        lib.loadArtFile(fs::path(BM_ASSET_SRC) / "art" / "palette.json");
        lib.loadArtFile(fs::path(BM_FIXTURES) / "art" / "kinds.json");
    }
    AssetLibrary lib;
};

TEST_F(AssetsKinds, ShapePathsTakeTheShapesDefaults) {
    const SymbolDef& box = lib.require("box");
    EXPECT_EQ(box.kind, SymbolKind::Shape);
    ASSERT_TRUE(box.drawing);
    const auto& paths = box.drawing->paths;
    // Asserted rather than expected, since the indexing below would read past the end of a shorter
    // list.
    ASSERT_EQ(paths.size(), 3u);
    // Looked up rather than written out, so retuning the shared outline colour does not break this
    // test.
    const Color outline = lib.palette().at("outline");

    // Rounded rect: 4 sides and 4 corner curves, closed; the shape's stroke and width.
    EXPECT_EQ(paths[0].ops.front().kind, PathOp::Kind::Move);
    EXPECT_EQ(paths[0].ops.back().kind, PathOp::Kind::Close);
    EXPECT_EQ(std::count_if(paths[0].ops.begin(), paths[0].ops.end(), [](auto& o) { return o.kind == PathOp::Kind::Cubic; }), 4);
    EXPECT_EQ(paths[0].fill.kind, Paint::Kind::Solid);
    EXPECT_EQ(paths[0].fill.color, (Color{255, 0, 0, 255}));  // the file's own palette
    EXPECT_EQ(paths[0].stroke.color, outline);
    EXPECT_EQ(paths[0].strokeWidth, 5);

    // Radial gradient, a local palette name built on a shared one, outline dropped.
    const Paint& g = paths[1].fill;
    EXPECT_EQ(g.kind, Paint::Kind::Radial);
    EXPECT_EQ(g.from, (Point{50, 25}));
    EXPECT_EQ(g.r1, 10);
    ASSERT_EQ(g.stops.size(), 2u);
    EXPECT_EQ(g.stops[1].color, (Color{240, 201, 94, 128}));
    EXPECT_FALSE(paths[1].stroke.visible());
    // Dropping the outline also clears the width; the shape's default of 5 must not leak into this
    // path.
    EXPECT_EQ(paths[1].strokeWidth, 0);

    EXPECT_TRUE(paths[2].evenOdd);
    EXPECT_FALSE(paths[2].roundCaps);
    EXPECT_FALSE(paths[2].fill.visible());

    // Bounds cover the geometry (strokes may widen them).
    Rect b = box.drawing->bounds;
    EXPECT_LE(b.x, 0);
    EXPECT_LE(b.y, 0);
    EXPECT_GE(b.right(), 100);
    EXPECT_GE(b.bottom(), 60);
    // An upper limit as well, so that bounds far larger than the drawing fail: 10 units past the
    // right edge at 100 leave ample room for half of a 5-wide stroke.
    EXPECT_LE(b.right(), 110);
}

TEST_F(AssetsKinds, TextFieldsHaveDefaults) {
    const SymbolDef& plain = lib.require("label");
    EXPECT_EQ(plain.kind, SymbolKind::Text);
    EXPECT_EQ(plain.text, "");
    // A freshly built format supplies the expected values, so the test follows a change of the
    // defaults.
    TextFormat defaults;
    EXPECT_EQ(plain.format.font, defaults.font);
    EXPECT_EQ(plain.format.size, defaults.size);
    EXPECT_EQ(plain.format.align, Align::Centre);
    EXPECT_FALSE(plain.format.outline.visible());

    const SymbolDef& score = lib.require("score");
    EXPECT_EQ(score.text, "0");
    EXPECT_FALSE(score.format.bold);
    EXPECT_EQ(score.format.size, 30);
    EXPECT_EQ(score.format.color, (Color{0, 0, 0, 255}));
    EXPECT_EQ(score.format.align, Align::Left);
    EXPECT_EQ(score.format.width, 120);
    EXPECT_EQ(score.format.height, 36);
    EXPECT_EQ(score.format.outline.color, (Color{255, 255, 255, 255}));
    EXPECT_EQ(score.format.outlineWidth, 3);
    EXPECT_TRUE(score.format.multiline);
}

TEST_F(AssetsKinds, ChildrenShorthandAndInstanceIds) {
    const SymbolDef& still = lib.require("still");
    ASSERT_EQ(still.kind, SymbolKind::Clip);
    const ClipDef& c = *still.clip;
    EXPECT_EQ(c.totalFrames, 1);
    EXPECT_TRUE(c.autoplay);
    ASSERT_EQ(c.layers.size(), 1u);
    ASSERT_EQ(c.layers[0].keys.size(), 1u);
    const KeyframeDef& k = c.layers[0].keys[0];
    EXPECT_EQ(k.frame, 1);
    EXPECT_EQ(k.duration, 1);
    ASSERT_EQ(k.instances.size(), 3u);
    // An unnamed instance gets its symbol's name and a count from 1 as its id; a named one uses
    // the name itself.
    EXPECT_EQ(k.instances[0].id, "box#1");
    EXPECT_EQ(k.instances[1].id, "box#2");
    EXPECT_EQ(k.instances[1].at.x, 10);
    EXPECT_EQ(k.instances[2].id, "caption");
    EXPECT_EQ(k.instances[2].name, "caption");
    EXPECT_EQ(k.instances[2].text, "Hi");
    // An empty optional tells "no text given" apart from a text that is given but empty.
    EXPECT_FALSE(k.instances[0].text.has_value());
}

TEST_F(AssetsKinds, ClipTimeline) {
    const SymbolDef& anim = lib.require("anim");
    EXPECT_EQ(anim.linkage, "AnimScreen");
    const ClipDef& c = *anim.clip;
    EXPECT_EQ(c.totalFrames, 10);  // from the last label
    EXPECT_FALSE(c.autoplay);
    EXPECT_EQ(c.labels.at("end"), 10);

    ASSERT_EQ(c.layers.size(), 2u);
    EXPECT_EQ(c.layers[0].name, "mover");
    // A layer without a name is numbered by its position, counted from 1.
    EXPECT_EQ(c.layers[1].name, "layer_2");
    const auto& keys = c.layers[0].keys;
    ASSERT_EQ(keys.size(), 3u);
    // Open durations run to the next key or the end; a key without a frame follows the last one.
    EXPECT_EQ(keys[0].frame, 1); EXPECT_EQ(keys[0].duration, 3);
    // Frame 4 is where the first key's run ends: 1 + 3. This key lasts one frame, so the next
    // starts at 5.
    EXPECT_EQ(keys[1].frame, 4); EXPECT_EQ(keys[1].duration, 1);
    // Runs to the clip's last frame, both ends included: 10 - 5 + 1 = 6.
    EXPECT_EQ(keys[2].frame, 5); EXPECT_EQ(keys[2].duration, 6);
    EXPECT_TRUE(keys[0].tween);  // "ease" implies a tween
    EXPECT_EQ(keys[0].ease, Ease::QuadOut);
    EXPECT_TRUE(keys[1].tween);
    EXPECT_EQ(keys[1].ease, Ease::Linear);
    EXPECT_FALSE(keys[2].tween);
    const auto& gap = c.layers[1].keys;
    ASSERT_EQ(gap.size(), 2u);
    EXPECT_EQ(gap[0].duration, 2);
    EXPECT_EQ(gap[1].frame, 8);
    // Again up to the clip's end: frames 8, 9 and 10.
    EXPECT_EQ(gap[1].duration, 3);

    const InstanceDef& b0 = keys[0].instances.at(0);
    EXPECT_EQ(b0.at.scaleX, 2);  // "scale", overridden per axis
    EXPECT_EQ(b0.at.scaleY, 3);
    const InstanceDef& b1 = keys[1].instances.at(0);
    EXPECT_EQ(b1.id, "b");
    EXPECT_EQ(b1.at.rotation, 45);
    EXPECT_EQ(b1.at.alpha, 0.5);
    const InstanceDef& s = keys[2].instances.at(0);
    EXPECT_FALSE(s.at.visible);
    EXPECT_FALSE(s.mouseEnabled);
    EXPECT_FALSE(s.mouseChildren);
    EXPECT_EQ(s.blend, "erase");
    EXPECT_EQ(b0.blend, "");
    EXPECT_TRUE(b0.mouseEnabled);

    // Actions by frame number and by label, one or a list.
    ASSERT_EQ(c.actions.size(), 2u);
    const auto& half = c.actions.at(5);
    ASSERT_EQ(half.size(), 1u);
    EXPECT_EQ(half[0].kind, FrameAction::Kind::Signal);
    EXPECT_EQ(half[0].label, "half");
    // Labels used as action keys are resolved to frame numbers, so "end" is found under 10. The
    // list keeps its order.
    const auto& end = c.actions.at(10);
    ASSERT_EQ(end.size(), 4u);
    EXPECT_EQ(end[0].kind, FrameAction::Kind::Stop);
    EXPECT_EQ(end[1].kind, FrameAction::Kind::GotoAndPlay);
    // A goto's target stays as written: a label is kept in label, a number in frame.
    EXPECT_EQ(end[1].label, "start");
    EXPECT_EQ(end[2].kind, FrameAction::Kind::GotoAndStop);
    EXPECT_EQ(end[2].frame, 3);
    EXPECT_EQ(end[3].kind, FrameAction::Kind::Play);
}

TEST(AssetsBitmap, DecodesPngPremultiplied) {
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("bm_assets_png_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A 2 x 1 PNG: opaque red, then white at half alpha.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 1);
    // ARGB32 pixels are native-endian 32-bit words, so they can be written whole. With a single
    // row the stride does not matter.
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    px[0] = 0xffff0000u;
    px[1] = 0x80808080u;  // premultiplied white at alpha 128
    // Cairo has to be told that the pixels were changed behind its back before it uses the surface
    // again.
    cairo_surface_mark_dirty(s);
    ASSERT_EQ(cairo_surface_write_to_png(s, (dir / "two.png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);

    AssetLibrary lib;
    // The JSON comes from memory and pics.json is not written to disk; its path gives the folder
    // in which "two.png" is found.
    lib.loadArtText(R"({"symbols": {"pic": {"file": "two.png", "x": -1, "y": -2}}})", (dir / "pics.json").string());
    const SymbolDef& pic = lib.require("pic");
    EXPECT_EQ(pic.kind, SymbolKind::Bitmap);
    ASSERT_TRUE(pic.drawing && pic.drawing->image);
    const Image& img = *pic.drawing->image;
    EXPECT_EQ(img.width, 2);
    EXPECT_EQ(img.height, 1);
    ASSERT_EQ(img.pixels.size(), 2u);
    EXPECT_EQ(img.pixels[0], 0xffff0000u);
    EXPECT_EQ(img.pixels[1] >> 24, 0x80u);
    // PNG stores colour unpremultiplied, so the value is divided by alpha on writing and
    // multiplied again on loading; the rounding may shift it by one.
    EXPECT_NEAR(static_cast<int>(img.pixels[1] & 0xff), 0x80, 1);
    EXPECT_EQ(pic.drawing->imageOrigin, (Point{-1, -2}));
    // The bounds are the image's size placed at its origin, which x and y set.
    EXPECT_EQ(pic.drawing->bounds, (Rect{-1, -2, 2, 1}));
    fs::remove_all(dir);
}
