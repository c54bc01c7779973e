/*
 * Copies compile values between the options record, the dialog's form and the plain settings of a
 * run, then assembles the request for one run. A form built from the options comes back through
 * storeCompileForm, and prepareCompile reads only the options, so edits in the dialog count once
 * they are stored. The request gathers settings, paths and claim in one value that the caller
 * receives whole or not at all.
 */
#include "app/compileSetup.h"

#include "app/options.h"
#include "document/mapEntity.h"
#include "platform/settingsStore.h"
#include "platform/userPrompts.h"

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

// Touches three fields and leaves each as it was when the store has no text for it, so the
// settings passed in must already hold the fallback names.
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

compileForm compileFormFrom(const options& o) {
    return compileForm::fromSettings(o.compileFlags, o.visLevel, o.compileThreads,
                                     {o.qbspParams, o.lightParams, o.visParams, o.quakeParams});
}

bool storeCompileForm(const compileForm& form, options& o) {
    std::string error;
    // Read before the first assignment: a refused count returns while the options still hold their
    // old values.
    const std::optional<uint8_t> threads = readThreads(form, error);
    if (!threads) {
        prompts().messageBox("Cannot continue", error, promptButtons::ok, promptIcon::stop);
        return false;
    }
    o.compileFlags = form.flags;
    o.visLevel = form.visLevel;
    o.compileThreads = *threads;
    // Longer text is cut at COMPILE_PARAMS_MAX without a message; shorter or empty text passes
    // whole.
    o.qbspParams = form.qbspParams.substr(0, COMPILE_PARAMS_MAX);
    o.lightParams = form.lightParams.substr(0, COMPILE_PARAMS_MAX);
    o.visParams = form.visParams.substr(0, COMPILE_PARAMS_MAX);
    o.quakeParams = form.quakeParams.substr(0, COMPILE_PARAMS_MAX);
    return true;
}

std::optional<preparedCompile> prepareCompile(mapEntity& document, const options& o,
                                              const settingsStore& store,
                                              const mapWriteSettings& writeSettings,
                                              const std::string& backupFile) {
    preparedCompile p;
    p.request.settings = compileSettingsFrom(o);
    // Must follow the assignment above, which replaces the whole settings value, program names
    // included.
    readToolPrograms(store, p.request.settings);
    p.request.paths = compilePathsFor(document.getFileName());
    // Claimed before the export, so a second compile of the same map is refused before
    // exportForCompile runs on those paths.
    p.request.claim = compileClaim::take(p.request.paths.exportFile);
    if (!p.request.claim) {
        prompts().messageBox("Cannot continue", COMPILE_RUNNING_TEXT, promptButtons::ok,
                             promptIcon::stop);
        return std::nullopt;
    }
    const compileExportResult exported = exportForCompile(
        document, p.request.paths, p.request.settings.flags, writeSettings, backupFile);
    if (!exported.exported)
        return std::nullopt; // the claim goes with `p`
    p.backupError = exported.backupError;
    return p;
}
