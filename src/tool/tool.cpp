/*
 * Dispatches a command line: the first argument names a subcommand, and the remaining ones go to
 * that subcommand's run function, whose status is returned unchanged. Both streams come from the
 * caller, so results and complaints stay apart. Status 2 is the dispatcher's own answer to a
 * missing, unknown or unavailable command.
 */
#include "tool/commands.h"

#include <ostream>

namespace {
// Takes the stream as a parameter because the same text is a result when help was asked for and an
// error message after misuse.
void usage(std::ostream& err) {
    err << "usage: cindral-tool COMMAND ...\n"
           "  check FILE [--strict] [--qc FILE] [--wad FILE]\n"
           "      every parse message and map error, one per line; status 1 when there is any\n"
           "  convert IN OUT [--visible-only] [--qc FILE] [--wad FILE]\n"
           "      writes IN (.map or .xmp) as OUT in the format OUT's name selects, as Save As "
           "does\n"
           "  info FILE [--qc FILE] [--wad FILE]\n"
           "      name: value lines about the map\n"
           "  settings [--file FILE] [--set NAME=VALUE]...\n"
           "      the options as the editor loads them; --set changes and saves values\n"
           "  pak create|list|add|mkdir|extract PAK ...   (pak --help for the forms)\n"
           "  prim KIND X Y Z DX DY DZ [--sides N] [--strips N] [--texture NAME] [--map]\n"
           "      one primitive brush (cuboid, wedge, column, pyramid, sphere, hemisphere)\n"
           "      as map text\n"
           "  bsp FILE    the compiled level's header summary\n"
           "  wad list|extract|insert|remove|rename ARCHIVE ...   (wad --help for the forms)\n"
           "  compile MAP [--no-game] [--log FILE] [--qc FILE] [--wad FILE]\n"
           "      qbsp, light, vis and the game on the map with the compile settings;\n"
           "      status 1 when any stage that ran failed\n"
           "  tree FILE [--qc FILE] [--wad FILE]\n"
           "      one line per entity in tree order, indented by depth: classname, the quoted\n"
           "      \"XMPentityname\", its own face count, then \"box\" and its own bounds or\n"
           "      \"origin\" and its origin, in whole units\n"
           "  light MAP [--flags N] [--face BRUSH FACE] [--qc FILE] [--wad FILE]\n"
           "      the Quake lighting preview: lit, unlit and skipped faces and the time; with\n"
           "      --face one face's lightmap (brushes counted depth first from 0); flags as\n"
           "      \"Quake Lighting Flags\" (1 grayscale, 2 shadows, 8 only selected brushes, 16\n"
           "      only selected lights), 3 when not given\n"
           "  render MAP --view top|side|front [--size WxH] [--mode N] --out FILE.png\n"
           "      one 2D view of the map zoomed to fit, drawn as the editor draws it\n";
}
} // namespace

// `render` is handed in as a function rather than called by name, so this code needs no Qt to
// link. It may be null.
int runTool(const toolArgs& args, std::ostream& out, std::ostream& err, toolCommand render) {
    // This test has to come first: args[0] and args.begin() + 1 below are undefined on an empty
    // list.
    if (args.empty()) {
        usage(err);
        return 2;
    }
    const std::string& command = args[0];
    // The subcommand does not see its own name: {"wad", "list", "a.wad"} calls runWad with
    // {"list", "a.wad"}, so there args[0] is already the action.
    const toolArgs rest(args.begin() + 1, args.end());
    if (command == "check")
        return runCheck(rest, out, err);
    if (command == "convert")
        return runConvert(rest, out, err);
    if (command == "info")
        return runInfo(rest, out, err);
    if (command == "settings")
        return runSettings(rest, out, err);
    if (command == "pak")
        return runPak(rest, out, err);
    if (command == "bsp")
        return runBsp(rest, out, err);
    if (command == "prim")
        return runPrim(rest, out, err);
    if (command == "wad")
        return runWad(rest, out, err);
    if (command == "compile")
        return runCompile(rest, out, err);
    if (command == "tree")
        return runTree(rest, out, err);
    if (command == "light")
        return runLight(rest, out, err);
    if (command == "render") {
        // A null pointer marks a build without the renderer. The command is still recognised, so
        // the user learns the reason instead of reading "unknown command".
        if (render)
            return render(rest, out, err);
        err << "cindral-tool: render is not available in this build (it was built without Qt)\n";
        return 2;
    }
    // Matches in first place only; in "pak --help" the word is passed on to runPak. Requested help
    // goes to `out` with status 0.
    if (command == "--help" || command == "help") {
        usage(out);
        return 0;
    }
    // Everything here goes to `err`, so a script that reads `out` gets nothing from a mistyped
    // command.
    err << "cindral-tool: unknown command \"" << command << "\"\n";
    usage(err);
    return 2;
}
