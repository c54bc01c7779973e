#pragma once
// The first start on a machine (no settings yet): a greeting, the offer of a menu entry, and the
// ".xmp" file type, so that a desktop opens Extended Maps with Cindral. On Linux these are the
// XDG equivalents of start-menu links and a registered file class: desktop entries in
// $XDG_DATA_HOME/applications and a shared-mime-info type in $XDG_DATA_HOME/mime.

#include <functional>
#include <string>
#include <vector>

// The mime type the editor gives ".xmp" files.
inline constexpr const char* XMP_MIME_TYPE = "application/x-cindral-extended-map";

struct desktopSetup {
    std::string dataHome;              // $XDG_DATA_HOME, else ~/.local/share
    std::vector<std::string> dataDirs; // $XDG_DATA_DIRS, else /usr/local/share and /usr/share
    std::string program;               // the editor, started with the file to open
    std::string workingFolder;         // where the menu entry starts it
    std::string documentation;         // "cindral.doc" beside the editor
    // Runs a helper program (update-mime-database, update-desktop-database) with its arguments;
    // a helper that is missing or fails changes nothing else.
    std::function<void(const std::vector<std::string>&)> runHelper;
};

// The setup for the running program: XDG folders from the environment, the program's own path,
// helpers run as child processes (never through a shell).
desktopSetup defaultDesktopSetup();

// The whole first run: "Either this is the first time..." (title "Cindral"), then "Create
// shortcut to Cindral in Start menu?" (Yes creates the menu entries), then the file type.
void firstRun(const desktopSetup& setup);

// The menu entries "Cindral" and "Cindral Documentation". Like the shell links they stand for,
// a failure is not reported: false and nothing more is done.
bool createShortcuts(const desktopSetup& setup);

// Registers ".xmp": the mime type "Extended Map" for *.xmp, then the entry that opens it with
// Cindral. A type for *.xmp that is already known (ours or another program's) is left untouched
// and reported with the first error text, an existing opener with the second.
bool registerFileType(const desktopSetup& setup);
