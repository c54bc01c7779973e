// The map reader: the document's incremental read step, the entity body reader and the brush face
// reader. Reading is tolerant: malformed text gives a message, at most once per kind per read
// step, and reading goes on.

#include "document/brushBuild.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/resourceProvider.h"
#include "platform/fileBuffer.h"
#include "platform/userPrompts.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr std::size_t WORD_MAX = 200;
constexpr std::size_t TEXTURE_NAME_MAX = 1023;
// Coordinates beyond 2^24 are refused: no map comes near them, and beyond it a float winding no
// longer holds every whole unit.
constexpr long long COORDINATE_LIMIT = 16777216;
constexpr std::size_t ENTITIES_PER_STEP = 50;

const char* const readRestSentence = ".\nThis file may not be a map file.\n\nCindral will attempt "
                                     "to read the rest, but some data may be lost!";

void reportInvalidChar(fileBuffer& file, uint32_t& flags, char c, const char* where) {
    if (flags & readFlags::invalidCharShown)
        return;
    parseError(formatText("An invalid char(%c) was found in %s definition at line:%lu%s", c, where,
                          file.lineNumber(), readRestSentence));
    flags |= readFlags::invalidCharShown;
}

void reportBadNumber(fileBuffer& file, uint32_t& flags, std::string_view word) {
    if (flags & readFlags::badNumberShown)
        return;
    parseError(formatText("An invalid number (%.*s) was found in brush definition at line:%lu.\n\n"
                          "Cindral will attempt to read the rest, but some data may be lost!",
                          static_cast<int>(std::min<std::size_t>(word.size(), 40)), word.data(),
                          file.lineNumber()));
    flags |= readFlags::badNumberShown;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A point coordinate, kept exactly as written: maps made by today's editors hold decimals on
// rotated and vertex-edited brushes, and cutting them changes the brush. Nine of these are read
// per face line and nearly all are whole numbers, so digits alone are summed here; anything else
// goes through the general conversion. A word that is no number, or out of range, is refused.
bool parseCoordinate(std::string_view word, double& out) {
    const char* first = word.data();
    const char* last = word.data() + word.size();
    if (first != last && *first == '+')
        ++first;
    const bool negative = first != last && *first == '-';
    const char* digits = negative ? first + 1 : first;
    if (digits == last)
        return false;
    long long v = 0;
    const char* c = digits;
    for (; c != last && isDigit(*c); ++c) {
        v = v * 10 + (*c - '0');
        if (v > COORDINATE_LIMIT) // also keeps the sum from overflowing
            return false;
    }
    if (c == last && c != digits) {
        out = static_cast<double>(negative ? -v : v);
        return true;
    }
    double d = 0;
    const auto [ptr, ec] = std::from_chars(first, last, d);
    if (ec != std::errc() || ptr == first ||
        !(std::fabs(d) <= static_cast<double>(COORDINATE_LIMIT)))
        return false;
    out = d;
    return true;
}

// The texture fields are nearly always short plain decimals ("0", "-16", "1.000000"). With at
// most seven digits the digits form an integer that a float holds exactly, and so does the power
// of ten that places the point; one division of the two then rounds once, to the nearest float,
// which is the value the general conversion gives. False when the word is not of that form.
bool parseShortDecimal(const char* first, const char* last, float& out) {
    static constexpr float powersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
    const bool negative = first != last && *first == '-';
    if (negative)
        ++first;
    int32_t digits = 0;
    int32_t mantissa = 0;
    int32_t decimals = 0;
    bool point = false;
    for (; first != last; ++first) {
        const char c = *first;
        if (isDigit(c)) {
            if (++digits > 7)
                return false;
            mantissa = mantissa * 10 + (c - '0');
            decimals += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0)
        return false;
    const float v = static_cast<float>(mantissa) / powersOfTen[decimals];
    out = negative ? -v : v;
    return true;
}

// A decimal floating-point number; as much of the word as forms one. Not finite: refused.
bool parseFloat(std::string_view word, float& out) {
    const char* first = word.data();
    const char* last = word.data() + word.size();
    if (first != last && *first == '+')
        ++first;
    if (parseShortDecimal(first, last, out))
        return true;
    float v = 0;
    const auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

void skipCommentOrReport(fileBuffer& file, uint32_t& flags, const char* where) {
    file.getChar(); // the "/"
    if (file.peek() == '/')
        file.skipLine();
    else
        reportInvalidChar(file, flags, '/', where);
}

// One "( x y z )". False when the brackets are missing (reported once per step).
bool readPoint(fileBuffer& file, uint32_t& flags, dvec3& p) {
    file.skipWhitespace();
    bool ok = file.expect('(');
    bool closed = false;
    for (int k = 0; k < 3 && ok; ++k) {
        std::string_view word = file.readWord(WORD_MAX);
        // A point written without a blank before its ")" still closes here.
        if (k == 2 && word.size() > 1 && word.back() == ')') {
            word.remove_suffix(1);
            closed = true;
        }
        if (!parseCoordinate(word, p[k])) {
            reportBadNumber(file, flags, word);
            p[k] = 0;
        }
    }
    if (ok && !closed) {
        file.skipWhitespace();
        ok = file.expect(')');
    }
    if (!ok && !(flags & readFlags::badPointShown)) {
        parseError(formatText("A point without its brackets was found in brush definition at "
                              "line:%lu%s",
                              file.lineNumber(), readRestSentence));
        flags |= readFlags::badPointShown;
    }
    return ok;
}

// Consumes a block (its opening brace already read) with everything nested in it, quoted
// text and comments included, and reports it once per step.
uint32_t skipTooDeepBlock(fileBuffer& file, uint32_t flags) {
    if (!(flags & readFlags::tooDeepShown)) {
        parseError(formatText("Entities nested more than %d deep were found at line:%lu. They were "
                              "left out.\n\nCindral will attempt to read the rest, but some data "
                              "may be lost!",
                              MAX_NESTING, file.lineNumber()));
        flags |= readFlags::tooDeepShown;
    }
    std::size_t open = 1;
    while (open > 0 && !file.atEnd()) {
        const char c = file.getChar();
        if (c == '"')
            file.skipTo('"', true);
        else if (c == '/' && file.peek() == '/')
            file.skipLine();
        else if (c == '{')
            ++open;
        else if (c == '}')
            --open;
    }
    return flags;
}

// A word that is no number is reported, and the field keeps its value.
bool readFloatField(fileBuffer& file, uint32_t& flags, float& out) {
    const std::string_view word = file.readWord(WORD_MAX);
    if (parseFloat(word, out))
        return true;
    reportBadNumber(file, flags, word);
    return false;
}

// Whether only blanks stand between the position and the end of the line (or of the file).
bool atLineEnd(const fileBuffer& file) {
    std::size_t ahead = 0;
    while (file.peekAt(ahead) == ' ' || file.peekAt(ahead) == '\t')
        ++ahead;
    const char next = file.peekAt(ahead);
    return next == '\n' || next == '\r' || next == '\0';
}

// A texture axis component: any finite number, kept exactly.
bool parseAxisComponent(std::string_view word, double& out) {
    const char* first = word.data();
    const char* last = word.data() + word.size();
    if (first != last && *first == '+')
        ++first;
    double v = 0;
    const auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || ptr == first || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// One "[ x y z offset ]" of a Valve 220 face. False when a bracket is missing (reported once per
// step).
bool readAxis(fileBuffer& file, uint32_t& flags, dvec3& axis, float& offset) {
    file.skipWhitespace();
    bool ok = file.expect('[');
    bool closed = false;
    for (int k = 0; k < 4 && ok; ++k) {
        // An axis cut short by the end of its line must not take its numbers from the next.
        if (atLineEnd(file)) {
            ok = false;
            break;
        }
        std::string_view word = file.readWord(WORD_MAX);
        // An offset written without a blank before its "]" still closes here.
        if (k == 3 && word.size() > 1 && word.back() == ']') {
            word.remove_suffix(1);
            closed = true;
        }
        const bool number = k < 3 ? parseAxisComponent(word, axis[static_cast<std::size_t>(k)])
                                  : parseFloat(word, offset);
        if (!number)
            reportBadNumber(file, flags, word);
    }
    if (ok && !closed) {
        file.skipWhitespace();
        ok = file.expect(']');
    }
    if (!ok && !(flags & readFlags::badAxisShown)) {
        parseError(formatText("A texture axis without its brackets was found in brush definition "
                              "at line:%lu%s",
                              file.lineNumber(), readRestSentence));
        flags |= readFlags::badAxisShown;
    }
    return ok;
}

// Ends the reading of a map in a format this reader does not know: one message, then nothing
// more is read (a half-read map of another game would only mislead).
uint32_t refuseFormat(fileBuffer& file, uint32_t flags, const char* found) {
    if (!(flags & readFlags::unreadableFormat))
        prompts().messageBox("File Error - cannot continue",
                             formatText("This map uses a face format Cindral does not read: line "
                                        "%lu holds %s.",
                                        file.lineNumber(), found),
                             promptButtons::ok, promptIcon::stop);
    return flags | readFlags::unreadableFormat;
}

// What a brush block of another game's format begins with, when the next word is one: Quake 3
// and Doom 3 brush primitives and patches.
const char* otherBrushFormat(const fileBuffer& file) {
    const std::string_view rest = file.contents().substr(file.tell());
    if (rest.starts_with("brushDef"))
        return "a brush primitive (brushDef), as Quake 3 and later games write them";
    if (rest.starts_with("patchDef"))
        return "a patch (patchDef), as Quake 3 and later games write them";
    return nullptr;
}

// The texture fields of a face line, after its name: "xoff yoff rotation xscale yscale" in the
// classic form, or "[ s axis, xoff ] [ t axis, yoff ] rotation xscale yscale" in the Valve 220
// form, whose axes the face keeps. Numbers that follow on the same line are the surface flags of
// a Quake 2 style map, which this reader refuses.
uint32_t readTextureFields(fileBuffer& file, uint32_t flags, face& f) {
    bool numbers = true;
    file.skipWhitespace();
    if (file.peek() == '[') {
        auto axes = std::make_unique<textureAxes>();
        if (!readAxis(file, flags, axes->s, f.xoffset) ||
            !readAxis(file, flags, axes->t, f.yoffset)) {
            file.skipLine(); // the rest of a broken line cannot be placed
            return flags;
        }
        f.axes = std::move(axes);
        for (float* field : {&f.rotation, &f.xscale, &f.yscale})
            numbers = readFloatField(file, flags, *field) && numbers;
    } else {
        for (float* field : {&f.xoffset, &f.yoffset, &f.rotation, &f.xscale, &f.yscale})
            numbers = readFloatField(file, flags, *field) && numbers;
    }
    // A line that went wrong above may have run into the next one: only a sound line can tell
    // what follows it.
    if (!numbers)
        return flags;
    std::size_t ahead = 0;
    while (file.peekAt(ahead) == ' ' || file.peekAt(ahead) == '\t')
        ++ahead;
    const char next = file.peekAt(ahead);
    if ((next >= '0' && next <= '9') || next == '-' || next == '+' || next == '.') {
        file.seekTo(file.tell() + ahead);
        return refuseFormat(file, flags,
                            "surface flags after the texture scales, as Quake 2 and "
                            "later games write them");
    }
    return flags;
}

void finishDeferredBuild() {
    if (deferredBrushBuild* later = deferredBrushBuild::active())
        later->finish();
}

} // namespace

uint32_t readFaces(brush& b, fileBuffer& file, const wadList& wads, uint32_t flags) {
    deferredBrushBuild* later = deferredBrushBuild::active();
    const face* previous = nullptr;
    for (;;) {
        file.skipWhitespace();
        if (file.atEnd()) {
            if (!(flags & readFlags::endOfFileShown)) {
                parseError("Unexpected end of file in brush definition! Chances are, the end of "
                           "this file has been but off, or there are mismatched braces.");
                flags |= readFlags::endOfFileShown;
            }
            break;
        }
        const char c = file.peek();
        if (c == '"' || c == '}')
            break;
        if (c == '(') {
            std::array<dvec3, 3> p{};
            bool ok = true;
            for (auto& point : p)
                ok = readPoint(file, flags, point) && ok;
            if (!ok) {
                file.skipLine(); // the rest of a broken face line cannot be placed
                continue;
            }
            face* f = b.addFace(p[0], p[1], p[2], MAX_FILE_FACES);
            if (!f) {
                if (!(flags & readFlags::tooManyFacesShown)) {
                    parseError(formatText(
                        "At least one brush in this map has too many faces.\n\nThis first occured "
                        "at line %lu.\n Cindral will attempt to continue, but be warned: data will "
                        "be lost!",
                        file.lineNumber()));
                    flags |= readFlags::tooManyFacesShown;
                }
                face surplus; // read to its end, and dropped
                file.readWord(TEXTURE_NAME_MAX);
                flags = readTextureFields(file, flags, surplus);
                if (flags & readFlags::unreadableFormat)
                    break;
                continue;
            }
            f->pointsAsRead = true;
            const std::string_view name = file.readWord(TEXTURE_NAME_MAX);
            // The faces of a brush mostly share one texture: interned and looked up once.
            if (!previous || previous->name != name) {
                f->name = name;
                f->tex = resolveTexture(wads, f->name);
            } else {
                f->name = previous->name;
                f->tex = previous->tex;
            }
            previous = f;
            flags = readTextureFields(file, flags, *f);
            if (flags & readFlags::unreadableFormat)
                break;
        } else if (c == '/') {
            skipCommentOrReport(file, flags, "brush");
        } else {
            reportInvalidChar(file, flags, c, "brush");
            file.getChar();
        }
    }
    if (later)
        later->add(b);
    else
        buildBrush(b);
    return flags;
}

void entity::readKeyPair(fileBuffer& file, std::string_view& name, std::string_view& value) {
    file.expect('"');
    // Names and values are kept whole, however long: cutting them would change the map.
    name = file.readUntil('"', std::string_view::npos, true);
    file.skipTo('"', true);
    value = file.readUntil('"', std::string_view::npos, true);
}

uint32_t entity::readBody(fileBuffer& file, const wadList& wads, uint32_t flags,
                          bool& closedByBrace, int depth) {
    closedByBrace = false;
    bool facesRead = false;
    for (;;) {
        file.skipWhitespace();
        if (file.atEnd()) {
            flags |= readFlags::endOfFileShown;
            break;
        }
        const char c = file.peek();
        if (c == '/') {
            skipCommentOrReport(file, flags, "entity");
        } else if (c == '"') {
            std::string_view name, value;
            readKeyPair(file, name, value);
            setKey(name, value);
        } else if (c == '(') {
            // More faces for a brush read before (its lines interrupted by a key, or the
            // document's own faces, read over several steps): it is built first, as when each
            // brush was built as it was read, so that its box and its count of faces are what
            // they were then.
            if (facesRead || !parentEntity())
                finishDeferredBuild();
            flags = readFaces(brushPart, file, wads, flags);
            facesRead = true;
        } else if (c == '{') {
            file.getChar();
            if (depth + 1 >= MAX_NESTING) {
                flags = skipTooDeepBlock(file, flags);
            } else {
                entity* child = addChild(std::make_unique<entity>());
                bool childClosed;
                flags = child->readBody(file, wads, flags, childClosed, depth + 1);
            }
        } else if (c == '}') {
            file.getChar();
            closedByBrace = true;
            break;
        } else if (const char* other = otherBrushFormat(file)) {
            flags = refuseFormat(file, flags, other);
        } else {
            reportInvalidChar(file, flags, c, "entity");
            file.getChar();
        }
        if (flags & readFlags::unreadableFormat)
            break;
    }
    if (cls && cls->hasDefaultFlags)
        setFlags(cls->defaultFlags);
    return flags;
}

uint32_t entity::read(fileBuffer& file, const wadList& wads, uint32_t flags) {
    bool closed;
    return readBody(file, wads, flags, closed);
}

namespace {
// The version number of a text: the characters at 0, 2, 3 and 4 as the bytes of a 32-bit
// number, most significant first; positions past the end count as 0.
uint32_t versionNumber(std::string_view text) {
    uint32_t v = 0;
    for (std::size_t i : {0u, 2u, 3u, 4u})
        v = (v << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    return v;
}
} // namespace

uint32_t mapEntity::readStep(fileBuffer& file, textureArchive* defaultWad, uint32_t flags,
                             resourceProvider& resources) {
    indexDirty = true;
    if (entitiesRead == 0) {
        // Blank lines and comments may stand before the worldspawn's brace; skipping them keeps
        // a leading blank line from making a second worldspawn.
        for (;;) {
            file.skipWhitespace();
            if (file.peek() == '/' && file.peekAt(1) == '/')
                file.skipLine();
            else
                break;
        }
        if (!file.atEnd() && file.peek() == '{')
            file.getChar();
        wads.clear();
        if (defaultWad)
            wads.push_back(defaultWad);
        wadKeyAsRead.reset();
        clearModified();
        getEntityList().clear();
        currentLayer = nullptr;
    }

    bool done = false;
    std::size_t readThisCall = 0;
    while (!done && readThisCall < ENTITIES_PER_STEP) {
        file.skipWhitespace();
        if (file.atEnd()) {
            done = true;
            break;
        }
        const char c = file.peek();
        if (c == '/') {
            skipCommentOrReport(file, flags, "worldspawn");
        } else if (c == '"') {
            std::string_view name, value;
            readKeyPair(file, name, value);
            setKey(name, value);
            if (equalsIgnoringCase(name, "wad") && !(flags & readFlags::noResources)) {
                wadKeyAsRead = std::string(value);
                wads.clear();
                std::string_view rest = value;
                while (!rest.empty()) {
                    const std::size_t semi = rest.find(';');
                    const std::string_view part = rest.substr(0, semi);
                    if (!part.empty())
                        wads.push_back(resources.loadWadFile(part, false));
                    if (semi == std::string_view::npos)
                        break;
                    rest.remove_prefix(semi + 1);
                }
            } else if (name == "XMPqc" && !(flags & readFlags::noResources)) {
                classList = resources.loadQcFile(value, false);
            } else if (name == "XMPversion" && versionNumber(value) > versionNumber("1.01")) {
                prompts().messageBox(
                    "Warning",
                    "This map was created with a version of Cindral more advanced than this one. "
                    "It may contain information which may be corrupted by this version. This you "
                    "are not sure, save the map with a new filename.",
                    promptButtons::ok, promptIcon::warning);
            }
        } else if (c == '(') {
            // The worldspawn's own faces may come in several steps: built so far first.
            finishDeferredBuild();
            flags = readFaces(getBrush(), file, wads, flags);
        } else if (c == '{') {
            file.getChar();
            entity* child = getEntityList().append(std::make_unique<entity>());
            flags = child->read(file, wads, flags);
            ++entitiesRead;
            ++readThisCall;
        } else if (c == '}') {
            file.getChar();
            done = true;
        } else {
            reportInvalidChar(file, flags, c, "worldspawn");
            file.getChar();
        }
        if (flags & readFlags::unreadableFormat) {
            entitiesRead = 0; // the load ends here; the caller drops the document
            return flags;
        }
    }
    if (done)
        flags = finishWorldspawn(file, flags);
    return flags;
}

uint32_t mapEntity::finishWorldspawn(fileBuffer& file, uint32_t flags) {
    entitiesRead = 0;
    currentLayer = nullptr;
    for (entity* child : getEntityList()) {
        const std::string* cn = child->getKey("classname");
        if (cn && equalsIgnoringCase(*cn, "layer")) {
            currentLayer = child;
            break;
        }
    }
    if (!currentLayer) {
        linkedList<entity> others;
        others.appendAll(getEntityList());
        currentLayer = getEntityList().append(makeLayer("import"));
        currentLayer->getEntityList().appendAll(others);
    }

    for (std::size_t i = 0; i < wads.size();) {
        bool later = false;
        for (std::size_t j = i + 1; j < wads.size() && !later; ++j)
            later = wads[j] == wads[i];
        if (later)
            wads.erase(wads.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    wadsAsRead = wads;

    // The rest of a .map file: the point and brush entities that follow the worldspawn block.
    // A stray "}" among them is reported and reading goes on, so nothing after it is lost.
    while (!file.atEnd()) {
        bool closed = false;
        const std::size_t at = file.tell();
        flags = readBody(file, wads, flags, closed);
        if (flags & readFlags::unreadableFormat)
            return flags;
        if (closed)
            reportInvalidChar(file, flags, '}', "entity");
        if (file.tell() == at)
            break;
    }

    if (!getKey("XMPentityname"))
        setKey("XMPentityname", "worldspawn");
    return flags;
}
