#pragma once
// The open-file and save-file dialogs the core and the windows ask for a file name. Filters come
// in the editor's own form, "Extended Maps (*.xmp)|*.xmp|Quake Maps (*.map)|*.map|": a shown name
// and its patterns, each ended by '|', patterns separated by ';'. Patterns match file names in
// any case, because Quake data often comes with upper-case names (E1M1.MAP, GFX.WAD). The editor
// answers with Qt's dialogs, tests with a script (tests/support/fakeFileDialogs.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One filter: the name shown in the dialog and its patterns ("*.map").
struct fileFilter {
    std::string name;
    std::vector<std::string> patterns;
    bool operator==(const fileFilter&) const = default;
};

// Reads a filter string. A name without its patterns (the last '|' missing) is dropped; blanks
// around patterns are ignored.
std::vector<fileFilter> parseFileFilters(std::string_view filters);

// Whether a file name (without its folder) matches a pattern, ignoring case: '*' stands for any
// run of characters, '?' for one.
bool matchesPattern(std::string_view pattern, std::string_view fileName);
// Whether the file (its folder is ignored) matches any pattern of the filter.
bool matchesFilter(const fileFilter& filter, std::string_view path);

// What a dialog shows: its title, the filter string, and where it starts (a folder, and for a
// save the proposed file name); empty fields leave the choice to the dialog.
struct fileDialogRequest {
    std::string title;
    std::string filters;
    std::string folder;
    std::string fileName;
};

class fileDialogs {
  public:
    virtual ~fileDialogs() = default;
    // The open-file dialog: the path of an existing file, none when the user cancelled.
    virtual std::optional<std::string> openFile(const fileDialogRequest& request) = 0;
    // The save-file dialog: a path to write (replacing a file of that name is not asked
    // about: the caller's own checks decide), none when the user cancelled.
    virtual std::optional<std::string> saveFile(const fileDialogRequest& request) = 0;
};
