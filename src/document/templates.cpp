/*
 * Turns template instances into real geometry by finding the definition an instance names,
 * deep-copying it and moving the copy to where the instance stands. The link is only a name: the
 * instance's "XMPclass" is looked up in the document tree on each request, so nothing is cached
 * and an edited template shows in the next copy. Box queries and .map writing reach this code
 * through two hooks, which work only after installTemplateHooks has run. The definitions
 * themselves are never changed by placement.
 */
#include "document/templates.h"

#include "document/bounds.h"
#include "document/builtinClasses.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/mapWriter.h"
#include "document/transform.h"
#include "geometry/degrees.h"
#include "geometry/matrix.h"

#include <charconv>
#include <cmath>

namespace {

// Drops one "+" as well, because std::from_chars accepts only a minus sign.
std::string_view skipBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    return text;
}

// The leading decimal number of a key, as the standard conversion reads it; 0 when there is none.
float leadingFloat(const std::string& text) {
    const std::string_view s = skipBlanks(text);
    float v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() ? v : 0.0f;
}

// Conversion stops at the first character that is no digit, so "90.5" gives 90; text without a
// number, or one out of range, gives 0.
long long leadingInteger(const std::string& text) {
    const std::string_view s = skipBlanks(text);
    long long v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() ? v : 0;
}

// Climbs the parent links to the root. The result is null while the entity hangs in no document,
// as with a freshly made instance.
const mapEntity* documentOf(const entity& e) {
    const entity* root = &e;
    while (const entity* up = root->parentEntity())
        root = up;
    return dynamic_cast<const mapEntity*>(root);
}

// Depth-first, parent before children: of several templates with the same name the first in tree
// order wins. The name ignores case, the classname does not.
const entity* findTemplate(const entity& e, const std::string& name) {
    const std::string* entityName = e.getKey("XMPentityname");
    const std::string* className = e.getKey("classname");
    if (entityName && className && *className == "templateClass" &&
        equalsIgnoringCase(*entityName, name))
        return &e;
    for (const entity* child : e.getEntityList())
        if (const entity* found = findTemplate(*child, name))
            return found;
    return nullptr;
}

void collectTemplateNames(const entity& e, std::vector<std::string>& out) {
    const std::string* className = e.getKey("classname");
    if (className && *className == "templateClass") {
        const std::string* name = e.getKey("XMPentityname");
        // A template without a name is listed under this label, yet findTemplate cannot find it by
        // that label, since it requires the key.
        out.push_back(name ? *name : "Unnamed");
    }
    for (const entity* child : e.getEntityList())
        collectTemplateNames(*child, out);
}

// The box of a placed copy: what its content occupies (the template entity itself is only a
// container).
std::optional<templateBox> placedBox(const entity& instance) {
    const mapEntity* document = documentOf(instance);
    if (!document)
        return std::nullopt;
    std::unique_ptr<entity> copy = placedTemplateCopy(instance, *document);
    if (!copy)
        return std::nullopt;
    templateBox box;
    if (!entityBounds(*copy, box.mins, box.maxs))
        return std::nullopt;
    return box;
}

} // namespace

entity* templateFor(const entity& instance) {
    const mapEntity* document = documentOf(instance);
    return document ? templateFor(instance, *document) : nullptr;
}

entity* templateFor(const entity& instance, const mapEntity& document) {
    const std::string* name = instance.getKey("XMPclass");
    if (!name)
        return nullptr;
    return const_cast<entity*>(findTemplate(document, *name));
}

// Scale, then rotation, then move; the order matters. With scale 2, angle 180 and origin (100 0
// 0), the point (10 0 0) goes to (20 0 0), (-20 0 0) and finally (80 0 0). Moving first would
// scale and turn the offset too.
void placeTemplate(const entity& instance, entity& copy) {
    const std::string* sx = instance.getKey("XMPscalex");
    const std::string* sy = instance.getKey("XMPscaley");
    const std::string* sz = instance.getKey("XMPscalez");
    // Scaling needs all three keys. A factor that is not a number reads as 0 and so leaves the
    // size unchanged.
    if (sx && sy && sz) {
        const vec3 s{leadingFloat(*sx), leadingFloat(*sy), leadingFloat(*sz)};
        // A factor of 0 would flatten the template into nothing a map can hold.
        if (std::isfinite(s[0]) && std::isfinite(s[1]) && std::isfinite(s[2]) && s[0] != 0 &&
            s[1] != 0 && s[2] != 0)
            transformEntity(copy, matrix::diagonal(s), {0, 0, 0});
    }
    if (const std::string* angle = instance.getKey("angle")) {
        // The remainder is taken before narrowing, so a huge angle still fits an int: 725 becomes
        // 5.
        const int a = reduceDegrees(static_cast<int>(leadingInteger(*angle) % 360));
        if (a != 0)
            transformEntity(copy, matrix::rotation(2, a), {0, 0, 0});
    }
    if (instance.hasOrigin())
        translateEntity(copy, instance.origin);
}

std::unique_ptr<entity> placedTemplateCopy(const entity& instance, const mapEntity& document) {
    const entity* source = templateFor(instance, document);
    if (!source)
        return nullptr;
    std::unique_ptr<entity> copy = source->copy();
    placeTemplate(instance, *copy);
    return copy;
}

void installTemplateHooks() {
    setTemplateBoxFunction(placedBox);
    setTemplatePlacementFunction([](const entity& instance, const mapEntity& document) {
        placedTemplate placed;
        // The source travels with the copy because the writer's guard against a template inside
        // itself compares definitions, and every copy is a new object.
        placed.source = templateFor(instance, document);
        if (placed.source) {
            placed.copy = placed.source->copy();
            placeTemplate(instance, *placed.copy);
        }
        return placed;
    });
}

std::vector<std::string> templateNames(const mapEntity& document) {
    std::vector<std::string> out;
    collectTemplateNames(document, out);
    return out;
}

// The values are stored as text and not checked here; placeTemplate parses them later. No origin
// is set, so the caller has to position the instance.
std::unique_ptr<entity> makeTemplateInstance(const std::string& templateName,
                                             const std::string& name, const std::string& scaleX,
                                             const std::string& scaleY, const std::string& scaleZ,
                                             const std::string& angle) {
    auto instance = std::make_unique<entity>();
    instance->setKey("classname", "templateInstance");
    instance->setKey("XMPclass", templateName);
    instance->setKey("XMPentityname", name);
    instance->setKey("XMPscalex", scaleX);
    instance->setKey("XMPscaley", scaleY);
    instance->setKey("XMPscalez", scaleZ);
    instance->setKey("angle", angle);
    return instance;
}
