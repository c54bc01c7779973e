// cindral-tool convert: reads a map in either format and writes it in the format the output name
// selects, through the editor's own Save As. A script cannot answer questions: the question asked
// before saving a map with broken brushes becomes a warning and the map is written, as if the
// user had answered Yes; parse problems are printed and the conversion goes on, as in the editor.
// The .map export settings (one archive only, default world type and sounds) come from the
// options store.

#include "app/mapSave.h"
#include "app/options.h"
#include "platform/posix/regFile.h"
#include "tool/toolCommon.h"

#include <ostream>

namespace {
const char* const USAGE =
    "usage: cindral-tool convert IN OUT [--visible-only] [--qc FILE] [--wad FILE]";
}

int runConvert(const toolArgs& args, std::ostream& out, std::ostream& err) {
    const parsedArgs a = parseArgs(args, {"--qc", "--wad"}, {"--visible-only"});
    if (!a.error.empty() || a.positional.size() != 2) {
        err << (a.error.empty() ? USAGE : a.error) << "\n";
        return 2;
    }
    const std::string& in = a.positional[0];
    const std::string output = withDefaultExtension(a.positional[1]);
    const bool visibleOnly = a.has("--visible-only");
    if (visibleOnly && formatForFileName(output) != mapFormat::game) {
        err << "cindral-tool convert: --visible-only applies to .map output only\n";
        return 2;
    }

    collectingPrompts prompts(true);
    applicationResources resources;
    std::unique_ptr<mapEntity> document = openForTool(in, a, resources);
    saveOutcome outcome = saveOutcome::failed;
    std::string status;
    if (document) {
        // The export settings of the options store, as the editor writes with them.
        regFileSettingsStore store(defaultSettingsPath());
        options o;
        o.load(store);
        saveServices services;
        services.settings.exportOnlyOneWad = o.exportOnlyOneWad != 0;
        services.settings.defaultWorldType = o.defaultWorldType;
        services.settings.defaultSounds = o.defaultSounds;
        services.showStatus = [&](std::string_view text) { status = text; };
        outcome = saveMapAs(*document, visibleOnly ? writeFlags::visibleOnly : 0, output, services);
    }
    for (const auto& m : prompts.messages) {
        if (m.caption == "Confirm")
            err << "warning: " << m.text << "\n";
        else
            err << m.caption << ": " << m.text << "\n";
    }
    if (outcome != saveOutcome::saved)
        return 1;
    out << status << ": " << output << "\n";
    return 0;
}
