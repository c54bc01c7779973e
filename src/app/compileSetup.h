#pragma once
// What a compile takes from the editor's settings. The compile code works with plain values
// (compileSettings), so it does not depend on the options record.

#include "compile/compileForm.h"
#include "compile/compileOptions.h"
#include "compile/compileRunner.h"
#include "document/mapWriter.h"

#include <optional>
#include <string>

class mapEntity;
class options;
class settingsStore;

// The compile values of the options record; the tool programs keep their default names.
compileSettings compileSettingsFrom(const options& o);
// The tool programs the store names (an empty or missing value keeps the default name).
void readToolPrograms(const settingsStore& store, compileSettings& settings);

// The compile options dialog's form of the options' values.
compileForm compileFormFrom(const options& o);
// The dialog's OK: the form goes into the options. False, after the message (caption "Cannot
// continue"), when the thread count cannot be read; the options are then unchanged.
bool storeCompileForm(const compileForm& form, options& o);

// A compile ready to run, and what the overview may tell beside its list.
struct preparedCompile {
    compileRequest request;
    std::string backupError; // why "autoback.xmp" was not written (the compile goes on)
};

// What the Compile command does between the dialog and the overview: the export paths of the
// document claimed (a map already being compiled is refused with COMPILE_RUNNING_TEXT), the map
// exported with its backup, the settings taken from the options with the tool programs of the
// store. None when no compile may start; the user has been told why.
std::optional<preparedCompile> prepareCompile(mapEntity& document, const options& o,
                                              const settingsStore& store,
                                              const mapWriteSettings& writeSettings,
                                              const std::string& backupFile = COMPILE_BACKUP_FILE);
