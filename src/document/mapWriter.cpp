#include "document/mapWriter.h"

#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/builtinClasses.h"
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

// A plane from rounded points counts as the face's own plane within these: the tolerances the
// map check and the round trip of a saved map hold planes to.
constexpr double NORMAL_TOLERANCE = 0.01;
constexpr double DISTANCE_TOLERANCE = 0.1;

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

// A double quote would end the text early when it is read back, and a line break would move the
// rest of the key to another line; neither survives a round trip.
bool holdsQuoteOrLineBreak(std::string_view text) {
    return text.find_first_of("\"\r\n") != std::string_view::npos;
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

// Rounded half away from zero to a whole number for "%i". Values beyond the range of an int (a
// texture offset can be anything a file held) are held at its ends.
int roundedInt(float v) {
    if (std::fabs(v) < 2147483520.0f)                          // the largest float below 2^31
        return static_cast<int>(v >= 0 ? v + 0.5f : v - 0.5f); // as roundHalfAway, truncated
    if (!(v == v))
        return 0;
    return v > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

using intPoint = std::array<int, 3>;

// A point rounded for writing. `whole` tells whether it was whole before: a winding point within
// the editor's point tolerance of whole numbers is taken for the whole point it stands for (where
// two planes meet at a shallow angle, the float arithmetic of building moves their corner by a
// few hundredths, more than building's own snap removes).
inline intPoint roundPoint(const vec3& v, bool& whole) {
    const intPoint r{roundedInt(v[0]), roundedInt(v[1]), roundedInt(v[2])};
    whole = std::fabs(v[0] - static_cast<float>(r[0])) < POINT_EPSILON &&
            std::fabs(v[1] - static_cast<float>(r[1])) < POINT_EPSILON &&
            std::fabs(v[2] - static_cast<float>(r[2])) < POINT_EPSILON;
    return r;
}

// How far the plane through three whole-number points is from `target`, in units of the
// tolerances the map check and a saved map's round trip hold planes to: below 1 it is the same
// plane. Collinear points and a plane facing the other way are infinitely far.
double planeDeparture(const intPoint& a, const intPoint& b, const intPoint& c,
                      const plane& target) {
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = static_cast<double>(a[k]) - b[k];
        v[k] = static_cast<double>(c[k]) - b[k];
    }
    double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len == 0)
        return std::numeric_limits<double>::infinity();
    double worst = 0;
    double along = 0;
    double distance = 0;
    for (int k = 0; k < 3; ++k) {
        n[k] /= len;
        along += n[k] * target.normal[k];
        distance += n[k] * b[k];
        worst = std::max(worst, std::fabs(n[k] - target.normal[k]) / NORMAL_TOLERANCE);
    }
    if (along <= 0)
        return std::numeric_limits<double>::infinity();
    return std::max(worst, std::fabs(distance - target.distance) / DISTANCE_TOLERANCE);
}

// The plane the face's polygon lies in, fitted to all its corners (Newell's method), in double.
// The points are held to this plane rather than to the face's stored one: the map check rebuilds
// a face's plane from its first three corners, which on a short edge tilts it measurably, and a
// plane fitted to every corner comes out the same however the polygon was reached. The polygon
// runs clockwise seen from the front, so the fitted normal is turned round.
plane polygonPlane(const face& f) {
    const auto& pts = f.w->points;
    const std::size_t n = pts.size();
    double normal[3] = {0, 0, 0};
    double centre[3] = {0, 0, 0};
    for (std::size_t i = 0; i < n; ++i) {
        const vec3& a = pts[i].p;
        const vec3& b = pts[i + 1 < n ? i + 1 : 0].p;
        normal[0] += (static_cast<double>(a[1]) - b[1]) * (static_cast<double>(a[2]) + b[2]);
        normal[1] += (static_cast<double>(a[2]) - b[2]) * (static_cast<double>(a[0]) + b[0]);
        normal[2] += (static_cast<double>(a[0]) - b[0]) * (static_cast<double>(a[1]) + b[1]);
        for (int k = 0; k < 3; ++k)
            centre[k] += a[k];
    }
    const double len =
        std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    if (n < 3 || len == 0)
        return f.pl;
    plane p;
    double distance = 0;
    for (int k = 0; k < 3; ++k) {
        const double component = -normal[k] / len;
        p.normal[k] = static_cast<float>(component);
        distance += component * centre[k] / static_cast<double>(n);
    }
    p.distance = static_cast<float>(distance);
    return p;
}

