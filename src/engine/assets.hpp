#pragma once
// The asset library: every symbol of the art (JSON files under assets/art),
// the sounds (WAV files under the built sound folder) and the font.
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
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

class AssetLibrary {
public:
    // Loads every *.json under `artDir` (recursively). Throws AssetError.
    void loadArt(const std::filesystem::path& artDir);
    // Loads one art file (also used by tests with small fixtures). Throws AssetError.
    void loadArtFile(const std::filesystem::path& file);
    void loadArtText(const std::string& jsonText, const std::string& fileLabel);
    // Checks that every symbol an instance names exists. Throws AssetError.
    void validate() const;

    // Registers every *.wav (and *.ogg) under `soundDir` by file stem, with its duration.
    void loadSounds(const std::filesystem::path& soundDir);

    const SymbolDef* symbol(const std::string& name) const;
    const SymbolDef& require(const std::string& name) const;  // throws AssetError
    bool has(const std::string& name) const { return symbols_.count(name) != 0; }
    const std::map<std::string, SymbolDef>& symbols() const { return symbols_; }

    const std::map<std::string, std::filesystem::path>& soundFiles() const { return soundFiles_; }
    const std::map<std::string, double>& soundDurationsMs() const { return soundDurations_; }

    std::filesystem::path fontDir;  // where the OpenType faces are looked up

private:
    std::map<std::string, SymbolDef> symbols_;
    std::map<std::string, std::filesystem::path> soundFiles_;
    std::map<std::string, double> soundDurations_;
};

// Where the installed assets are: $BRINDLEMOOR_ASSETS, or the build's asset folder.
std::filesystem::path defaultAssetDir();

}  // namespace eng
