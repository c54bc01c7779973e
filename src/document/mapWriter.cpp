#include "document/mapWriter.h"

#include "document/builtinClasses.h"
#include "document/entityClass.h"
#include "document/facePoints.h"
#include "document/mapEntity.h"
#include "platform/userPrompts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Text is handed to the file once this much has gathered: few large writes instead of many small
// ones, and the whole map is never held twice.
constexpr std::size_t CHUNK_SIZE = 1 << 20;

// How much of a long name a message quotes.
constexpr int QUOTED_NAME_MAX = 60;

const char* const VERSION = "1.01";
const char* const DEFAULT_MESSAGE = "Cindral-generated map!";

// The header is three lines of 30 characters: the product name stands right-aligned in the last.
constexpr std::string_view HEADER = "//////////////////////////////\n"
                                    "//     --- Map created with //\n"
                                    "//                  Cindral //\n";

templatePlacementFunction& templatePlacement() {
    static templatePlacementFunction f;
    return f;
}

// Keys whose names begin with the letters X, M, P in any case are the editor's own: the game's
// tools never see them.
bool isEditorKey(std::string_view name) {
    auto is = [](char c, char upper) { return c == upper || c == upper - 'A' + 'a'; };
    return name.size() >= 3 && is(name[0], 'X') && is(name[1], 'M') && is(name[2], 'P');
}

// A double quote would end the text early when it is read back. Anything else the reader takes
// (line breaks included: a "message" of several lines) is written as it is.
bool holdsQuote(std::string_view text) {
    return text.find('"') != std::string_view::npos;
}

// A texture name is one word of a face line: a blank would split it and an empty name would take
// the next number for the name.
bool isWritableTextureName(std::string_view name) {
    return !name.empty() && name.find_first_of(" \t\r\n\"") == std::string_view::npos;
}

std::string quoted(std::string_view text) {
    if (text.size() > QUOTED_NAME_MAX)
        return std::string(text.substr(0, QUOTED_NAME_MAX)) + "...";
    return std::string(text);
}

char lowerCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char* putInt(char* p, int v) {
    return std::to_chars(p, p + 12, v).ptr;
}

// The longest text putNumber writes: the fixed form of the largest double, its sign and point.
constexpr std::size_t NUMBER_TEXT_MAX = 320;

// A whole number as an integer, anything else as the shortest decimal text that reads back to the
// same value. Never in exponent form: the game's tools and older readers expect plain decimals.
// A zero read as "-0" (other editors write texture axes so) is written so again.
template <class T> char* putNumber(char* p, T v) {
    if (std::fabs(v) < static_cast<T>(1e15) && v == std::trunc(v)) {
        if (v == 0 && std::signbit(v))
            *p++ = '-';
        return std::to_chars(p, p + 20, static_cast<long long>(v)).ptr;
    }
    if (!std::isfinite(v))
        return putInt(p, 0);
    return std::to_chars(p, p + NUMBER_TEXT_MAX, v, std::chars_format::fixed).ptr;
}

