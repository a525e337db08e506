// The real art folders load and validate; the demo library has what the
// engine's tests rely on; sounds are found with their durations.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "engine/log.hpp"

namespace fs = std::filesystem;
using namespace eng;

namespace {

// Loads the default art folders and checks the demo symbols in them, then loads sounds made byte
// by byte. The art tests call loadAll in strict mode with the sound folders emptied. They find
// instances with findInstance, which returns the first one of a given name in layer and key order,
// or null; the pointer is good only as long as the library lives. The sound tests write small WAV
// and Ogg files to a temporary folder and compare the lengths that loadSounds reports.
const InstanceDef* findInstance(const ClipDef& clip, const std::string& name) {
    for (const LayerDef& layer : clip.layers)
        for (const KeyframeDef& key : layer.keys)
            for (const InstanceDef& inst : key.instances)
                if (inst.name == name) return &inst;
    return nullptr;
}

}  // namespace

// Loads everything the game loads, strictly: a broken art file fails CI here.
TEST(AssetsLibrary, RealArtLoadsAndValidates) {
    AssetLibrary lib;
    AssetDirs dirs = defaultAssetDirs();
    dirs.sounds.clear();
    ASSERT_NO_THROW(lib.loadAll(dirs, true));
    EXPECT_TRUE(lib.palette().count("outline"));
    EXPECT_EQ(lib.fontDir, dirs.fonts);
}

TEST(AssetsLibrary, DemoLibrary) {
    AssetLibrary lib;
    AssetDirs dirs = defaultAssetDirs();
    dirs.sounds.clear();
    lib.loadAll(dirs, true);

    const ClipDef& demo = *lib.require("demo").clip;
    for (const char* name : {"sky", "sun", "hill", "fence", "horse", "ball", "button", "blinker", "tile", "title"})
        EXPECT_TRUE(findInstance(demo, name)) << name;
    const InstanceDef* title = findInstance(demo, "title");
    ASSERT_TRUE(title);
    const SymbolDef& titleSym = lib.require(title->symbol);
    EXPECT_EQ(titleSym.kind, SymbolKind::Text);
    EXPECT_EQ(titleSym.text, "Brindlemoor");
    Rect sky = lib.require("demo_sky").drawing->bounds;
    EXPECT_LE(sky.x, 0);
    EXPECT_GE(sky.right(), 1280);
    EXPECT_GE(sky.bottom(), 800);

    const ClipDef& ball = *lib.require("demo_ball").clip;
    EXPECT_EQ(ball.labels.at("bounce"), 1);
    EXPECT_EQ(ball.labels.at("rest"), 15);
    const auto& landing = ball.actions.at(14);
    ASSERT_EQ(landing.size(), 2u);
    // Order matters on frame 14: "landed" is signalled before the jump.
    EXPECT_EQ(landing[0].kind, FrameAction::Kind::Signal);
    EXPECT_EQ(landing[0].label, "landed");
    EXPECT_EQ(landing[1].kind, FrameAction::Kind::GotoAndPlay);
    EXPECT_EQ(ball.actions.at(15).at(0).kind, FrameAction::Kind::Stop);
    EXPECT_TRUE(ball.layers.at(1).keys.at(0).tween);

    const ClipDef& button = *lib.require("demo_button").clip;
    EXPECT_EQ(button.totalFrames, 3);
    EXPECT_FALSE(button.autoplay);

    // The star exists on frames 2 and 3 only.
    const ClipDef& blink = *lib.require("demo_blink").clip;
    const auto& starKeys = blink.layers.at(1).keys;
    ASSERT_EQ(starKeys.size(), 1u);
    // A key on frame 2 lasting 2 frames covers 2 and 3; being the layer's only key, it leaves
    // frame 1 empty.
    EXPECT_EQ(starKeys[0].frame, 2);
    EXPECT_EQ(starKeys[0].duration, 2);
    EXPECT_EQ(starKeys[0].instances.at(0).name, "star");

    // The generated bitmap: transparent corners, an opaque middle.
    const Image& tile = *lib.require("demo_tile").drawing->image;
    ASSERT_EQ(tile.width, 64);
    ASSERT_EQ(tile.height, 64);
    // The shift leaves the top byte of the pixel, its alpha. The middle is row 32, column 32 of a
    // 64-wide image, so index 32 * 64 + 32 = 2080.
    EXPECT_EQ(tile.pixels[0] >> 24, 0u);
    EXPECT_EQ(tile.pixels[32 * 64 + 32] >> 24, 255u);
}

namespace {

// Writes the low byte first whatever the host's byte order, as RIFF and Ogg expect: 8000 is 0x1f40
// and becomes 40 1f 00 00.
void put32(std::string& s, uint32_t v) { for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff); }
void put16(std::string& s, uint16_t v) { s += static_cast<char>(v & 0xff); s += static_cast<char>(v >> 8); }

