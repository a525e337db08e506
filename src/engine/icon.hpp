#pragma once
// The game's icon, drawn from its own art: the window icon and the icons the
// install ships are rasterised from one symbol drawn in a 512 x 512 box.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace eng {

class Runtime;

inline constexpr const char* kIconSymbol = "AppIcon";
inline constexpr int kIconArtSize = 512;

// The icon at `size` x `size` pixels, premultiplied ARGB32 (empty when the
// library has no icon symbol; the log says so).
std::vector<uint32_t> renderIcon(Runtime& rt, int size);
// Writes the icon at `size` as a PNG; false (logged) when it cannot.
bool writeIconPng(Runtime& rt, int size, const std::filesystem::path& file);

}  // namespace eng
