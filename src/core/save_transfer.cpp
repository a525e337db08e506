/*
 * Makes dated copies of the save store and carries a save out to a JSON file and back in. Export
 * and import both work through the one process-wide Data record, which they reset and fill, so
 * whatever it held in memory is lost, even when an import is refused after its key checks. An
 * import first checks the entire file, then backs up the present save, and only then writes.
 * Expected failures come back as false or an empty optional, with the reason in the message or the
 * log.
 */
#include "core/save_transfer.hpp"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/data.hpp"
#include "core/fields.hpp"
#include "engine/log.hpp"
#include "engine/store.hpp"

namespace save_transfer {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// An exported save is 38 small values; anything far larger is not one.
constexpr std::uintmax_t kMaxImportBytes = 4u * 1024 * 1024;

fs::path storeFile(const fs::path& dataDir) { return dataDir / (std::string(Data::kStoreName) + ".db"); }
fs::path backupDir(const fs::path& dataDir) { return dataDir / "backups"; }

// The local date or time of `seconds` in a strftime format.
std::string localStamp(int64_t seconds, const char* format) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    // The formats used here need at most ten characters and the closing zero. A longer format
    // needs a larger buffer, since strftime leaves the text undefined when it does not fit.
    char text[32];
    std::strftime(text, sizeof text, format, &tm);
    return text;
}
std::string localDate(int64_t seconds) { return localStamp(seconds, "%Y-%m-%d"); }
std::string localTime(int64_t seconds) { return localStamp(seconds, "%H%M%S"); }

// Backups are named by date (and time), so their names sort oldest first.
std::vector<fs::path> backups(const fs::path& dataDir) {
    std::vector<fs::path> found;
    std::error_code ec;
    const std::string prefix = std::string(Data::kStoreName) + "-";
    // The error code form does not throw: a backup folder that does not exist yet simply gives an
    // empty list.
    for (fs::directory_iterator it(backupDir(dataDir), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) == 0 && it->path().extension() == ".db") found.push_back(it->path());
    }
    // Directory order is unspecified, and dropOldBackups() relies on the oldest being first.
    // Within one day the copies made before an import sort ahead of the daily one, because "-"
    // comes before ".".
    std::sort(found.begin(), found.end());
    return found;
}

void dropOldBackups(const fs::path& dataDir) {
    std::vector<fs::path> all = backups(dataDir);
    std::error_code ec;
    // Written as a sum because the sizes are unsigned: subtracting would wrap around when there
    // are fewer files than are kept. If kBackupsKept were 5 and eight files were found, i = 0, 1
    // and 2 would be removed. A file that cannot be removed is passed over.
    for (size_t i = 0; i + kBackupsKept < all.size(); ++i) fs::remove(all[i], ec);
}

std::optional<fs::path> backupAs(const fs::path& dataDir, const std::string& stem) {
    std::error_code ec;
    fs::create_directories(backupDir(dataDir), ec);
    const fs::path target = backupDir(dataDir) / (std::string(Data::kStoreName) + "-" + stem + ".db");
    std::string error;
    if (!eng::copyStoreFile(storeFile(dataDir), target, error)) {
        eng::log::warn("backup: " + error);
        return std::nullopt;
    }
    // Old copies are dropped only once the new one exists, so a failed backup never costs an
    // earlier one.
    dropOldBackups(dataDir);
    return target;
}

// The record as the game loads it from the store in `dataDir`; false when
// the store holds no save.
bool loadRecord(const fs::path& dataDir) {
    eng::Store store(dataDir, Data::kStoreName);
    // The reset comes before the test, so the record holds the defaults, not old values, when
    // there is no save. The key "money" is the mark that a save exists.
    Data::resetToDefaults();
    if (!store.has("money")) return false;
    Data::loadSave(store.data(), store.unreadableKeys());
    return true;
}

}  // namespace

// The first call on a local day makes the copy and later ones leave it alone, so it holds the save
// as it was at that first call. An empty result can mean no store, a copy already made, or a
// failed one.
std::optional<fs::path> dailyBackup(const fs::path& dataDir, int64_t nowSeconds) {
    std::error_code ec;
    if (!fs::exists(storeFile(dataDir), ec)) return std::nullopt;
    const std::string today = localDate(nowSeconds);
    // This name must stay the same as the one backupAs() builds, or the day's copy would not be
    // recognised and would be made again.
    const fs::path todays = backupDir(dataDir) / (std::string(Data::kStoreName) + "-" + today + ".db");
    if (fs::exists(todays, ec)) return std::nullopt;
    auto made = backupAs(dataDir, today);
    if (made) eng::log::info("backup: the save is kept as " + made->string());
    return made;
}

