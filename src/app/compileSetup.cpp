#include "app/compileSetup.h"

#include "app/options.h"
#include "platform/settingsStore.h"

compileSettings compileSettingsFrom(const options& o) {
    compileSettings s;
    s.flags = o.compileFlags;
    s.visLevel = o.visLevel;
    s.threads = o.compileThreads;
    s.qbspParams = o.qbspParams;
    s.lightParams = o.lightParams;
    s.visParams = o.visParams;
    s.quakeParams = o.quakeParams;
    s.quakeDirectory = o.quakeDirectory;
    s.quakeExecutable = o.quakeExecutable;
    return s;
}

void readToolPrograms(const settingsStore& store, compileSettings& settings) {
    const settingsKey* key = store.root().openSubkey(SETTINGS_KEY);
    if (!key)
        return;
    const auto read = [&](std::string_view name, std::string& field) {
        // A path may be long; the recent-files buffer is the longest the options use.
        if (auto text = key->readString(name, PREVIOUS_BUFFER); text && !text->empty())
            field = std::move(*text);
    };
    read(QBSP_PROGRAM_VALUE, settings.qbspProgram);
    read(LIGHT_PROGRAM_VALUE, settings.lightProgram);
    read(VIS_PROGRAM_VALUE, settings.visProgram);
}
