#pragma once
// Reading and writing the save record as JSON files under the persistent data folder.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/Save.h"

namespace vorlin::JSONUtils {

// Writes the record to a plain file name under the data folder, atomically.
bool SaveJson(const VorlinGameSave& save, const std::string& fileName);
std::string ToJson(const VorlinGameSave& save);

// Repaired: read, but some members were unusable and took their defaults (listed in problems).
enum class LoadResult { Loaded, Repaired, Missing, Damaged };
// Reads a record from a file under the data folder; null when missing or damaged.
std::unique_ptr<VorlinGameSave> LoadJson(const std::string& fileName, LoadResult* result = nullptr,
                                         std::string* error = nullptr,
                                         std::vector<std::string>* problems = nullptr);
// Reads a record from text; on failure logs "Failed parsing json : " with the reason and returns null.
std::unique_ptr<VorlinGameSave> FromJson(std::string_view json, std::vector<std::string>* problems = nullptr);

}  // namespace vorlin::JSONUtils
