/*
 * Instantiates the icon symbol, scales it to the asked size and rasterises it in memory; the PNG
 * writer builds on that and treats an empty result as failure.
 */
#include "icon.hpp"

#include <cairo.h>

#include "log.hpp"
#include "node.hpp"
#include "render.hpp"
#include "runtime.hpp"

namespace eng {

std::vector<uint32_t> renderIcon(Runtime& rt, int size) {
    if (size <= 0 || (!rt.findSymbol(kIconSymbol))) {
        log::warn(std::string("icon: no symbol \"") + kIconSymbol + "\" in the art, or a size of " +
                  std::to_string(size));
        return {};
    }
    std::shared_ptr<Node> icon = rt.instantiate(kIconSymbol);
    // Fits the art box to the image: size 64 gives a scale of 0.125.
    double s = double(size) / kIconArtSize;
    return rt.renderer().rasterizeArgb(*icon, size, size, Matrix::compose(0, 0, s, s, 0));
}

bool writeIconPng(Runtime& rt, int size, const std::filesystem::path& file) {
    std::vector<uint32_t> pixels = renderIcon(rt, size);
    if (pixels.empty()) return false;
    // The surface borrows the vector's memory without copying, so pixels must outlive it; rows are
    // packed at four bytes a pixel.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, size, size, size * 4);
    bool ok = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) log::warn("icon: cannot write " + file.string());
    return ok;
}

}  // namespace eng