// True when `p` lies on at least two faces of the brush other than `f`, as every corner of a
// closed solid does. A brush that is open, or lost faces when it was built, leaves polygons cut by
// planes it no longer has, or not cut at all (the corners of building's square): such points are
// no corners of the map, and reading the brush back would not give them again.
bool isBrushCorner(const face& f, const intPoint& p) {
    if (!f.owner)
        return true;
    const vec3 v{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
    int on = 0;
    for (const auto& other : f.owner->getFaces())
        if (other.get() != &f &&
            std::fabs(dot(v, other->pl.normal) - other->pl.distance) < ON_EPSILON && ++on == 2)
            return true;
    return false;
}

// The three points a face line gives. The plain rule, the winding's first three points rounded,
// is unsafe for saving a map and reading it back: rounding the points of a slanted face tilts its
// plane (often by more than the map check tolerates), and the winding a read builds from the
// written plane may start at another corner, so the next save would write other points. So the
// winding is walked from its lowest corner (least x, then y, then z: the same corner whichever
// one building started at), and the points are the first of:
//   1. the first triple of whole-number winding points, in that walk, that gives the face's plane
//      (any triple taken in winding order keeps the face's orientation), when its points are
//      corners of the brush (isBrushCorner);
//   2. the face's own defining points, when they are whole numbers and give its plane;
//   3. the triple of step 1 even when its points are no corners;
//   4. the walk's first three points rounded, when they give the plane;
//   5. the rounded triple (of winding points or defining points) that comes closest to it.
// A face is therefore never written without a plane, and with its own wherever whole numbers can
// express it; and reading the file back reproduces the plane and the polygon the choice came from,
// so a saved map saves to the same text again.
std::array<intPoint, 3> facePoints(const face& f) {
    const winding* w = f.w.get();
    std::array<bool, 3> ownWhole;
    const std::array<intPoint, 3> own{roundPoint(f.points[0], ownWhole[0]),
                                      roundPoint(f.points[1], ownWhole[1]),
                                      roundPoint(f.points[2], ownWhole[2])};
    if (!CINDRAL_ASSERT_TEXT(w && w->numpoints() > 0, "w->numpoints>0"))
        return own;
    const std::size_t n = std::min<std::size_t>(w->points.size(), MAX_POINTS_ON_WINDING);
    std::array<intPoint, MAX_POINTS_ON_WINDING> inOrder;
    std::array<bool, MAX_POINTS_ON_WINDING> inOrderWhole;
    std::size_t lowest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        inOrder[i] = roundPoint(w->points[i].p, inOrderWhole[i]);
        if (inOrder[i] < inOrder[lowest])
            lowest = i;
    }
    std::array<intPoint, MAX_POINTS_ON_WINDING> walk;
    std::array<bool, MAX_POINTS_ON_WINDING> whole;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t from = lowest + i < n ? lowest + i : lowest + i - n;
        walk[i] = inOrder[from];
        whole[i] = inOrderWhole[from];
    }
    if (n < 3)
        return {walk[0], walk[std::min<std::size_t>(1, n - 1)], walk[n - 1]};

    const plane target = polygonPlane(f);
    auto departure = [&](const intPoint& a, const intPoint& b, const intPoint& c) {
        return planeDeparture(a, b, c, target);
    };
    bool haveWhole = false;
    std::array<intPoint, 3> wholeTriple;
    for (std::size_t i = 0; i < n && !haveWhole; ++i)
        for (std::size_t j = i + 1; j < n && whole[i] && !haveWhole; ++j)
            for (std::size_t k = j + 1; k < n && whole[j] && !haveWhole; ++k)
                if (whole[k] && departure(walk[i], walk[j], walk[k]) < 1) {
                    wholeTriple = {walk[i], walk[j], walk[k]};
                    haveWhole = true;
                }
    if (haveWhole && isBrushCorner(f, wholeTriple[0]) && isBrushCorner(f, wholeTriple[1]) &&
        isBrushCorner(f, wholeTriple[2]))
        return wholeTriple;
    if (ownWhole[0] && ownWhole[1] && ownWhole[2] && departure(own[0], own[1], own[2]) < 1)
        return own;
    if (haveWhole)
        return wholeTriple;

    std::array<intPoint, 3> best{walk[0], walk[1], walk[2]};
    double bestDeparture = departure(best[0], best[1], best[2]);
    if (bestDeparture < 1)
        return best;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            for (std::size_t k = j + 1; k < n; ++k) {
                const double d = departure(walk[i], walk[j], walk[k]);
                if (d < bestDeparture) {
                    best = {walk[i], walk[j], walk[k]};
                    bestDeparture = d;
                }
            }
    if (departure(own[0], own[1], own[2]) < bestDeparture)
        best = own;
    return best;
}

