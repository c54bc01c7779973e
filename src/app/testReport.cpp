/*
 * Renders the editor's state as a single line of JSON and rewrites the report file when that text
 * has changed. All nested values append to one shared string: a jsonObject writes its opening
 * brace when constructed and its closing brace when destroyed, so C++ scopes decide where an
 * object ends. addList does the same for arrays and calls a writer for each item.
 * testReportWriter::write renders the state once with serial 0 for comparing and again with the
 * real serial for the file.
 */
#include "app/testReport.h"

#include "platform/atomicFile.h"

#include <charconv>
#include <cstdio>

namespace {

// The report is rewritten many times a second while a test runs and is worthless after a crash:
// no sync to the disk.
class unsyncedFiles : public fileLayer {
  public:
    // Answers 0 as a successful fsync does, so the writer carries on as if the data had been
    // synced.
    int fsync(int) override { return 0; }
};

// Builds one JSON object; members are added in order.
class jsonObject {
  public:
    // Only a reference is kept, so the string must outlive the object.
    explicit jsonObject(std::string& out) : out(out) { out += '{'; }
    // The brace appears only here. The object has to leave its scope before its parent gets
    // another member or the string is used.
    ~jsonObject() { out += '}'; }
    // A copy would write a second closing brace when destroyed.
    jsonObject(const jsonObject&) = delete;
    jsonObject& operator=(const jsonObject&) = delete;

    // Writes the comma, the name and the colon, then hands back the string, to which the caller
    // must append exactly one value. Adding x = 1 and y = 2 gives {"x":1,"y":2}, because `first`
    // suppresses only the leading comma.
    std::string& key(std::string_view name) {
        if (!first)
            out += ',';
        first = false;
        out += jsonString(name);
        out += ':';
        return out;
    }
    void add(std::string_view name, std::string_view value) { key(name) += jsonString(value); }
    // Without this overload a string literal would pick the bool one, since pointer to bool is a
    // standard conversion and is preferred to building a string_view.
    void add(std::string_view name, const char* value) { add(name, std::string_view(value)); }
    void add(std::string_view name, const std::string& value) {
        add(name, std::string_view(value));
    }
    // A separate overload makes flags come out as true and false instead of 1 and 0.
    void add(std::string_view name, bool value) { key(name) += value ? "true" : "false"; }
    void add(std::string_view name, int value) { key(name) += std::to_string(value); }
    void add(std::string_view name, uint64_t value) { key(name) += std::to_string(value); }
    void add(std::string_view name, float value) {
        char text[32];
        // Gives the shortest text that reads back as the same float, whatever the locale: 0.1f
        // becomes 0.1 and not 0.100000001. Such text fits well within 32 characters, so the error
        // code is not looked at.
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        key(name).append(text, end);
    }

  private:
    std::string& out;
    bool first = true;
};

void addRect(jsonObject& o, const reportRect& r) {
    o.add("x", r.x);
    o.add("y", r.y);
    o.add("width", r.width);
    o.add("height", r.height);
}

// `f` gets the shared string and must append one complete JSON value for the item; commas and
// brackets are written here. An empty vector gives [].
template <class item, class writer>
void addList(jsonObject& o, std::string_view name, const std::vector<item>& items, writer&& f) {
    std::string& out = o.key(name);
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += ',';
        f(out, items[i]);
    }
    out += ']';
}

