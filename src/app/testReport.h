#pragma once
// The report a GUI test reads while it drives the real editor (CINDRAL_TEST_REPORT=FILE): where
// every 2D view is on the screen with its origin, scale and grid, which window is active, the
// menus, toolbar buttons and dialogs a click can aim at, and everything the editor has said so
// far (status texts, message boxes, window titles). It is one JSON object, rewritten atomically
// whenever it changes, so a reader never sees half a report. scripts/cindralgui.py reads it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Screen rectangles are in global X coordinates.
struct reportRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// A row of a list control: its text, where it is on the screen (outside the list's rectangle
// when it is scrolled out of view) and whether it is selected.
// In a tree, `depth` is the row's level (0 for the root) and `expanded` whether its children
// show.
struct reportItem {
    std::string text;
    reportRect rect;
    bool selected = false;
    int depth = 0;
    bool expanded = false;
};

// A menu item, toolbar button or dialog control: its text, its command or control id (0 for
// none), where it is and its state.
struct reportControl {
    std::string text;
    int id = 0;
    std::string kind; // Qt class of a dialog control ("QPushButton"); empty for menu items
    reportRect rect;
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    bool submenu = false;
    std::string name;              // the objectName of a control without an id ("list")
    bool isList = false;           // a list: its rows follow
    std::vector<reportItem> items; // the rows of a list, in order
};

struct reportView {
    std::string title;
    std::string map;  // the map's name ("message" or "Unnamed")
    std::string file; // the map's file name
    std::string axes; // "XY", "YZ", "XZ"
    reportRect rect;  // the drawing surface
    int originU = 0, originV = 0;
    float scaleU = 0, scaleV = 0;
    int gridU = 0, gridV = 0;
    int mapMode = 0;
    std::string status;
    std::string caption; // the grid caption of the bar
    bool active = false;
    int order = 0; // place in the list of views, most recently activated first
};

// A 3D camera window: its drawing surface, where the camera stands and looks, its modes, and the
// colour its first brush is drawn in when untextured.
struct reportCamera {
    std::string title;
    std::string map;
    reportRect rect; // the drawing surface
    float position[3] = {0, 0, 0};
    float direction[3] = {0, 0, 0};
    std::string kind; // "retained" or "gl"
    int lightBits = 0;
    int renderMode = 0;
    int editMode = 0;
    bool ready = false; // its OpenGL context was set up
    bool active = false;
    bool fullScreen = false; // the full-screen camera window, outside the map area
    int firstBrushColour[3] = {0, 0, 0};
    int selectionCount = 0; // entities selected in the camera's map
    bool firstBrushSelected = false;
    int litFaces = 0; // faces of the map with a lit image of the Quake lighting preview
};

// A visible window other than the frame: a dialog, a message box, the loading window.
struct reportWindow {
    std::string title;
    std::string kind; // its objectName, else its Qt class
    std::string text; // a message box's text, or the end of a text window's text
    reportRect rect;
    bool modal = false;
    std::vector<reportControl> controls; // buttons and the controls named by their ids
};

// An open popup menu (in no particular order; at most one chain of them is open).
struct reportMenu {
    std::string title;
    reportRect rect;
    std::vector<reportControl> items;
};

struct reportChild {
    std::string title;
    std::string kind;
    std::string map;
    reportRect rect;
    std::string text; // a child that shows a text (the Key List)
    // A tool window's controls (layers, entity tree), its lists with their rows.
    std::vector<reportControl> controls;
};

// A selected entity: its "classname" and "XMPentityname" (empty when it has none).
struct reportEntity {
    std::string classname;
    std::string name;
};

struct reportDocument {
    std::string name;
    std::string file;
    bool modified = false;
    std::vector<reportEntity> selection;
    int markedVertices = 0; // the touch-up marks
};

// A message box as it was asked; `answer` ("ok", "yes", "no", "cancel") is empty while it is open.
struct reportMessage {
    std::string caption;
    std::string text;
    std::string buttons; // "ok", "yesNo", "yesNoCancel"
    std::string answer;
};

struct reportStatus {
    std::string view;
    std::string text;
};

// One texture on the screen in a texture list: its cell (the picture's square and the caption
// under it).
struct reportTextureCell {
    std::string name;
    reportRect rect;
};

// A texture list: a browser's (`owner` its window title) or the tray's (`owner` "tray").
struct reportTextureList {
    std::string owner;
    std::string map;
    std::string archive; // the file name of the archive listed
    int kind = 0;        // 100 All ... 104 Cached
    int cellSize = 0;    // 32 ... 256, 4 for Variable
    int scroll = 0;      // in rows
    int columns = 0;
    reportRect rect;                      // the drawing surface
    std::string current;                  // the archive's current texture
    std::vector<std::string> shown;       // every texture listed, in order
    std::vector<reportTextureCell> cells; // those on the screen
    std::vector<reportControl> tabs;      // a browser's tabs
};

// The current texture's picture in the frame's corner, and the texture's flat colour.
struct reportCurrentTexture {
    std::string name;
    reportRect rect;
    int red = 0, green = 0, blue = 0;
};

struct testReportState {
    bool ready = false;
    std::string activeWindow; // title of the active top-level window ("" when none)
    std::string activeChild;  // title of the frame's active MDI child
    std::string activeMap;
    std::string focus; // Qt class and objectName of the widget with the keyboard focus
    reportRect frame;
    std::vector<reportDocument> documents;
    std::vector<reportView> views;
    std::vector<reportCamera> cameras;
    std::vector<reportChild> children; // every MDI child, views included
    std::vector<reportControl> menuBar;
    std::vector<reportControl> toolbar;
    std::vector<reportControl> tray; // the tray's controls by their ids (401 sides, 404 tools...)
    std::vector<reportMenu> menus;
    std::vector<reportWindow> windows;
    std::vector<reportTextureList> textureLists;
    reportCurrentTexture currentTexture;
    // The current tool's caption.
    std::string tool;
    // What has appeared since start-up, in order (toolLog: every tool made current).
    std::vector<std::string> windowLog;
    std::vector<std::string> toolLog;
    std::vector<reportStatus> statusLog;
    std::vector<reportMessage> messages;
};

// The report as JSON text; `serial` counts the rewrites.
std::string reportJson(const testReportState& state, uint64_t serial);
// A JSON string literal of UTF-8 text.
std::string jsonString(std::string_view text);

// Writes the report to its file when it changed, atomically (a temporary file renamed over it).
class testReportWriter {
  public:
    explicit testReportWriter(std::string path) : path(std::move(path)) {}
    // True when the file was rewritten; false when nothing changed or the write failed.
    bool write(const testReportState& state);
    uint64_t serial() const { return count; }
    const std::string& file() const { return path; }

  private:
    std::string path;
    std::string last;
    uint64_t count = 0;
};
