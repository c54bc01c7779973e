#pragma once
// The settings store kept in a REGEDIT4 text file, the notation of a Windows registry export:
//
//   REGEDIT4
//
//   [HKEY_LOCAL_MACHINE\Software\cindral\0.9]
//   "Undo Levels"=dword:0000001e
//   "Default WAD"="quake.wad"
//
// A user can read and mend it in any text editor, and a mapper can carry it to another machine.
// The file is replaced atomically, so a crash while saving leaves the previous settings.

#include "platform/atomicFile.h"
#include "platform/settingsStore.h"

#include <string>
#include <string_view>
#include <vector>

// $XDG_CONFIG_HOME/cindral/registry.reg, with ~/.config when that variable is unset, empty or not
// an absolute path.
std::string defaultSettingsPath();

struct regReadReport {
    bool header = false; // the text began with "REGEDIT4" (or the version 5 header)
    std::size_t problemCount = 0;
    std::vector<std::string> problems; // "line N: what" for the first few lines not understood
};

// Reads .reg text into `root`: each section names its key by the full path from the top. Values
// of the types the editor does not use are kept as they stand; lines that cannot be understood
// are skipped and reported.
regReadReport readRegText(std::string_view text, settingsKey& root);
// The whole tree as .reg text: every key that holds values or has no subkeys gets its section.
std::string writeRegText(const settingsKey& root);
// One value in the file's notation: "Undo Levels"=dword:0000000a, "Default WAD"="quake.wad".
std::string regValueLine(const settingsValue& value);
// The section of `key` and of every key below it; `path` is `key`'s full path.
std::string regSectionsText(const settingsKey& key, const std::string& path);

class regFileSettingsStore : public settingsStore {
  public:
    // Reads the file at once; a missing file is an empty store (the first run).
    explicit regFileSettingsStore(std::string path, fileLayer& layer = posixFileLayer());

    // Writes the whole tree over the file. When the file could not be read it is never
    // replaced: the user's settings in it would be lost. When it held lines that could not be
    // understood, a copy of it is kept first as "<file>.bak".
    bool commit() override;
    std::string error() const override { return failure; }

    const std::string& path() const { return fileName; }
    bool existed() const { return found; }
    const regReadReport& readReport() const { return report; }

  private:
    std::string fileName;
    fileLayer& layer;
    bool found = false;
    bool unreadable = false;
    bool backupPending = false;
    std::string original;
    regReadReport report;
    std::string failure;
};