bool exportSave(const fs::path& dataDir, const fs::path& file, std::string& message) {
    if (!loadRecord(dataDir)) {
        message = "there is no save in " + dataDir.string();
        return false;
    }
    Json out = Json::object();
    for (const std::string& key : Data::savedKeys()) {
        std::string error;
        if (auto value = fields::get(key, error)) out[key] = std::move(*value);
    }
    // The text goes to a side file that is then renamed, so an existing export is not left half
    // overwritten if writing fails.
    const fs::path partial = file.string() + ".partial";
    {
        // The inner block closes the stream, which writes out its buffer, before the rename.
        std::ofstream f(partial, std::ios::binary | std::ios::trunc);
        f << out.dump(2) << "\n";
        if (!f) {
            message = "cannot write " + file.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(partial, file, ec);
    if (ec) {
        fs::remove(partial, ec);
        message = "cannot write " + file.string();
        return false;
    }
    message = "the save of " + dataDir.string() + " is in " + file.string();
    return true;
}

// Pass an empty message: when there was no earlier save, the final text is appended to it.
bool importSave(const fs::path& dataDir, const fs::path& file, int64_t nowSeconds, std::string& message) {
    std::vector<std::string> problems;
    // Problems are collected and reported together, so one attempt shows everything wrong with the
    // keys and values. "Nothing was changed" speaks of the stored save, not of the record in
    // memory.
    auto refuse = [&] {
        message = file.string() + " is not a save the game can take; nothing was changed:";
        for (const std::string& p : problems) message += "\n  " + p;
        return false;
    };
    std::error_code ec;
    // The size is asked of the file system first, so an oversized file is turned down before it is
    // read into memory.
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) {
        problems.push_back("it cannot be read (" + ec.message() + ")");
        return refuse();
    }
    if (size > kMaxImportBytes) {
        problems.push_back("it is " + std::to_string(size) + " bytes long, far more than a save");
        return refuse();
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string body = text.str();
    // The object itself is one level above the deepest saved value.
    if (eng::Store::nestedDeeperThan(body, eng::Store::kMaxDepth + 1)) {
        problems.push_back("its values are nested deeper than any save's");
        return refuse();
    }
    // With exceptions off, bad JSON gives a discarded value instead of a throw. Valid JSON of
    // another shape, such as [1], is caught by the object test.
    Json doc = Json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        problems.push_back("it is not a JSON object of saved values");
        return refuse();
    }

    // Every key exactly once, each through the field table's checks, then
    // every value within its field's range: as strict as loading, but
    // refusing instead of repairing.
    const std::vector<std::string>& keys = Data::savedKeys();
    const std::set<std::string> known(keys.begin(), keys.end());
    for (const auto& [key, value] : doc.items())
        if (!known.count(key)) problems.push_back(eng::log::quoted(key) + " is not a saved value");
    // Starting from defaults means a missing or refused key leaves a default behind, not a value
    // of the save that was loaded before.
    Data::resetToDefaults();
    std::string missing;
    for (const std::string& key : keys) {
        auto it = doc.find(key);
        if (it == doc.end()) {
            missing += (missing.empty() ? "" : ", ") + key;
            continue;
        }
        std::string error;
        if (!fields::set(key, *it, error)) problems.push_back(error);
    }
    if (!missing.empty()) problems.push_back("saved values are missing: " + missing);
    for (const std::string& p : Data::outOfRange(false)) problems.push_back(p);
    // The last point of refusal on content: the store is opened only after this.
    if (!problems.empty()) return refuse();

    eng::Store store(dataDir, Data::kStoreName);
    if (store.has("money")) {
        // The time in the name keeps this copy apart from the daily one and from other imports
        // that day.
        auto kept = backupAs(dataDir, localDate(nowSeconds) + "-before-import-" + localTime(nowSeconds));
        if (!kept) {
            message = "the save in " + dataDir.string() + " could not be backed up; nothing was changed";
            return false;
        }
        message = "the save that was there is kept as " + kept->string() + "\n";
    }
    // No key can be missing from the document here, since that was refused above, so doc[key] does
    // not add an empty value.
    for (const std::string& key : keys) store.set(key, doc[key]);
    if (!store.commit()) {
        // Appended, so the line telling where the earlier save is kept still reaches the user when
        // the write fails.
        message += "the save could not be written to " + dataDir.string();
        return false;
    }
    message += file.string() + " is now the save of " + dataDir.string();
    return true;
}

}  // namespace save_transfer