// "%f": six decimals, rounded as printf rounds. Texture scales are nearly always a float with a
// short decimal expansion (1, 0.5, -0.25): when the value times a million is a whole number it
// is written from that number directly, which gives exactly printf's digits.
char* putFixed(char* p, float v) {
    const double d = v;
    const double scaled = d * 1e6; // exact: 24 bits of mantissa times 20 bits
    if (std::fabs(scaled) < 1e15 && scaled == std::trunc(scaled)) {
        const auto millionths = static_cast<long long>(std::fabs(scaled));
        if (std::signbit(d))
            *p++ = '-';
        p = std::to_chars(p, p + 20, millionths / 1000000).ptr;
        *p++ = '.';
        long long fraction = millionths % 1000000;
        for (int i = 5; i >= 0; --i) {
            p[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        return p + 6;
    }
    return std::to_chars(p, p + 64, d, std::chars_format::fixed, 6).ptr;
}
} // namespace

void setTemplatePlacementFunction(templatePlacementFunction f) {
    templatePlacement() = std::move(f);
}

// ---- mapWriter ----------------------------------------------------------------------------------

mapWriter::mapWriter(const mapEntity& document, uint32_t flags, std::string& out, atomicFile* file)
    : doc(document), flags(flags), out(out), file(file) {}

void mapWriter::fail(std::string why) {
    if (failure.empty())
        failure = std::move(why);
}

std::string mapWriter::error() const {
    if (!failure.empty())
        return failure;
    return file ? file->error() : std::string();
}

void mapWriter::flushIfLarge() {
    if (file && out.size() >= CHUNK_SIZE) {
        file->write(out);
        out.clear();
    }
}

bool mapWriter::finish() {
    if (file && !out.empty()) {
        file->write(out);
        out.clear();
    }
    return ok();
}

void mapWriter::text(std::string_view s) {
    out.append(s);
}

void mapWriter::keyLine(const entity& owner, std::string_view name, std::string_view value) {
    if (holdsQuote(name) || holdsQuote(value)) {
        const std::string* cls = owner.getKey("classname");
        fail(formatText("The key \"%s\" of a \"%s\" entity holds a double quote, which a map "
                        "file cannot hold.",
                        quoted(name).c_str(), cls ? quoted(*cls).c_str() : ""));
        return;
    }
    out.append("\t\"");
    out.append(name);
    out.append("\" \"");
    out.append(value);
    out.append("\"\n");
}

void mapWriter::faceLine(const face& f) {
    if (!isWritableTextureName(f.name)) {
        fail(f.name.empty()
                 ? std::string("A face has no texture name, which a map file cannot hold.")
                 : formatText("The texture name \"%s\" holds a blank, a double quote or "
                              "a line break, which a map file cannot hold.",
                              quoted(f.name).c_str()));
        return;
    }
    const std::array<dvec3, 3> points = writtenFacePoints(f);
    char line[(NUMBER_TEXT_MAX + 1) * 9 + 16];
    char* p = line;
    *p++ = '\t';
    *p++ = '\t';
    for (const dvec3& point : points) {
        *p++ = '(';
        for (double v : point) {
            *p++ = ' ';
            p = putNumber(p, v);
        }
        *p++ = ' ';
        *p++ = ')';
        *p++ = ' ';
    }
    out.append(line, static_cast<std::size_t>(p - line));
    const std::size_t nameAt = out.size();
    out.append(f.name);
    for (std::size_t i = nameAt; i < out.size(); ++i)
        out[i] = lowerCase(out[i]);
    p = line;
    if (f.axes) {
        // The Valve 220 form: "[ s axis, x offset ] [ t axis, y offset ] rotation xscale yscale",
        // every value as exact as it was read.
        const std::pair<const dvec3*, float> rows[2] = {{&f.axes->s, f.xoffset},
                                                        {&f.axes->t, f.yoffset}};
        for (const auto& [axis, offset] : rows) {
            *p++ = ' ';
            *p++ = '[';
            for (double v : *axis) {
                *p++ = ' ';
                p = putNumber(p, v);
            }
            *p++ = ' ';
            p = putNumber(p, offset);
            *p++ = ' ';
            *p++ = ']';
        }
        for (float v : {f.rotation, f.xscale, f.yscale}) {
            *p++ = ' ';
            p = putNumber(p, v);
        }
    } else {
        for (float v : {f.xoffset, f.yoffset, f.rotation}) {
            *p++ = ' ';
            p = putInt(p, roundedInt(v));
        }
        for (float v : {f.xscale, f.yscale}) {
            *p++ = ' ';
            p = putFixed(p, v);
        }
    }
    *p++ = '\n';
    out.append(line, static_cast<std::size_t>(p - line));
}

void mapWriter::nameComment(const entity& e) {
    const std::string* name = e.getKey("XMPentityname");
    if (!name)
        return;
    // A comment ends at the line's end: the line breaks of a name become blanks, or its rest would
    // stand in the map as text.
    out.append("//");
    const std::size_t at = out.size();
    out.append(*name);
    std::replace_if(
        out.begin() + static_cast<std::ptrdiff_t>(at), out.end(),
        [](char c) { return c == '\r' || c == '\n'; }, ' ');
    out.append("\n");
}

void mapWriter::innerContent(const entity& e) {
    nameComment(e);
    if (e.getNumFaces() > 0) {
        out.append("\t{\n");
        for (const auto& f : e.getBrush().getFaces())
            faceLine(*f);
        out.append("\t}\n");
    }
    flushIfLarge();
    childrenInner(e);
}

void mapWriter::entityBlock(const entity& e) {
    nameComment(e);
    out.append("{\n");
    for (int i = 0; i < e.numKeys(); ++i)
        if (!isEditorKey(e.keyName(i)))
            keyLine(e, e.keyName(i), e.keyValue(i));
    if (e.getNumFaces() > 0) {
        out.append("\t{\n");
        for (const auto& f : e.getBrush().getFaces())
            faceLine(*f);
        out.append("\t}\n");
    }
    // Whatever the entity's group state, its brushes belong in its block: exporting while a
    // door is the open leading group must not move the door into the world.
    childrenInner(e);
    out.append("}\n");
    flushIfLarge();
}

void mapWriter::childrenInner(const entity& e) {
    for (const entity* child : e.getEntityList())
        if (const entityClass* cls = child->getClass())
            cls->writeMapInner(*child, *this);
}

void mapWriter::childrenOuter(const entity& e) {
    for (const entity* child : e.getEntityList())
        if (const entityClass* cls = child->getClass())
            cls->writeMapOuter(*child, *this);
}

bool mapWriter::beginTemplate(const entity* source) {
    for (const entity* t : templatesBeingWritten)
        if (t == source)
            return false;
    templatesBeingWritten.push_back(source);
    return true;
}

void mapWriter::endTemplate(const entity* source) {
    for (auto it = templatesBeingWritten.begin(); it != templatesBeingWritten.end(); ++it)
        if (*it == source) {
            templatesBeingWritten.erase(it);
            return;
        }
}

// ---- How each class comes out in a .map file --------------------------------------------------

// A game entity's content goes into its own block (writeMapOuter); everything else (brushes,
// layers, hidden entities) puts its brushes into the enclosing block.
void entityClass::writeMapInner(const entity& e, mapWriter& out) const {
    if (out.visibleOnly() && !isVisible(e))
        return;
    if (isGameEntity())
        return;
    out.innerContent(e);
}

// A game entity's block, then the blocks of the game entities below it. Those follow the block
// rather than standing inside it: the game's compiler reads only top-level entity blocks.
void entityClass::writeMapOuter(const entity& e, mapWriter& out) const {
    if (out.visibleOnly() && !isVisible(e))
        return;
    if (isGameEntity())
        out.entityBlock(e);
    out.childrenOuter(e);
}

// An instance stands for its template placed where the instance is. The placed copy is written
// flattened like a layer: its brushes go into the enclosing block, its game entities become their
// own blocks. A template that holds an instance of itself is written once.
void templateInstanceEntityClass::writeMapInner(const entity& e, mapWriter& out) const {
    if (out.visibleOnly() && !isVisible(e))
        return;
    placedTemplate placed;
    if (templatePlacement())
        placed = templatePlacement()(e, out.document());
    if (!placed.copy) {
        entityClass::writeMapInner(e, out);
        return;
    }
    if (!out.beginTemplate(placed.source))
        return;
    out.innerContent(*placed.copy);
    out.endTemplate(placed.source);
}

void templateInstanceEntityClass::writeMapOuter(const entity& e, mapWriter& out) const {
    if (out.visibleOnly() && !isVisible(e))
        return;
    placedTemplate placed;
    if (templatePlacement())
        placed = templatePlacement()(e, out.document());
    if (!placed.copy) {
        entityClass::writeMapOuter(e, out);
        return;
    }
    if (!out.beginTemplate(placed.source))
        return;
    out.childrenOuter(*placed.copy);
    out.endTemplate(placed.source);
}

// ---- The two formats ----------------------------------------------------------------------------

std::string_view mapFileHeader() {
    return HEADER;
}

void setWorldspawnKeys(mapEntity& document, const mapWriteSettings& settings, bool mapFormat) {
    const bool onlyOne = mapFormat && settings.exportOnlyOneWad;
    std::string wad;
    if (const std::string* asRead = document.wadValueAsRead()) {
        // The map's own list, as it was read: an archive this machine lacks stands in it still.
        wad = onlyOne ? asRead->substr(0, asRead->find(';')) : *asRead;
    } else {
        const wadList& wads = document.getWads();
        const std::size_t count = onlyOne ? std::min<std::size_t>(wads.size(), 1) : wads.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0)
                wad += ';';
            wad += wads[i]->fileName();
        }
    }
    document.setKeyInPlace("wad", wad);
    const entityClassList* classes = document.getClassList();
    document.setKeyInPlace("XMPqc", classes ? classes->getFileName() : std::string());
    document.setKeyInPlace("XMPversion", VERSION);
    if (!document.getKey("worldtype"))
        document.setKey("worldtype", std::to_string(settings.defaultWorldType));
    if (!document.getKey("sounds"))
        document.setKey("sounds", std::to_string(settings.defaultSounds));
    if (!document.getKey("message"))
        document.setKey("message", DEFAULT_MESSAGE);
}

