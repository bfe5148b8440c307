/*
 * Points the shared save file name at this application and wipes stored state on request.
 */
#include "framework/DataManagerBase.h"

#include "engine/storage/Prefs.h"

void DataManagerBase::Hook() {
    // A static initializer runs once, so repeated calls add one handler.
    static bool hooked = [] {
        Engine::AddResetHandler("DataManagerBase", [] { SAVEFILE = "game"; });
        return true;
    }();
    (void)hooked;
}

void DataManagerBase::Awake() {
    Hook();
    SAVEFILE = Application::identifier();
}

void DataManagerBase::Reset() {
    Hook();
    Prefs::DeleteAll();
    Prefs::Save();
    FileData::Delete(SAVEFILE);
}
