#pragma once
// A data manager that keeps one record in the save file SAVEFILE ("game" until a manager is created,
// then the application's identifier).
#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "framework/FileData.h"

class DataManagerBase : public MonoBehaviour {
public:
    bool loadOnStart = true;
    bool saveOnPause = true;
    bool saveOnQuit = true;

    static inline std::string SAVEFILE = "game";

    // The record in SAVEFILE, or nullptr when there is none or it is unreadable (logged).
    template <nrbf::Described T>
    static std::shared_ptr<T> Load() {
        Hook();
        return FileData::Load<T>(SAVEFILE);
    }
    // Errors go to the log and, when given, to error; false when the record was not saved.
    template <nrbf::Described T>
    static bool Save(const T& saveData, const FileData::ErrorCallback& error = {}) {
        Hook();
        return FileData::Save<T>(SAVEFILE, saveData, error);
    }
    // Deletes every preference, then the save file.
    static void Reset();

protected:
    void Awake() override;

private:
    static void Hook();
};