// Has the shape addList expects of a writer, so it is passed directly for menus, toolbars and
// dialog controls, which all get the same members.
void writeControl(std::string& out, const reportControl& c) {
    jsonObject o(out);
    o.add("text", c.text);
    o.add("id", c.id);
    // An empty kind or name is left out altogether, so a reader must allow for the missing key.
    if (!c.kind.empty())
        o.add("kind", c.kind);
    addRect(o, c.rect);
    o.add("enabled", c.enabled);
    o.add("checkable", c.checkable);
    o.add("checked", c.checked);
    o.add("submenu", c.submenu);
    if (!c.name.empty())
        o.add("name", c.name);
    // A list without rows still writes "items":[], which tells it from a control that is no list.
    if (c.isList)
        addList(o, "items", c.items, [](std::string& out, const reportItem& i) {
            jsonObject e(out);
            e.add("text", i.text);
            addRect(e, i.rect);
            e.add("selected", i.selected);
            // The pair is left out when both have their default values, so a reader takes missing
            // keys as 0 and false. An expanded root row, with depth 0, still writes both.
            if (i.depth || i.expanded) {
                e.add("depth", i.depth);
                e.add("expanded", i.expanded);
            }
        });
}

} // namespace

// The quotes are part of the result. Bytes from 0x80 up are copied unchanged, so the text must
// already be UTF-8.
std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            // The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61 there, pass
            // as less than 0x20 and be escaped as a control character.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

