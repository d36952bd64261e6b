#pragma once
// Reading and writing the save record as JSON files under the persistent data folder.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Files.h"
#include "game/core/Save.h"

namespace vorlin::JSONUtils {

// Writes the record to a plain file name under the data folder, atomically.
bool SaveJson(const VorlinGameSave& save, const std::string& fileName);
std::string ToJson(const VorlinGameSave& save);

// Saves a record again and again as SaveJson does, through a text buffer and a file kept from one
// save to the next: a save during play allocates nothing once the buffer has the record's size
// (unless the write fails and logs). Every call writes the file.
class SaveWriter {
public:
    bool Save(const VorlinGameSave& save, const std::string& fileName);

private:
    std::string text_;
    AtomicFile file_;
};

// Repaired: read, but some members were unusable and took their defaults (listed in problems).
enum class LoadResult { Loaded, Repaired, Missing, Damaged };
// Reads a record from a file under the data folder; null when missing or damaged.
std::unique_ptr<VorlinGameSave> LoadJson(const std::string& fileName, LoadResult* result = nullptr,
                                         std::string* error = nullptr,
                                         std::vector<std::string>* problems = nullptr);
// Reads a record from text; on failure logs "Failed parsing json : " with the reason and returns null.
std::unique_ptr<VorlinGameSave> FromJson(std::string_view json, std::vector<std::string>* problems = nullptr);

}  // namespace vorlin::JSONUtils
