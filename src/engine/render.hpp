#pragma once
// Rendering of the scene tree with cairo into an ARGB32 frame of the logical
// screen (1426 x 800, showing stage x -73 to 1353), shared by the window and
// the headless screenshots. Shapes and texts are rasterised once per scale
// into cached surfaces.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "geometry.hpp"

namespace eng {

class Node;

// Every quality antialiases; they differ in cost. Low: 4 x 4 sampled
// antialiasing, bilinear sampling of rasters. Medium: full antialiasing,
// filtered sampling. High: best antialiasing, filtered sampling.
enum class RenderQuality { Low = 1, Medium = 2, High = 3 };

constexpr int kScreenWidth = 1426;
constexpr int kScreenHeight = 800;
constexpr double kScreenLeft = -73;   // stage x at the left edge of the screen

// An RGB raster (what rasterising a node gives): one 0xRRGGBB per pixel, row by row.
struct Raster {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// Texts are laid out inside their field's box (2 units of inner margin),
// aligned as the format says and centred vertically; multiline fields wrap
// words to the box's width, every field breaks lines at '\n'. An outline
// reaches `outlineWidth` beyond the glyphs.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void setQuality(RenderQuality q);
    RenderQuality quality() const { return quality_; }
    // Folder holding ComicNeue-Regular.otf and ComicNeue-Bold.otf (Debian's
    // fonts-comic-neue by default). Missing files fall back to a sans-serif face.
    void setFontDir(const std::filesystem::path& dir);

    // Draws `root` (stage space) into the frame buffer, again only where the
    // picture changed since the last frame. Returns false, leaving the frame
    // as it is, when nothing drawn has changed (pictures are immutable; code
    // that changes an image's pixels in place bumps its `version`).
    bool renderFrame(const Node& root, uint32_t background = 0xff000000);
    // The boxes of the screen (pixels, disjoint) the last drawn frame drew
    // again; the rest of it shows what it showed before.
    const std::vector<Rect>& redrawnBoxes() const;
    // Every frame drawn whole, not only where it changed (to check the
    // partial frames against).
    void setWholeFrames(bool whole);
    // The frame: premultiplied ARGB32, kScreenWidth x kScreenHeight, stride 4 * width.
    const uint32_t* framePixels() const;
    bool writePng(const std::filesystem::path& file) const;  // the last frame

    // Renders `node` alone with `node`'s own origin at the raster's (0, 0)
    // (its own transform, alpha, visibility and blend mode ignored, its
    // children's kept) over a white background.
    Raster rasterize(const Node& node, int width, int height);
    // Same, over a transparent background, into a premultiplied ARGB32 buffer,
    // with `m` in place of the node's own transform.
    std::vector<uint32_t> rasterizeArgb(const Node& node, int width, int height, const Matrix& m);

    // Cached rasters of drawings, texts and turning clips: how many, how many
    // bytes, and the byte budget (least recently used entries go first, never
    // those the last frame showed; 32 MiB by default).
    size_t cacheSize() const;
    size_t cacheBytes() const;
    void setCacheLimit(size_t bytes);
    void clearCache();
    // Threads beside the game thread that rasterise the pictures a frame
    // shows without a raster yet (a screen's first frame), each into a
    // surface of its own; 0 makes them all on the game thread. By default
    // one fewer than the cores the process may run on, at most 3.
    void setWorkers(int threads);
    // The longest a frame spends making the rasters it lacks (a screen's
    // first frame): past it no raster is begun, the frame leaves the last
    // one showing and returns false, and the next frames go on, at most 3
    // in a row. 0 (the default, for screenshots): no limit.
    void setFrameBudget(double ms);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    RenderQuality quality_ = RenderQuality::High;
};

}  // namespace eng