namespace {

void writeXmpEntityHead(mapWriter& w, const entity& e) {
    w.text("{\n");
    for (int i = 0; i < e.numKeys(); ++i)
        w.keyLine(e, e.keyName(i), e.keyValue(i));
    for (const auto& f : e.getBrush().getFaces())
        w.faceLine(*f);
}

// The whole tree, nested. Grouping can nest entities to any depth, so the walk keeps its own stack
// instead of recursing.
void writeXmpTree(mapWriter& w, const mapEntity& document) {
    struct level {
        const entity* e;
        std::size_t next;
    };
    std::vector<level> stack;
    writeXmpEntityHead(w, document);
    stack.push_back({&document, 0});
    while (!stack.empty() && w.ok()) {
        level& top = stack.back();
        if (const entity* child = top.e->getEntityList().itemAt(top.next)) {
            ++top.next;
            writeXmpEntityHead(w, *child);
            stack.push_back({child, 0});
        } else {
            w.text("}\n");
            stack.pop_back();
        }
        w.flushIfLarge();
    }
}

void writeMapTree(mapWriter& w, const mapEntity& document) {
    w.text(HEADER);
    w.text("{\n");
    for (int i = 0; i < document.numKeys(); ++i)
        if (!isEditorKey(document.keyName(i)))
            w.keyLine(document, document.keyName(i), document.keyValue(i));
    // Faces on the document itself are a brush of the world like any other.
    if (document.getNumFaces() > 0) {
        w.text("\t{\n");
        for (const auto& f : document.getBrush().getFaces())
            w.faceLine(*f);
        w.text("\t}\n");
    }
    w.childrenInner(document);
    w.text("}\n");
    w.childrenOuter(document);
}

bool completeText(mapWriter& w, std::string& error) {
    if (!w.finish()) {
        error = w.error();
        return false;
    }
    error.clear();
    return true;
}

bool completeFile(mapWriter& w, atomicFile& file, std::string& error) {
    if (!w.finish() || !file.commit()) {
        error = w.error();
        return false;
    }
    error.clear();
    return true;
}

} // namespace

