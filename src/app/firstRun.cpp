/*
 * Sets up the desktop on a first start: greets the user, offers menu entries and claims the .xmp
 * file type by writing desktop and mime files below the user's data folder. firstRun calls
 * createShortcuts and registerFileType in turn, and both take their paths from a desktopSetup,
 * which defaultDesktopSetup fills from the environment and the running process. Files go through
 * writeFile, which makes the folders first, and the helper programs run only after the files they
 * index are in place.
 */
#include "app/firstRun.h"

#include "platform/atomicFile.h"
#include "platform/userPrompts.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// These paths are appended to dataHome as they are, so each needs its leading slash.
constexpr const char* MENU_ENTRY = "/applications/cindral.desktop";
constexpr const char* DOCUMENTATION_ENTRY = "/applications/cindral-documentation.desktop";
constexpr const char* OPENER_ENTRY = "/applications/cindral-extended-map.desktop";
constexpr const char* MIME_PACKAGE = "/mime/packages/cindral-extended-map.xml";
// Mime packages and glob lists are small; larger files are not searched.
constexpr std::streamoff MAX_SEARCHED_SIZE = 4 << 20;

const char* const ASSOCIATION_FAILED =
    "Cannot create file association information! This means .xmp files will not load up "
    "Cindral when you double click them.";
const char* const ASSOCIATION_INCOMPLETE =
    "Cannot complete creation of file association information! This means .xmp files will not "
    "load up Cindral when you double click them.";

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return (home && *home) ? std::string(home) : std::string("/");
}

// lstat does not follow links, so a dangling symbolic link also counts as existing and is not
// replaced by registerFileType.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Makes one level per pass: for "/a/b" first "/a", then "/a/b", when find returns npos and substr
// takes the whole string. The search starts at 1 to skip the leading slash, which would otherwise
// give mkdir an empty name.
bool makeFolders(const std::string& folder) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

bool writeFile(const std::string& path, const std::string& text) {
    const std::size_t slash = path.rfind('/');
    // A file directly under "/" has its slash at 0 and needs no folder made.
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash)))
        return false;
    std::string error;
    // The error text is dropped here; callers learn only whether the write succeeded.
    return writeFileAtomically(path, text, error);
}

// A missing, empty, unreadable or oversized file gives an empty string, so the searches built on
// this treat all of these as no match.
std::string readSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    in.seekg(0, std::ios::end);
    // tellg gives -1 on failure, which the size <= 0 test below catches along with empty files.
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size <= 0 || size > MAX_SEARCHED_SIZE)
        return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!in.read(text.data(), size))
        return {};
    return text;
}