// A PCM WAV: `extra` is a chunk placed between "fmt " and "data".
std::string wav(uint32_t rate, uint16_t channels, uint32_t dataBytes, const std::string& extra = {}, uint32_t declared = 0) {
    std::string fmt;
    put16(fmt, 1);
    put16(fmt, channels);
    put32(fmt, rate);
    // Bytes per second at 2 bytes per sample, the figure behind the expected durations: 22050 Hz
    // in stereo gives 88200.
    put32(fmt, rate * channels * 2);
    put16(fmt, static_cast<uint16_t>(channels * 2));
    put16(fmt, 16);
    std::string body = "WAVEfmt ";
    put32(body, 16);
    body += fmt + extra + "data";
    put32(body, declared ? declared : dataBytes);
    body += std::string(dataBytes, '\0');
    std::string out = "RIFF";
    put32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

}  // namespace

TEST(AssetsSounds, WavDurationsAndMalformedFiles) {
    fs::path dir = fs::temp_directory_path() / ("bm_assets_snd_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "voices");
    auto write = [&](const std::string& rel, const std::string& bytes) { std::ofstream(dir / rel, std::ios::binary) << bytes; };
    std::string odd = "LIST";
    put32(odd, 3);
    // The pad byte is not counted in the declared size of 3. A reader that skips just 3 bytes
    // would land on it and miss "data".
    odd += std::string("abc") + '\0';  // odd-sized chunk with its pad byte
    write("eat.wav", wav(8000, 1, 8000));                        // 500 ms
    write("voices/page_1.wav", wav(22050, 2, 88200, odd));       // 1000 ms, after a chunk to skip
    // 3200 bytes at 32000 bytes per second are 100 ms; going by the declared size would give more
    // than a day.
    write("stream.wav", wav(16000, 1, 3200, {}, 0xffffffffu));   // size left unset: 100 ms present
    write("junk.wav", "not a wave file at all");
    std::string noData = wav(8000, 1, 0);
    // With no samples the last 8 bytes are the "data" name and its size, so cutting them leaves
    // "fmt " as the only chunk.
    write("nodata.wav", noData.substr(0, noData.size() - 8));
    write("readme.txt", "ignored");

    std::vector<std::string> errors;
    auto old = log::setSink([&](log::Level level, std::string_view m) {
        if (level == log::Level::Error) errors.emplace_back(m);
    });
    AssetLibrary lib;
    lib.loadSounds(dir);
    log::setSink(old);

    // Both malformed files are logged and left out, and readme.txt is passed over silently. Keys
    // drop folder and extension: voices/page_1.wav becomes "page_1".
    EXPECT_EQ(lib.soundFiles().size(), 3u);
    EXPECT_DOUBLE_EQ(lib.soundDurationsMs().at("eat"), 500);
    EXPECT_DOUBLE_EQ(lib.soundDurationsMs().at("page_1"), 1000);
    EXPECT_DOUBLE_EQ(lib.soundDurationsMs().at("stream"), 100);
    EXPECT_EQ(lib.soundFiles().at("page_1"), dir / "voices/page_1.wav");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("junk.wav: malformed WAV header: not a RIFF WAVE file"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("nodata.wav: malformed WAV header: no \"data\" chunk"), std::string::npos) << errors[1];
    fs::remove_all(dir);
}

TEST(AssetsSounds, OggDurationFromTheLastPage) {
    fs::path dir = fs::temp_directory_path() / ("bm_assets_ogg_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // First page: the Vorbis identification header (44100 Hz); last page: granule 88200.
    auto page = [](uint64_t granule, const std::string& packet) {
        std::string p = "OggS";
        p += '\0';
        p += '\0';
        for (int i = 0; i < 8; ++i) p += static_cast<char>((granule >> (8 * i)) & 0xff);
        p += std::string(12, '\0');  // serial, sequence, checksum
        p += '\1';
        // One segment holds the packet, so its length has to stay below 255 to end within this
        // single size byte.
        p += static_cast<char>(packet.size());
        return p + packet;
    };
    std::string id = "\x01vorbis";
    put32(id, 0);
    id += '\2';
    put32(id, 44100);
    id += std::string(16, '\0');
    // Granules count samples, so the last page gives 88200 / 44100 = 2 s. Stopping at the middle
    // page would give 4410 / 44100, or 100 ms.
    std::ofstream(dir / "music.ogg", std::ios::binary) << page(0, id) << page(4410, std::string(40, 'x'))
                                                        << page(88200, std::string(40, 'y'));
    std::ofstream(dir / "broken.ogg", std::ios::binary) << "OggS but nothing else";
    AssetLibrary lib;
    lib.loadSounds(dir);
    EXPECT_DOUBLE_EQ(lib.soundDurationsMs().at("music"), 2000);
    // at() throws on a missing key, so this also checks that the broken file stays in the map,
    // unlike a malformed WAV.
    EXPECT_EQ(lib.soundDurationsMs().at("broken"), 0);  // listed, length unknown
    fs::remove_all(dir);
}
