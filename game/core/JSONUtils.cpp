/*
 * Turns save records into JSON text and back and keeps them as files in the data folder. Both ways
 * of saving, and the loader, accept only plain file names. LoadJson reads the file, lets FromJson
 * parse it and derives its result from the problems noted on the way.
 */
#include "game/core/JSONUtils.h"

#include "engine/core/Log.h"
#include "engine/io/Files.h"

namespace vorlin::JSONUtils {

bool SaveJson(const VorlinGameSave& save, const std::string& fileName) {
    auto path = DataFolder::ResolveOwned(fileName);
    if (!path) {
        Log::Warning("Refusing to write \"{}\": not a plain file name", fileName);
        return false;
    }
    return WriteFileAtomically(*path, ToJson(save));
}

namespace {
// Whether path is folder + "/" + fileName, compared in place.
bool IsPathOf(std::string_view path, std::string_view folder, std::string_view fileName) {
    // The size test comes first, which keeps path[folder.size()] in range: "/data" and "a.json"
    // need 5 + 1 + 6 = 12 characters.
    return path.size() == folder.size() + 1 + fileName.size() && path.substr(0, folder.size()) == folder &&
           path[folder.size()] == '/' && path.substr(folder.size() + 1) == fileName;
}
}  // namespace

bool SaveWriter::Save(const VorlinGameSave& save, const std::string& fileName) {
    if (!DataFolder::IsPlainFileName(fileName)) {
        Log::Warning("Refusing to write \"{}\": not a plain file name", fileName);
        return false;
    }
    const std::string& folder = DataFolder::Path();
    // The joined path is built only when the folder or the name has changed, so repeated saves
    // skip that allocation.
    if (!IsPathOf(file_.Path(), folder, fileName)) file_.SetPath(folder + "/" + fileName);
    SaveToJson(save, text_);
    return file_.Write(text_);
}

std::string ToJson(const VorlinGameSave& save) {
    return SaveToJson(save);
}

std::unique_ptr<VorlinGameSave> FromJson(std::string_view json, std::vector<std::string>* problems) {
    auto save = std::make_unique<VorlinGameSave>();
    std::string error;
    if (!SaveFromJson(json, *save, error, problems)) {
        Log::Warning("Failed parsing json : {}", error);
        return nullptr;
    }
    return save;
}

std::unique_ptr<VorlinGameSave> LoadJson(const std::string& fileName, LoadResult* result, std::string* error,
                                         std::vector<std::string>* problems) {
    auto set = [&](LoadResult r) {
        if (result) *result = r;
    };
    auto path = DataFolder::ResolveOwned(fileName);
    // A missing file leaves error untouched; only result tells the caller why null came back.
    if (!path || !FileExists(*path)) {
        set(LoadResult::Missing);
        return nullptr;
    }
    auto text = ReadFile(*path);
    if (!text) {
        set(LoadResult::Damaged);
        if (error) *error = "cannot read " + *path;
        return nullptr;
    }
    // Collected even when the caller passes no list, because an empty list is what separates
    // Loaded from Repaired.
    std::vector<std::string> noted;
    auto save = FromJson(*text, &noted);
    set(!save ? LoadResult::Damaged : noted.empty() ? LoadResult::Loaded : LoadResult::Repaired);
    if (problems) *problems = std::move(noted);
    if (!save && error) *error = "not a valid save record";
    return save;
}

}  // namespace vorlin::JSONUtils
