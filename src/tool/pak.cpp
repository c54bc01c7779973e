// cindral-tool pak: the Pak tool's operations on the command line.

#include "archives/pakTool.h"
#include "tool/toolCommon.h"

#include <ostream>

namespace {
constexpr const char* USAGE =
    "usage: cindral-tool pak create PAK\n"
    "       cindral-tool pak list PAK [FOLDER] [--all]\n"
    "       cindral-tool pak add PAK FILE... [--folder FOLDER]\n"
    "       cindral-tool pak mkdir PAK NAME [--folder FOLDER]\n"
    "       cindral-tool pak extract PAK NAME... [--folder FOLDER] [--to DIR]\n";

// A folder inside the archive as the tool keeps it: empty for the root, else ending with '/'.
std::string archiveFolder(std::string folder) {
    // Leading slashes go first, so "/" ends up empty and means the root. "/maps" becomes "maps/".
    // A closing backslash counts as an ending and is kept as it stands.
    while (!folder.empty() && folder.front() == '/')
        folder.erase(0, 1);
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

// Turns collected messages into an exit status: none gives 0, one or more gives 1. The create, add
// and mkdir paths rely on this instead of testing their calls' results, so the prompts object must
// be made before the tool does any work.
int report(const collectingPrompts& prompts, std::ostream& err) {
    prompts.print(err);
    return prompts.messages.empty() ? 0 : 1;
}

// positional holds the command, the archive and perhaps a folder, in that order. runPak has
// already made sure of the first two, so only the upper limit is checked here.
int list(const parsedArgs& a, std::ostream& out, std::ostream& err) {
    if (a.positional.size() > 3) {
        err << USAGE;
        return 2;
    }
    pakDirectory dir;
    if (const pakResult r = readPakDirectory(a.positional[1], dir); !r.ok()) {
        err << "Cannot continue: " << pakMessage(r) << "\n";
        return 1;
    }
    // Duplicates are a warning on err. They do not change the exit status, and the listing on out
    // stays free of them for scripts.
    for (const std::string& name : dir.duplicateNames())
        err << "warning: the pak file holds " << printable(name)
            << " more than once; the game reads the first one\n";
    // Prints the directory entries in their stored order with position and length. A FOLDER
    // argument has no effect with --all, since this returns before it is read.
    if (a.has("--all")) {
        for (const pakEntry& e : dir.entries)
            out << e.position << ' ' << e.length << ' ' << printable(e.name) << "\n";
        return 0;
    }
    const pakFolderListing listing =
        listPakFolder(dir, archiveFolder(a.positional.size() == 3 ? a.positional[2] : ""));
    for (const std::string& folder : listing.folders)
        out << printable(folder) << "/\n";
    for (const std::string& file : listing.files)
        out << printable(file) << "\n";
    return 0;
}

// A name that fails does not stop the rest, but status stays 1 once set. The folder is put in
// front of each name: "--folder maps" with "e1m1.bsp" asks for "maps/e1m1.bsp".
int extract(const parsedArgs& a, std::ostream& err) {
    const std::string folder = archiveFolder(a.value("--folder").value_or(""));
    const std::string target = a.value("--to").value_or("");
    int status = 0;
    for (std::size_t i = 2; i < a.positional.size(); ++i)
        if (const pakResult r = extractFromPak(a.positional[1], folder + a.positional[i], target);
            !r.ok()) {
            err << "Cannot continue: " << printable(pakMessage(r)) << "\n";
            status = 1;
        }
    return status;
}
} // namespace

int runPak(const toolArgs& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "help")) {
        out << USAGE;
        return 0;
    }
    const parsedArgs a = parseArgs(args, {"--folder", "--to"}, {"--all"});
    if (!a.error.empty() || a.positional.size() < 2) {
        err << (a.error.empty() ? "" : a.error + "\n") << USAGE;
        return 2;
    }
    const std::string& command = a.positional[0];
    const std::string& archive = a.positional[1];
    // These two read the archive through functions that return a pakResult, so they leave before
    // the prompts and the pakTool are set up. An extract without names falls through to the usage
    // text below.
    if (command == "list")
        return list(a, out, err);
    if (command == "extract" && a.positional.size() >= 3)
        return extract(a, err);

    collectingPrompts prompts(false);
    pakTool tool;
    if (command == "create" && a.positional.size() == 2) {
        tool.createNew(archive);
        return report(prompts, err);
    }
    // The command and its argument count are settled before the archive is opened, so wrong usage
    // returns 2 without touching it. add takes one or more files, mkdir exactly one name.
    const bool adds = command == "add" && a.positional.size() >= 3;
    const bool makesFolder = command == "mkdir" && a.positional.size() == 3;
    if (!adds && !makesFolder) {
        err << USAGE;
        return 2;
    }
    if (!tool.open(archive))
        return report(prompts, err);
    // The folder must be set before the calls below, because createDirectory and addFile are given
    // just a name and no folder of their own.
    tool.setPakFolder(archiveFolder(a.value("--folder").value_or("")));
    if (makesFolder)
        tool.createDirectory(a.positional[2]);
    else
        for (std::size_t i = 2; i < a.positional.size(); ++i)
            tool.addFile(a.positional[i]);
    return report(prompts, err);
}
