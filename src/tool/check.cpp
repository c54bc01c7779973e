/*
 * Checks one map from the command line and prints what it finds. Messages raised while loading and
 * while checking gather in `prompts`, and the check's own findings go into `errors`. The exit
 * status is 2 for wrong usage, 1 for a failed load or any message or finding, and 0 otherwise.
 */
#include "edit/mapCheck.h"
#include "tool/toolCommon.h"

#include <ostream>

int runCheck(const toolArgs& args, std::ostream& out, std::ostream& err) {
    const parsedArgs a = parseArgs(args, {"--qc", "--wad"}, {"--strict"});
    if (!a.error.empty() || a.positional.size() != 1) {
        err << (a.error.empty()
                    ? "usage: cindral-tool check FILE [--strict] [--qc FILE] [--wad FILE]"
                    : a.error)
            << "\n";
        return 2;
    }
    collectingPrompts prompts(false);
    applicationResources resources;
    const auto document = openForTool(a.positional[0], a, resources);
    for (const auto& m : prompts.messages)
        out << m.text << "\n";
    if (!document)
        return 1;
    linkedList<errorDef> errors;
    checkEntity(*document, errors, document->getWads(),
                a.has("--strict") ? STRICT_CHECK_TOLERANCE : NORMAL_CHECK_TOLERANCE);
    // The check itself can raise the geometry's error boxes; they are problems too.
    const std::size_t before = prompts.messages.size();
    for (const errorDef* e : errors)
        out << printable(formatErrorLine(*e)) << "\n";
    // Starts at `before` because the earlier messages were printed after loading.
    for (std::size_t i = before; i < prompts.messages.size(); ++i)
        out << prompts.messages[i].text << "\n";
    return (prompts.messages.empty() && errors.empty()) ? 0 : 1;
}
