#pragma once
// The asset library: every symbol of the art (JSON files under assets/art),
// the sounds (WAV files under the built sound folder) and the font.
// The art format is described in docs/asset-format.md.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "symbols.hpp"

namespace eng {

// A missing or malformed asset. The message names the file, the symbol and the line.
class AssetError : public std::runtime_error {
public:
    AssetError(const std::string& file, const std::string& symbol, int line, const std::string& what);
    std::string file, symbol;
    int line;
};

using Palette = std::map<std::string, Color, std::less<>>;

// Where the program and the tests find their assets.
struct AssetDirs {
    std::vector<std::filesystem::path> art;  // hand-made art first, then the generated art
    std::filesystem::path sounds;
    std::filesystem::path fonts;
};

class AssetLibrary {
public:
    // Loads every *.json under `artDir` (recursively, sorted, palette.json
    // files first). Throws AssetError.
    void loadArt(const std::filesystem::path& artDir);
    // Loads one art file (also used by tests with small fixtures). A file is
    // loaded whole or not at all. Throws AssetError.
    void loadArtFile(const std::filesystem::path& file);
    // `fileLabel` names the text in messages; bitmaps are looked up beside it.
    void loadArtText(const std::string& jsonText, const std::string& fileLabel);
    // Loads one art file leaving out each broken symbol, whose errors are
    // returned; a file that is no valid art file at all (bad JSON, a clash of
    // names) still throws AssetError and loads nothing.
    std::vector<AssetError> loadArtFileSkippingBroken(const std::filesystem::path& file);
    // Checks what crosses files: every symbol an instance names exists, text
    // overrides go to text fields, nested start frames fit, no clip contains
    // itself. Throws the first AssetError.
    void validate() const;
    // The same checks, every problem returned.
    std::vector<AssetError> problems() const;

    // The game's loading: lenient, and each symbol is parsed the first time
    // it is asked for, so a screen's art is read when the screen first shows
    // and the title needs little. Palette files are loaded at once; every
    // other art file is read and the places of its symbols found. A file that
    // cannot be read or is no art file, or that names a symbol an earlier file
    // has, is logged and left out. A broken symbol, and an instance naming a
    // symbol no file has, are logged when the symbol is first asked for (and
    // then it is not there). The sounds and the font folder as loadAll. Returns
    // the number of problems found now.
    int loadAllOnDemand(const AssetDirs& dirs);
    // Parses every symbol still waiting (symbols(), problems() and validate() do first).
    void parseAll() const;
    size_t waitingSymbols() const { return waiting_.size(); }
    bool waiting(const std::string& name) const { return waiting_.count(name) != 0; }

    // Registers every *.wav (and *.ogg) under `soundDir` by file stem, with its
    // duration. A malformed file is logged and skipped.
    void loadSounds(const std::filesystem::path& soundDir);

    // Everything the program needs: the art folders, validation, the sounds and
    // the font folder. Strict (the tests and scenarios): the first error is
    // thrown. Lenient (the game): a broken symbol, unreadable file or bad
    // reference is logged and left out and the rest loads; the number of
    // problems is returned. A missing folder is logged, not an error.
    int loadAll(const AssetDirs& dirs, bool strict = true);

    // A symbol by name, parsed now if it was waiting; nullptr when there is none.
    const SymbolDef* symbol(const std::string& name) const;
    const SymbolDef& require(const std::string& name) const;  // throws AssetError
    // Whether a symbol of that name is there or waiting to be parsed.
    bool has(const std::string& name) const { return symbols_.count(name) != 0 || waiting_.count(name) != 0; }
    const std::map<std::string, SymbolDef>& symbols() const;

    // The shared palette (from palette.json files), for colours drawn by code.
    const Palette& palette() const { return palette_; }
    Color colour(std::string_view name, Color fallback = {}) const;

    const std::map<std::string, std::filesystem::path>& soundFiles() const { return soundFiles_; }
    const std::map<std::string, double>& soundDurationsMs() const { return soundDurations_; }

    std::filesystem::path fontDir = "/usr/share/fonts/opentype/comic-neue";  // where the OpenType faces are looked up

    // An instance placed by a clip, kept for the checks across files.
    struct Reference {
        std::string clip, instance, symbol, file;
        int line = 0;             // 0: found from `pointer` when a message needs it
        bool setsText = false;
        int startFrame = 1;
        std::string pointer;      // the instance's JSON pointer in its file
    };

private:
    void loadText(const std::string& jsonText, const std::string& fileLabel);
    // Lines for messages: a file's lines are recorded only when a message
    // needs one (reading the file again, or the text given to loadArtText).
    int lineIn(const std::string& file, const std::string& pointer) const;
    int symbolLine(const SymbolDef& def) const;
    void merge(std::map<std::string, SymbolDef>&& parsed, std::vector<Reference>&& refs,
               const Palette& sharedAdded);
    // An art file kept as text for its symbols still waiting, with its palette.
    struct ArtText {
        std::string label, text;
        Palette palette;
    };
    struct Waiting {
        std::shared_ptr<const ArtText> file;
        size_t begin = 0, end = 0;  // the symbol's JSON in the text
    };
    // Indexes one file for loading on demand; a problem is logged and counted.
    void indexFile(const std::filesystem::path& file, int& problems);
    // Loads one file, leaving out what is broken; each problem is logged and counted.
    void loadArtFileLeniently(const std::filesystem::path& file, int& problems);
    const SymbolDef* parseWaiting(std::string name) const;  // a copy: the name may be a key of waiting_
    mutable std::map<std::string, SymbolDef> symbols_;
    mutable std::map<std::string, Waiting> waiting_;
    mutable std::map<std::string, std::shared_ptr<const ArtText>> onDemandTexts_;  // by label, for the lines of messages
    mutable std::vector<Reference> refs_;
    Palette palette_;
    std::map<std::string, std::filesystem::path> soundFiles_;
    std::map<std::string, double> soundDurations_;
    std::map<std::string, std::string> texts_;  // art given as text, by label
    mutable std::map<std::string, std::map<std::string, int>> lineCache_;
};

// The folders the shipped assets come from: the hand-made ones (art/,
// config.json, feed/, levels/) and the generated ones (art-gen/, sounds/,
// feed pictures). Looked for in this order: $BRINDLEMOOR_ASSETS (one folder
// holding both); ../share/brindlemoor beside the executable (an installed
// game); the source and build trees the program was built from.
struct AssetRoots {
    std::filesystem::path source, generated;
    std::string origin;  // "environment", "installed" or "build tree", for the log
};
AssetRoots assetRoots();
// The installed folder for an executable at `exe`, or empty when there is none.
std::filesystem::path installedAssetDir(const std::filesystem::path& exe);

// The hand-made assets' folder (assetRoots().source).
std::filesystem::path defaultAssetDir();
// The art folders (source art/, then generated art-gen/), the sound folder
// and the font folder, under assetRoots().
AssetDirs defaultAssetDirs();

// Parsers of the art format, exposed for tools and tests; they throw
// std::invalid_argument with a short reason.
// An SVG path (M L H V Q T C S Z, absolute and relative) as path operations.
std::vector<PathOp> parseSvgPath(std::string_view d);
// "#rgb[a]", "#rrggbb[aa]", a palette name, each with an optional "@alpha";
// nullopt for "none".
std::optional<Color> parseColour(std::string_view text, const Palette& palette);

// The playing time of a WAV file from its header, in milliseconds; throws
// std::invalid_argument naming what is wrong with the header.
double wavDurationMs(const std::filesystem::path& file);

}  // namespace eng