bool writeXmp(mapEntity& document, const mapWriteSettings& settings, std::string& text,
              std::string& error) {
    setWorldspawnKeys(document, settings, false);
    text.clear();
    mapWriter w(document, 0, text);
    writeXmpTree(w, document);
    return completeText(w, error);
}

bool writeMap(mapEntity& document, const mapWriteSettings& settings, uint32_t flags,
              std::string& text, std::string& error) {
    setWorldspawnKeys(document, settings, true);
    text.clear();
    mapWriter w(document, flags, text);
    writeMapTree(w, document);
    return completeText(w, error);
}

bool writeXmpFile(mapEntity& document, const std::string& fileName,
                  const mapWriteSettings& settings, std::string& error, fileLayer& layer) {
    setWorldspawnKeys(document, settings, false);
    atomicFile file(fileName, layer);
    if (!file.open()) {
        error = file.error();
        return false;
    }
    std::string buffer;
    buffer.reserve(CHUNK_SIZE + 4096);
    mapWriter w(document, 0, buffer, &file);
    writeXmpTree(w, document);
    return completeFile(w, file, error);
}

bool writeMapFile(mapEntity& document, const std::string& fileName,
                  const mapWriteSettings& settings, uint32_t flags, std::string& error,
                  fileLayer& layer) {
    setWorldspawnKeys(document, settings, true);
    atomicFile file(fileName, layer);
    if (!file.open()) {
        error = file.error();
        return false;
    }
    std::string buffer;
    buffer.reserve(CHUNK_SIZE + 4096);
    mapWriter w(document, flags, buffer, &file);
    writeMapTree(w, document);
    return completeFile(w, file, error);
}
