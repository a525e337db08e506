// Every sound the game names exists in the generated sound folder: the names
// of the game's sections (SoundNames), the sound names written in the code,
// and the voice of every story page. The files are what the output expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "audio/sound_names.hpp"
#include "engine/assets.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path kSoundDir = fs::path(BM_ASSET_GEN) / "sounds";
const fs::path kSourceDir = fs::path(BM_ASSET_SRC).parent_path() / "src";

const eng::AssetLibrary& library() {
    static eng::AssetLibrary lib = [] {
        eng::AssetLibrary l;
        l.loadSounds(kSoundDir);
        return l;
    }();
    return lib;
}

bool known(const std::string& name) { return library().soundDurationsMs().count(name) != 0; }

// A literal used as the start of a name ("SwordSound" + index): some sound
// must be that prefix followed by a number.
bool knownPrefix(const std::string& prefix) {
    const std::regex numbered(std::regex_replace(prefix, std::regex(R"([.^$|()\[\]{}*+?\\])"),
                                                 R"(\$&)") + "[0-9]+");
    for (auto& [name, ms] : library().soundDurationsMs())
        if (std::regex_match(name, numbered)) return true;
    return false;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Use {
    std::string name, where;
    bool call;     // the argument of a play call
    bool prefix;   // followed by "+": the start of a name
};

// Sound names written in the code: the first argument of a play call when it
// is a literal, and any literal shaped like a sound name (...Sound, ...Music,
// ...Ambience, with an optional number).
std::vector<Use> soundNamesInCode() {
    const std::regex call(
        R"re(\b(?:play|playCustomSound|playFrogGameSound|playAtFullVolume)\s*\(\s*"([^"]+)"(\s*\+)?)re");
    const std::regex literal(R"re("([A-Z][A-Za-z]*(?:Sound|Music|Ambience)[0-9]*)"(\s*\+)?)re");
    std::vector<Use> uses;
    for (auto& e : fs::recursive_directory_iterator(kSourceDir)) {
        auto ext = e.path().extension();
        if (ext != ".cpp" && ext != ".hpp") continue;
        // The engine names no game sounds; its own tests' names are not ours.
        if (e.path().parent_path().filename() == "engine") continue;
        std::string text = readFile(e.path());
        for (const auto* re : {&call, &literal})
            for (std::sregex_iterator it(text.begin(), text.end(), *re), end; it != end; ++it)
                uses.push_back({(*it)[1].str(), e.path().filename().string(), re == &call,
                                (*it)[2].matched});
    }
    return uses;
}

}  // namespace

TEST(AudioAssets, EverySoundTheGameNamesWasGenerated) {
    ASSERT_TRUE(fs::is_directory(kSoundDir)) << kSoundDir << " is missing: build bm_assets";
    for (auto& name : SoundNames::all()) {
        EXPECT_TRUE(known(name)) << "no sound \"" << name << "\" in " << kSoundDir;
        if (known(name)) {
            EXPECT_GT(library().soundDurationsMs().at(name), 50) << name;
        }
    }
    // Families and the names the handler builds.
    EXPECT_TRUE(known(SoundNames::indexed(SoundNames::ZoneMusic, 12)));
    EXPECT_TRUE(known(SoundNames::indexed(SoundNames::ZoneAmbience, 12)));
}

TEST(AudioAssets, EverySoundNamedInTheCodeExists) {
    auto uses = soundNamesInCode();
    // The scan must see the code it guards (the effect table is in sound_names.hpp).
    EXPECT_TRUE(std::any_of(uses.begin(), uses.end(),
                            [](const Use& u) { return u.name == "WheelBarowSound"; }));
    for (auto& u : uses) {
        // A play call must name a whole sound unless it builds one; any other
        // literal may also be the prefix of a numbered family ("ZoneMusic").
        bool ok = u.call ? (u.prefix ? knownPrefix(u.name) : known(u.name))
                         : known(u.name) || knownPrefix(u.name);
        EXPECT_TRUE(ok) << u.where << " names the sound \"" << u.name
                        << "\", which the sound folder lacks";
    }
}

// The voice of every page of the stories under `stories`, among `sounds`.
int expectVoices(const fs::path& stories, const eng::AssetLibrary& sounds) {
    int pages = 0;
    for (auto& story : fs::directory_iterator(stories)) {
        if (!story.is_directory()) continue;
        for (auto& page : fs::directory_iterator(story.path())) {
            std::smatch m;
            std::string file = page.path().filename().string();
            if (!std::regex_match(file, m, std::regex(R"(page_(\d+)\.txt)"))) continue;
            auto name = SoundNames::voice(story.path().filename().string(), std::stoi(m[1]));
            EXPECT_TRUE(sounds.soundDurationsMs().count(name)) << "no voice " << name << " for " << page.path();
            ++pages;
        }
    }
    return pages;
}

TEST(AudioAssets, EveryStoryPageHasItsVoice) {
    EXPECT_GE(expectVoices(fs::path(BM_ASSET_SRC) / "stories", library()), 1);
}

TEST(AudioAssets, TheTestStorysVoicesAreMadeForTheTestsOnly) {
    eng::AssetLibrary testSounds;
    testSounds.loadSounds(fs::path(BM_TEST_ASSETS) / "sounds");
    EXPECT_EQ(expectVoices(fs::path(BM_FIXTURES) / "stories", testSounds), 3) << "the test story proves the voice pipeline";
    for (auto& [name, ms] : library().soundDurationsMs())
        EXPECT_EQ(name.rfind("Voice_test_", 0), std::string::npos) << name << " is among the game's sounds";
}

TEST(AudioAssets, GeneratedFilesAre16BitPcmWav) {
    auto le16 = [](const std::string& s, size_t at) {
        return unsigned(uint8_t(s[at])) | unsigned(uint8_t(s[at + 1])) << 8;
    };
    int files = 0;
    for (auto& [name, path] : library().soundFiles()) {
        std::string head = readFile(path).substr(0, 44);
        ASSERT_GE(head.size(), 44u) << path;
        EXPECT_EQ(head.substr(0, 4), "RIFF") << path;
        EXPECT_EQ(head.substr(8, 4), "WAVE") << path;
        EXPECT_EQ(head.substr(12, 4), "fmt ") << path;
        EXPECT_EQ(le16(head, 20), 1u) << path << ": not PCM";
        EXPECT_EQ(le16(head, 34), 16u) << path << ": not 16-bit";
        EXPECT_EQ(le16(head, 22), 1u) << path << ": not mono";
        ++files;
    }
    EXPECT_GE(files, int(SoundNames::all().size()));
}
