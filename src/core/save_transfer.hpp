#pragma once
// Saves a player can carry and restore: a daily backup of the save store,
// and the save written out as readable JSON and read back in.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace save_transfer {

// How many daily backups are kept in <data dir>/backups/.
inline constexpr int kBackupsKept = 7;

// The first start of a day (local time of `nowSeconds`) copies the save
// store into <dataDir>/backups/BrindlemoorAlpha2-YYYY-MM-DD.db and drops all
// but the newest kBackupsKept backups. Nothing happens without a save, or
// when today's backup exists. Returns the backup made, if any (failures are
// logged; the game plays on).
std::optional<std::filesystem::path> dailyBackup(const std::filesystem::path& dataDir, int64_t nowSeconds);

// Writes the save of `dataDir` to `file` as one JSON object of the 38 saved
// keys, read the way the game reads it (a damaged value comes out repaired).
// False with `message` saying why (no save there, the file cannot be written).
bool exportSave(const std::filesystem::path& dataDir, const std::filesystem::path& file, std::string& message);

// Reads a save written by exportSave into `dataDir`, after backing up the
// save there. The file must hold exactly the 38 saved keys, each of its
// field's type and shape and within its range: anything else refuses the
// whole file, names every problem in `message`, and changes nothing.
bool importSave(const std::filesystem::path& dataDir, const std::filesystem::path& file, int64_t nowSeconds,
                std::string& message);

}  // namespace save_transfer