std::string reportJson(const testReportState& s, uint64_t serial) {
    std::string out;
    {
        // The enclosing block ends this object, and so writes the last brace, before the newline
        // is added and the text returned.
        jsonObject o(out);
        o.add("serial", serial);
        o.add("ready", s.ready);
        o.add("activeWindow", s.activeWindow);
        o.add("activeChild", s.activeChild);
        o.add("activeMap", s.activeMap);
        o.add("focus", s.focus);
        {
            // Has its own block so that its brace is closed before "documents" is added to the
            // outer object.
            jsonObject frame(o.key("frame"));
            addRect(frame, s.frame);
        }
        addList(o, "documents", s.documents, [](std::string& out, const reportDocument& d) {
            jsonObject e(out);
            e.add("name", d.name);
            e.add("file", d.file);
            e.add("modified", d.modified);
            e.add("markedVertices", d.markedVertices);
            // This inner `s` is the selected entity, not the report state; the lambdas capture
            // nothing and see only their item.
            addList(e, "selection", d.selection, [](std::string& out, const reportEntity& s) {
                jsonObject entity(out);
                entity.add("classname", s.classname);
                entity.add("name", s.name);
            });
        });
        addList(o, "views", s.views, [](std::string& out, const reportView& v) {
            jsonObject e(out);
            e.add("title", v.title);
            e.add("map", v.map);
            e.add("file", v.file);
            e.add("axes", v.axes);
            addRect(e, v.rect);
            e.add("originU", v.originU);
            e.add("originV", v.originV);
            e.add("scaleU", v.scaleU);
            e.add("scaleV", v.scaleV);
            e.add("gridU", v.gridU);
            e.add("gridV", v.gridV);
            e.add("mapMode", v.mapMode);
            e.add("status", v.status);
            e.add("caption", v.caption);
            e.add("active", v.active);
            e.add("order", v.order);
        });
        addList(o, "cameras", s.cameras, [](std::string& out, const reportCamera& c) {
            jsonObject e(out);
            e.add("title", c.title);
            e.add("map", c.map);
            addRect(e, c.rect);
            static const char* const positionKeys[] = {"posx", "posy", "posz"};
            static const char* const directionKeys[] = {"dirx", "diry", "dirz"};
            // Position and direction alternate in the output: posx, dirx, posy, diry, posz, dirz.
            for (int i = 0; i < 3; ++i) {
                e.add(positionKeys[i], c.position[i]);
                e.add(directionKeys[i], c.direction[i]);
            }
            e.add("kind", c.kind);
            e.add("lightBits", c.lightBits);
            e.add("renderMode", c.renderMode);
            e.add("editMode", c.editMode);
            e.add("ready", c.ready);
            e.add("active", c.active);
            e.add("fullScreen", c.fullScreen);
            static const char* const colourKeys[] = {"brush0r", "brush0g", "brush0b"};
            for (int i = 0; i < 3; ++i)
                e.add(colourKeys[i], c.firstBrushColour[i]);
            e.add("selectionCount", c.selectionCount);
            e.add("brush0Selected", c.firstBrushSelected);
            e.add("litFaces", c.litFaces);
        });
        addList(o, "children", s.children, [](std::string& out, const reportChild& c) {
            jsonObject e(out);
            e.add("title", c.title);
            e.add("kind", c.kind);
            e.add("map", c.map);
            addRect(e, c.rect);
            e.add("text", c.text);
            addList(e, "controls", c.controls, writeControl);
        });
        addList(o, "menuBar", s.menuBar, writeControl);
        addList(o, "toolbar", s.toolbar, writeControl);
        addList(o, "tray", s.tray, writeControl);
        addList(o, "menus", s.menus, [](std::string& out, const reportMenu& m) {
            jsonObject e(out);
            e.add("title", m.title);
            addRect(e, m.rect);
            addList(e, "items", m.items, writeControl);
        });
        addList(o, "windows", s.windows, [](std::string& out, const reportWindow& w) {
            jsonObject e(out);
            e.add("title", w.title);
            e.add("kind", w.kind);
            e.add("text", w.text);
            addRect(e, w.rect);
            e.add("modal", w.modal);
            addList(e, "controls", w.controls, writeControl);
        });
        o.add("tool", s.tool);
        addList(
            o, "textureLists", s.textureLists, [](std::string& out, const reportTextureList& l) {
                jsonObject e(out);
                e.add("owner", l.owner);
                e.add("map", l.map);
                e.add("archive", l.archive);
                e.add("kind", l.kind);
                e.add("cellSize", l.cellSize);
                e.add("scroll", l.scroll);
                e.add("columns", l.columns);
                addRect(e, l.rect);
                e.add("current", l.current);
                // The items are plain names, so the writer appends a string literal and opens no
                // object.
                addList(e, "shown", l.shown,
                        [](std::string& out, const std::string& name) { out += jsonString(name); });
                addList(e, "cells", l.cells, [](std::string& out, const reportTextureCell& c) {
                    jsonObject cell(out);
                    cell.add("name", c.name);
                    addRect(cell, c.rect);
                });
                addList(e, "tabs", l.tabs, writeControl);
            });
        {
            jsonObject current(o.key("currentTexture"));
            current.add("name", s.currentTexture.name);
            addRect(current, s.currentTexture.rect);
            current.add("red", s.currentTexture.red);
            current.add("green", s.currentTexture.green);
            current.add("blue", s.currentTexture.blue);
        }
        // The logs are written whole in each report, oldest entry first, so a reader can find what
        // has appeared since an earlier look.
        addList(o, "windowLog", s.windowLog,
                [](std::string& out, const std::string& title) { out += jsonString(title); });
        addList(o, "toolLog", s.toolLog,
                [](std::string& out, const std::string& caption) { out += jsonString(caption); });
        addList(o, "statusLog", s.statusLog, [](std::string& out, const reportStatus& st) {
            jsonObject e(out);
            e.add("view", st.view);
            e.add("text", st.text);
        });
        addList(o, "messages", s.messages, [](std::string& out, const reportMessage& m) {
            jsonObject e(out);
            e.add("caption", m.caption);
            e.add("text", m.text);
            e.add("buttons", m.buttons);
            e.add("answer", m.answer);
        });
    }
    out += '\n';
    return out;
}

bool testReportWriter::write(const testReportState& state) {
    // Compared without the serial, which would make every report new.
    std::string body = reportJson(state, 0);
    if (count != 0 && body == last)
        return false;
    last = std::move(body);
    // Raised before the file text is rendered, so the first report carries serial 1 and 0 is used
    // only for comparing.
    ++count;
    // Holds no data, so one object can serve all writers.
    static unsyncedFiles files;
    std::string error;
    // Rendered again because `last` holds the text with serial 0. The error text is dropped, and
    // the caller learns only whether the write succeeded.
    return writeFileAtomically(path, reportJson(state, count), error, files);
}
