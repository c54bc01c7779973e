/*
 * Gives the subcommands their common groundwork: splitting arguments, opening a map with its class
 * list and textures, and answering prompts with no user present. A command parses first and stops
 * if `error` is set, then creates its collectingPrompts before opening the map, so that messages
 * raised while loading are kept for printing.
 */
#include "tool/toolCommon.h"

#include "app/textureSetup.h"
#include "platform/posix/consolePrompts.h"

#include <algorithm>
#include <ostream>

promptAnswer collectingPrompts::messageBox(std::string_view caption, std::string_view text,
                                           promptButtons buttons, promptIcon) {
    // Recorded before an answer is picked, so questions are listed along with plain messages.
    messages.push_back({std::string(caption), consolePrompts::oneLine(text)});
    if (buttons == promptButtons::ok)
        return promptAnswer::ok;
    // Assertions are answered no even when answerYes is set; this has to be tested before the
    // general answer below.
    if (caption == "ASSERTION FAILURE")
        return promptAnswer::no;
    return answerYes ? promptAnswer::yes : promptAnswer::no;
}

// Returns to the caller, so the process goes on; the text and the exit code are dropped.
void collectingPrompts::terminate(std::string_view, int) {}

void collectingPrompts::print(std::ostream& to) const {
    for (const auto& m : messages)
        to << m.caption << ": " << m.text << "\n";
}

std::string printable(std::string_view text) {
    return consolePrompts::printable(text);
}

bool parsedArgs::has(std::string_view sw) const {
    return std::find(switches.begin(), switches.end(), sw) != switches.end();
}

// The first match wins: after "--qc a --qc b" this returns "a".
std::optional<std::string> parsedArgs::value(std::string_view name) const {
    for (const auto& [n, v] : options)
        if (n == name)
            return v;
    return std::nullopt;
}

// Stops at the first error with the result half filled, so callers test `error` before using the
// rest.
parsedArgs parseArgs(const toolArgs& args, const std::vector<std::string>& valued,
                     const std::vector<std::string>& switches) {
    parsedArgs out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A bare "--" and words with a single dash count as positional.
        if (a.size() > 2 && a.rfind("--", 0) == 0) {
            if (std::find(valued.begin(), valued.end(), a) != valued.end()) {
                if (i + 1 >= args.size()) {
                    out.error = a + " needs a value";
                    return out;
                }
                // The next word is taken whatever it looks like, and ++i keeps the loop from
                // reading it again: in "--qc --wad" the value of --qc is "--wad".
                out.options.emplace_back(a, args[++i]);
            } else if (std::find(switches.begin(), switches.end(), a) != switches.end()) {
                out.switches.push_back(a);
            } else {
                out.error = "unknown option " + a;
                return out;
            }
        } else {
            out.positional.push_back(a);
        }
    }
    return out;
}

std::unique_ptr<mapEntity> openForTool(const std::string& path, const parsedArgs& args,
                                       applicationResources& resources) {
    // The shipped default archive and palette are found as the editor finds them.
    resources.getSearchPath().addSearchDirectory(shippedAssetsDirectory());
    const auto qc = args.value("--qc");
    const auto wad = args.value("--wad");
    resources.loadDefaults(wad ? *wad : std::string(), qc ? *qc : std::string());
    return openMapFile(path, 0, resources);
}

// A namespace-scope const is local to its file by default; the extern declaration in the header
// makes this one visible to the commands.
const char* const DEFAULT_CLASSES = "ents.qc";

parsedArgs withEditorClasses(parsedArgs a) {
    if (!a.value("--qc"))
        a.options.emplace_back("--qc", DEFAULT_CLASSES);
    return a;
}