char* putInt(char* p, int v) {
    return std::to_chars(p, p + 12, v).ptr;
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
    if (holdsQuoteOrLineBreak(name) || holdsQuoteOrLineBreak(value)) {
        const std::string* cls = owner.getKey("classname");
        fail(formatText("The key \"%s\" of a \"%s\" entity holds a double quote or a line break, "
                        "which a map file cannot hold.",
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
    const std::array<intPoint, 3> points = facePoints(f);
    char line[256];
    char* p = line;
    *p++ = '\t';
    *p++ = '\t';
    for (const intPoint& point : points) {
        *p++ = '(';
        for (int v : point) {
            *p++ = ' ';
            p = putInt(p, v);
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
    for (float v : {f.xoffset, f.yoffset, f.rotation}) {
        *p++ = ' ';
        p = putInt(p, roundedInt(v));
    }
    for (float v : {f.xscale, f.yscale}) {
        *p++ = ' ';
        p = putFixed(p, v);
    }
    *p++ = '\n';
    out.append(line, static_cast<std::size_t>(p - line));
}

void mapWriter::nameComment(const entity& e) {
    const std::string* name = e.getKey("XMPentityname");
    if (!name)
        return;
    // A comment ends at the line's end; a name with a line break would put its rest into the map.
    if (name->find_first_of("\r\n") != std::string::npos) {
        fail(formatText("The name \"%s\" holds a line break, which a map file cannot hold.",
                        quoted(*name).c_str()));
        return;
    }
    out.append("//");
    out.append(*name);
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
    const wadList& wads = document.getWads();
    const std::size_t count = (mapFormat && settings.exportOnlyOneWad)
                                  ? std::min<std::size_t>(wads.size(), 1)
                                  : wads.size();
    std::string wad;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            wad += ';';
        wad += wads[i]->fileName();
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

bool completeText(mapWriter& w, mapEntity& document, std::string& error) {
    if (!w.finish()) {
        error = w.error();
        return false;
    }
    document.clearModified();
    error.clear();
    return true;
}

bool completeFile(mapWriter& w, atomicFile& file, mapEntity& document, std::string& error) {
    if (!w.finish() || !file.commit()) {
        error = w.error();
        return false;
    }
    document.clearModified();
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
    return completeText(w, document, error);
}

bool writeMap(mapEntity& document, const mapWriteSettings& settings, uint32_t flags,
              std::string& text, std::string& error) {
    setWorldspawnKeys(document, settings, true);
    text.clear();
    mapWriter w(document, flags, text);
    writeMapTree(w, document);
    return completeText(w, document, error);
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
    return completeFile(w, file, document, error);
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
    return completeFile(w, file, document, error);
}