// Changes only ASCII letters and ignores the locale, so the bytes of UTF-8 text pass through
// unchanged.
std::string lowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A compiled mime database (globs2: "weight:type:pattern[:flags]" lines) that gives *.xmp a type.
bool globsKnowXmp(const std::string& mimeFolder) {
    const std::string text = readSmallFile(mimeFolder + "/globs2");
    std::size_t start = 0;
    while (start < text.size()) {
        // The last line may lack a newline; it then ends at the end of the text.
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        // Advanced before the checks below, so that a line skipped with continue still moves the
        // loop on.
        start = end + 1;
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t first = line.find(':');
        // Passes npos on when there is no first colon; npos + 1 would wrap to 0 and search the
        // line from its start.
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        // In "50:text/x:*.xmp:cs" the colons are at 2, 9 and 15, so the pattern starts at 10 and
        // is 15 - 9 - 1 = 5 characters long. Without flags there is no third colon and the pattern
        // runs to the end of the line.
        const std::size_t third = line.find(':', second + 1);
        const std::string pattern = line.substr(
            second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
        if (lowered(pattern) == "*.xmp")
            return true;
    }
    return false;
}

// A mime package not yet compiled into the database that claims *.xmp.
bool packagesClaimXmp(const std::string& packagesFolder) {
    // A packages folder that cannot be opened counts as claiming nothing.
    DIR* dir = ::opendir(packagesFolder.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        // The length test comes first because size() - 4 would wrap around for shorter names.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".xml") != 0)
            continue;
        // Lowering the text also finds "*.XMP". The pattern is searched for with its quotes, in
        // both styles XML allows, so "*.xmpl" does not match.
        const std::string text = lowered(readSmallFile(packagesFolder + "/" + name));
        if (text.find("\"*.xmp\"") != std::string::npos ||
            text.find("'*.xmp'") != std::string::npos) {
            found = true;
            // Leaves the loop instead of returning, so that closedir still runs.
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// Looks at the editor's own package file first, then at the other packages and the compiled list
// in the user's folder, and last at the system folders, where only the compiled list is read. A
// package written by an earlier run therefore counts as known.
bool xmpAlreadyKnown(const desktopSetup& setup) {
    if (exists(setup.dataHome + MIME_PACKAGE) ||
        packagesClaimXmp(setup.dataHome + "/mime/packages") ||
        globsKnowXmp(setup.dataHome + "/mime"))
        return true;
    for (const std::string& dir : setup.dataDirs)
        if (globsKnowXmp(dir + "/mime"))
            return true;
    return false;
}

// A string value of a desktop entry.
std::string entryText(const std::string& s) {
    std::string out;
    for (char c : s) {
        // Escaping backslashes and line breaks keeps the value on one line, so text from a path
        // cannot begin a new key in the entry.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

// One argument of an Exec line: quoted, with the characters special inside quotes escaped and
// '%' doubled so no file name reads as a field code; then escaped as any string value is.
std::string execArgument(const std::string& arg) {
    // As an example, /opt/5%/a$b leaves the loop as "/opt/5%%/a\$b", and entryText then makes it
    // "/opt/5%%/a\\$b".
    std::string quoted = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    // A reader undoes the string escapes first and the quoting second, so they have to be applied
    // in the reverse order.
    return entryText(quoted);
}

// A path without a slash gives ".", and one directly under "/" gives an empty string, so appending
// "/name" to the result works in both cases.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Finds the program through PATH, runs it with its output discarded and waits for it to end. The
// exit status is collected but not looked at, and a failed start is passed over silently.
void runHelperProgram(const std::vector<std::string>& args) {
    if (args.empty())
        return;
    std::vector<char*> argv;
    // These pointers refer to the strings in args, which therefore must stay unchanged until the
    // program has been started.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    // The argument array has to end with a null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // A signal can interrupt the wait; trying again reaps the child and keeps a following
        // helper from starting before this one has ended.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

} // namespace

desktopSetup defaultDesktopSetup() {
    desktopSetup s;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is ignored in favour of the folder below HOME; relative
    // entries of XDG_DATA_DIRS are skipped in the same way.
    s.dataHome =
        (dataHome && dataHome[0] == '/') ? std::string(dataHome) : homeFolder() + "/.local/share";
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string dirs = (dataDirs && *dataDirs) ? dataDirs : "/usr/local/share:/usr/share";
    // Splits at colons. The last piece sets start to size + 1, which ends the loop, and empty
    // pieces such as the one after a trailing colon are dropped.
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && dir.front() == '/')
            s.dataDirs.push_back(dir);
        start = end + 1;
    }
    char path[4096];
    // readlink adds no terminator, so the string is built from the returned length. If it fails,
    // the bare name is left for a PATH search when the entry is started.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    s.program = n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string("cindral");
    // The buffer can be reused because the program path has been copied out. On failure
    // workingFolder stays empty and createShortcuts omits the Path line.
    if (::getcwd(path, sizeof path))
        s.workingFolder = path;
    s.documentation = folderOf(s.program) + "/cindral.doc";
    s.runHelper = runHelperProgram;
    return s;
}

bool createShortcuts(const desktopSetup& setup) {
    std::string menu = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Cindral\n"
                       "Comment=Level editor for Quake\n"
                       "Exec=" +
                       execArgument(setup.program) + "\n";
    if (!setup.workingFolder.empty())
        menu += "Path=" + entryText(setup.workingFolder) + "\n";
    menu += "Icon=cindral\n"
            "Terminal=false\n"
            "Categories=Graphics;3DGraphics;\n";
    const std::string documentation = "[Desktop Entry]\n"
                                      "Type=Application\n"
                                      "Name=Cindral Documentation\n"
                                      "Exec=xdg-open " +
                                      execArgument(setup.documentation) +
                                      "\n"
                                      "Icon=cindral\n"
                                      "Terminal=false\n"
                                      "Categories=Graphics;3DGraphics;\n";
    // The second entry is tried only after the first is written; if the second fails, the first
    // stays on disk.
    if (!writeFile(setup.dataHome + MENU_ENTRY, menu) ||
        !writeFile(setup.dataHome + DOCUMENTATION_ENTRY, documentation))
        return false;
    // The function may be unset, and calling an empty std::function throws.
    if (setup.runHelper)
        setup.runHelper({"update-desktop-database", setup.dataHome + "/applications"});
    return true;
}

// Works in two stages, each with its own error text: the mime package, then the opener. The
// program path goes through execArgument but the " %f" after it does not, so it remains a field
// code that the desktop replaces with the file.
bool registerFileType(const desktopSetup& setup) {
    userPrompts& p = prompts();
    // The type for *.xmp, the counterpart of the ".xmp" class key.
    const std::string package =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" +
        std::string(XMP_MIME_TYPE) +
        "\">\n"
        "    <comment>Extended Map</comment>\n"
        "    <generic-icon name=\"text-x-generic\"/>\n"
        "    <glob pattern=\"*.xmp\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    // The check has to come before the write, since afterwards it would find the package just
    // written.
    if (xmpAlreadyKnown(setup) || !writeFile(setup.dataHome + MIME_PACKAGE, package)) {
        p.messageBox("Error", ASSOCIATION_FAILED, promptButtons::ok, promptIcon::stop);
        return false;
    }
    // What opens the type, the counterpart of the document class with its open command.
    const std::string opener = "[Desktop Entry]\n"
                               "Type=Application\n"
                               "Name=Cindral\n"
                               "Comment=Extended Map\n"
                               "Exec=" +
                               execArgument(setup.program) +
                               " %f\n"
                               "Icon=cindral\n"
                               "Terminal=false\n"
                               "NoDisplay=true\n"
                               "MimeType=" +
                               std::string(XMP_MIME_TYPE) + ";\n";
    const std::string openerPath = setup.dataHome + OPENER_ENTRY;
    // By now the package is on disk, and it stays there when this stage fails.
    if (exists(openerPath) || !writeFile(openerPath, opener)) {
        p.messageBox("Error", ASSOCIATION_INCOMPLETE, promptButtons::ok, promptIcon::stop);
        return false;
    }
    if (setup.runHelper) {
        // Run last because the databases are built from the files written above; both stages must
        // have succeeded to get here.
        setup.runHelper({"update-mime-database", setup.dataHome + "/mime"});
        setup.runHelper({"update-desktop-database", setup.dataHome + "/applications"});
    }
    return true;
}

void firstRun(const desktopSetup& setup) {
    userPrompts& p = prompts();
    p.messageBox("Cindral",
                 "Either this is the first time you have run Cindral or the installation seems to "
                 "have been corrupted, in which case it might be worthwhile reinstalling. Either "
                 "way, you will need to set your Quake directory in File/Options",
                 promptButtons::ok, promptIcon::stop);
    if (p.messageBox("Cindral", "Create shortcut to Cindral in Start menu?", promptButtons::yesNo,
                     promptIcon::question) == promptAnswer::yes)
        createShortcuts(setup);
    // Runs whatever the answer to the shortcut question was. Its result is not needed, as it shows
    // its own error messages.
    registerFileType(setup);
}
