#pragma once
// What a compile takes from the editor's settings. The compile code works with plain values
// (compileSettings), so it does not depend on the options record.

#include "compile/compileOptions.h"

class options;
class settingsStore;

// The compile values of the options record; the tool programs keep their default names.
compileSettings compileSettingsFrom(const options& o);
// The tool programs the store names (an empty or missing value keeps the default name).
void readToolPrograms(const settingsStore& store, compileSettings& settings);
