/*
 * Computes a lightmap for brush faces from the light entities and turns it into palette or grey
 * images. lightFaces gathers the brushes, then hands their faces one by one to a faceLighter,
 * which keeps the light sources, shadow casters and one reused lightInfo for the whole run. For a
 * face the order is fixed: calcFaceVectors, calcFaceExtents, fitsSampleLimit, calcPoints, since
 * the later steps read what the earlier ones wrote. singleLightFace then adds one light at a time
 * to the samples, and buildImage resamples the sum to a power-of-two image that goes into the
 * store.
 */
#include "camera/lightFaces.h"

#include "camera/entityVisibility.h"
#include "camera/lightBlockers.h"
#include "camera/lightingStore.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/numberText.h"
#include "platform/progress.h"
#include "textures/faceProjection.h"
#include "textures/texture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace {

// The walk of both collections: every visible entity `take` accepts, never inside a hidden
// closed group.
template <class taker> void walkVisible(entity& e, taker&& take) {
    const bool shown = visible(e);
    if (shown)
        take(e);
    // A hidden entity that is not a closed group is still descended, so its visible children are
    // taken although it is not.
    if (!shown && isClosedGroup(e))
        return;
    for (entity* child : e.getEntityList())
        walkVisible(*child, take);
}

template <class taker> void walkScope(mapEntity& document, bool selectedOnly, taker&& take) {
    // Asking for the selection while nothing is selected falls through to the whole document
    // instead of giving an empty result.
    if (selectedOnly && document.selectionCount() > 0) {
        for (std::size_t i = 0; i < document.selectionCount(); ++i)
            if (entity* e = document.selectionItem(i))
                walkVisible(*e, take);
        return;
    }
    walkVisible(document, take);
}

// Tests the entity itself before its children, depth first, so with duplicate names the first one
// in tree order wins.
const entity* findTargetName(const entity& e, const std::string& name) {
    if (const std::string* value = e.getKey("targetname"))
        if (*value == name)
            return &e;
    for (const entity* child : e.getEntityList())
        if (const entity* found = findTargetName(*child, name))
            return found;
    return nullptr;
}

// The smallest power of two not below `n`, at least 4.
int imageSize(int n) {
    // Doubles from 4: 3 gives 4, 5 gives 8, 16 stays 16.
    int size = 4;
    while (size < n)
        size *= 2;
    return size;
}

// The brightness factor of a sample, as the image uses it.
float brightness(uint16_t sample) {
    // Full brightness is reached at sample 250 (250 x 0.004 = 1); sample 125 gives 0.5. Anything
    // above 250 looks the same.
    return std::min(static_cast<float>(sample * 0.004), 1.0f);
}

} // namespace

bool isLightEntity(const entity& e) {
    return (e.flags & 2) != 0 && e.hasOrigin();
}

int lightIntensity(const entity& e) {
    const std::string* value = e.getKey("light");
    if (!value)
        return DEFAULT_LIGHT;
    return leadingNumberText<int>(*value).value_or(DEFAULT_LIGHT);
}

lightSource makeLightSource(const entity& light, const entity& document) {
    lightSource s;
    s.origin = toDouble(light.origin);
    s.intensity = lightIntensity(light);
    const std::string* target = light.getKey("target");
    // Each early return leaves `spot` false, so a light with no target, an unmatched one, or a
    // target without an origin shines in every direction.
    if (!target)
        return s;
    const entity* aim = findTargetName(document, *target);
    if (!aim || !aim->hasOrigin())
        return s;
    s.spot = true;
    // Points from the light towards its target, the opposite of the sample-to-light direction it
    // is compared with in singleLightFace.
    s.spotVector = normalise(subtract(toDouble(aim->origin), s.origin));
    // "angle" is the full opening of the cone, halved in whole degrees: 45 gives 22. Without an
    // angle the half angle is 20.
    const int halfAngle = light.angle == NO_ANGLE ? 20 : light.angle / 2;
    // Negative because the two compared directions oppose each other: on the spot's axis their dot
    // product is -1. With a half angle of 20 the cone is about -0.94, so a sample 30 degrees off
    // the axis (-0.87) lies above it and stays dark.
    s.cone = -std::cos(halfAngle * std::numbers::pi / 180);
    return s;
}

std::pair<dvec3, dvec3> lightingAxes(const face& f) {
    if (f.axes)
        return {f.axes->s, f.axes->t};
    const texturing::axisPair axes = texturing::textureAxes(f.pl.normal);
    return {axes.s, axes.t};
}

// Builds the mapping from texture coordinates back to points on the face's plane. On false the
// record is only partly filled, so the caller must drop the face.
bool calcFaceVectors(lightInfo& l) {
    const face& f = *l.f;
    std::tie(l.worldToTex[0], l.worldToTex[1]) = lightingAxes(f);
    l.texNormal = normalise(cross(l.worldToTex[1], l.worldToTex[0]));
    // The cosine between the texture plane's normal and the face's. At 0 the texture projects onto
    // the face as a line and cannot be inverted; the finite test also rejects a NaN from
    // degenerate axes.
    double distscale = dot(l.texNormal, f.pl.normal);
    if (distscale == 0 || !std::isfinite(distscale))
        return false;
    // Turns the texture normal to the face's side, so the reciprocal below is positive and later
    // shifts along this normal have the right sign.
    if (distscale < 0) {
        distscale = -distscale;
        l.texNormal = scale(l.texNormal, -1);
    }
    // From here on, the factor converts a distance along the face normal into the distance to
    // travel along texNormal.
    distscale = 1 / distscale;
    for (int i = 0; i < 2; ++i) {
        const double len = length(l.worldToTex[i]);
        if (len == 0)
            return false;
        const double dist = dot(l.worldToTex[i], f.pl.normal) * distscale;
        // Sliding along texNormal brings the axis into the face's plane without changing its
        // texture coordinate, as texNormal is perpendicular to both axes. Dividing by the squared
        // length makes it one texture unit long: an axis of length 2 becomes a step of 0.5, whose
        // dot product with the axis is 1.
        l.texToWorld[i] =
            scale(subtract(l.worldToTex[i], scale(l.texNormal, dist)), 1 / (len * len));
    }
    // Coordinates are p . S + offset, so the point with coordinates (0, 0) lies at minus the
    // offsets. It is then moved along texNormal onto the face's plane, which leaves those
    // coordinates as they are.
    l.texOrigin = add(scale(l.texToWorld[0], -f.xoffset), scale(l.texToWorld[1], -f.yoffset));
    const double dist = (dot(l.texOrigin, f.pl.normal) - f.pl.distance) * distscale;
    l.texOrigin = subtract(l.texOrigin, scale(l.texNormal, dist));
    return true;
}

void calcFaceExtents(lightInfo& l) {
    const face& f = *l.f;
    // The minimum starts above the maximum on purpose: a face without winding points keeps these
    // values, gets a negative texSize, and is turned away by fitsSampleLimit.
    double mins[2] = {999999, 999999};
    double maxs[2] = {-99999, -99999};
    const double offsets[2] = {f.xoffset, f.yoffset};
    if (f.w)
        for (const windingPoint& wp : f.w->points)
            for (int i = 0; i < 2; ++i) {
                const double v = dot(wp.p, l.worldToTex[i]) + offsets[i];
                mins[i] = std::min(mins[i], v);
                maxs[i] = std::max(maxs[i], v);
            }
    for (int i = 0; i < 2; ++i) {
        l.exactMins[i] = mins[i];
        l.exactMaxs[i] = maxs[i];
        // Rounds outwards to whole grid lines so the samples enclose the face. Coordinates from 10
        // to 70 give lo 0 and hi 5, thus six samples from 0 to 80.
        const int lo = static_cast<int>(std::floor(mins[i] / 16));
        const int hi = static_cast<int>(std::ceil(maxs[i] / 16));
        l.texMins[i] = lo;
        l.texSize[i] = hi - lo;
    }
}

bool fitsSampleLimit(const lightInfo& l) {
    if (l.texSize[0] < 0 || l.texSize[1] < 0)
        return false;
    // texSize counts intervals, hence the + 1: 47 by 47 is 48 x 48 = 2304 samples and passes, 48
    // by 47 is 2352 and fails. The product is taken in 64 bits so that a huge face cannot overflow
    // it.
    return static_cast<long long>(l.texSize[0] + 1) * (l.texSize[1] + 1) <= MAX_LIGHT_SAMPLES;
}

// Needs a record that fitsSampleLimit accepted. Points are stored row by row along T, the order in
// which faceLightmap keeps its samples, so one index serves both.
void calcPoints(lightInfo& l) {
    l.surfPt.clear();
    l.surfPt.reserve(static_cast<std::size_t>((l.texSize[0] + 1) * (l.texSize[1] + 1)));
    for (int t = 0; t <= l.texSize[1]; ++t)
        for (int s = 0; s <= l.texSize[0]; ++s) {
            const double us = l.texMins[0] * 16.0 + s * 16.0;
            const double ut = l.texMins[1] * 16.0 + t * 16.0;
            l.surfPt.push_back(
                add(l.texOrigin, add(scale(l.texToWorld[0], us), scale(l.texToWorld[1], ut))));
        }
}

void singleLightFace(const lightSource& light, const lightInfo& l, std::optional<faceLightmap>& map,
                     lightBlockers* blockers, int& lastBlocker) {
    const face& f = *l.f;
    const dvec3& normal = f.pl.normal;
    // Height of the light above the face's plane, positive on the side the face looks to. No
    // sample can be nearer than this, so a smaller intensity reaches none of them.
    const double dist = dot(light.origin, normal) - f.pl.distance;
    // Behind or on the plane, or too far away to reach it.
    if (dist <= 0 || light.intensity < dist)
        return;
    // Made before a single sample is tested: a light that passes the plane test but is blocked or
    // outside its cone everywhere still leaves an all-zero map, and the face then counts as lit,
    // in black.
    if (!map) {
        faceLightmap m;
        m.width = l.texSize[0] + 1;
        m.height = l.texSize[1] + 1;
        // A face thinner than one unit still maps its image over something.
        m.extentS = std::max(1, static_cast<int>(l.exactMaxs[0] - l.exactMins[0]));
        m.extentT = std::max(1, static_cast<int>(l.exactMaxs[1] - l.exactMins[1]));
        // The cast truncates towards zero, so -10.5 becomes -10.
        m.minimumS = static_cast<int>(l.exactMins[0]);
        m.minimumT = static_cast<int>(l.exactMins[1]);
        m.samples.assign(static_cast<std::size_t>(m.width * m.height), 0);
        map = std::move(m);
    }
    const bool shadows = (l.flags & lightingFlag::shadows) && blockers;
    for (std::size_t i = 0; i < l.surfPt.size() && i < map->samples.size(); ++i) {
        const dvec3& p = l.surfPt[i];
        const dvec3 toLight = subtract(light.origin, p);
        double d = length(toLight);
        if (d == 0)
            d = 1;
        const dvec3 incoming = normalise(toLight);
        const double angle = dot(incoming, normal);
        // Spot test: incoming runs from the sample to the light, so a dot product nearer to -1
        // means nearer to the spot's axis.
        if (light.spot && dot(light.spotVector, incoming) > light.cone)
            continue;
        // Linear fall-off times the cosine of incidence: intensity 300 at distance 100 with a
        // cosine of 0.5 adds 100.
        const double add = angle * (light.intensity - d);
        // Written as a negation so that a NaN is skipped too, along with samples beyond the
        // light's reach.
        if (!(add >= 0))
            continue;
        // The costly test last: it changes nothing for a sample the light does not reach.
        if (shadows && blockers->blocked(light.origin, p, lastBlocker))
            continue;
        // Summed as a double and capped before narrowing, so bright spots saturate rather than
        // wrap around. The fraction is dropped after each light.
        const double sum = map->samples[i] + add;
        map->samples[i] = static_cast<uint16_t>(std::min<double>(sum, MAX_SAMPLE));
    }
}

namespace {

// The lit colour of a palette index at a sample's brightness. A lightmap's factor takes one of
// 251 values and a texel one of 256, so a whole map needs at most 64,256 searches of the palette
// however many texels it has.
class litColours {
  public:
    explicit litColours(const palette& colours) : colours(colours) {}
    uint8_t operator()(uint16_t sample, uint8_t index) {
        // Levels above 250 share one row because brightness has already reached 1 there.
        const std::size_t level = std::min<uint16_t>(sample, 250);
        int16_t& known = table[level * 256 + index];
        if (known < 0) {
            const float f = brightness(sample);
            const paletteEntry& c = colours[index];
            known =
                colours.nearestColour(static_cast<int>(f * c.red), static_cast<int>(f * c.green),
                                      static_cast<int>(f * c.blue));
        }
        return static_cast<uint8_t>(known);
    }

  private:
    const palette& colours;
    // One row of 256 palette indices per brightness level, filled on demand. -1 marks an entry not
    // searched yet, which is why the elements are wider than a byte.
    std::vector<int16_t> table = std::vector<int16_t>(251 * 256, -1);
};

litImage buildImage(const faceLightmap& map, const face& f, uint32_t flags, litColours& shade) {
    litImage image;
    const int w0 = map.width, h0 = map.height;
    image.width = imageSize(w0);
    image.height = imageSize(h0);
    image.minimumS = map.minimumS;
    image.minimumT = map.minimumT;
    image.extentS = map.extentS;
    image.extentT = map.extentT;
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    texture* tex = f.tex;
    pixelBuffer texels;
    // The size test also protects the modulo operations below from a zero divisor.
    if (!(flags & lightingFlag::grayscale) && tex && tex->renderWidth && tex->renderHeight)
        texels = tex->pixels();
    // Also set when the texture yields no pixels, so the pixels written below are grey levels in
    // that case as well.
    image.grayscale = !texels;
    const int W = image.width, H = image.height;
    for (int y = 0; y < H; ++y) {
        // Nearest-sample scaling in integers: 5 map rows over 8 image rows are read as 0, 0, 1, 1,
        // 2, 3, 3, 4, never past the last one.
        const std::size_t row = static_cast<std::size_t>(y * h0 / H) * w0;
        // Image rows are spread over the face's extent and wrap with the texture: row 5 of 8 over
        // an extent of 128 is unit 80, which is row 16 of a texture 64 high.
        const int texRow =
            texels ? static_cast<int>(static_cast<float>(y) / H * map.extentT) % tex->renderHeight
                   : 0;
        for (int x = 0; x < W; ++x) {
            const uint16_t sample = map.samples[row + static_cast<std::size_t>(x * w0 / W)];
            uint8_t& out = image.pixels[static_cast<std::size_t>(y) * W + x];
            if (!texels) {
                out = static_cast<uint8_t>(brightness(sample) * 255);
                continue;
            }
            const int column =
                static_cast<int>(static_cast<float>(x) / W * map.extentS) % tex->renderWidth;
            out = shade(sample, (*texels)[static_cast<std::size_t>(texRow) * tex->renderWidth +
                                          static_cast<std::size_t>(column)]);
        }
    }
    return image;
}

} // namespace

litImage buildLitImage(const faceLightmap& map, const face& f, uint32_t flags,
                       const palette& colours) {
    // Starts with an empty colour table on each call; lightFaces shares one table over its whole
    // run instead.
    litColours shade(colours);
    return buildImage(map, f, flags, shade);
}

bool selectionHasBrushes(const mapEntity& document) {
    for (std::size_t i = 0; i < document.selectionCount(); ++i)
        if (const entity* e = document.selectionItem(i); e && e->countBrushes() > 0)
            return true;
    return false;
}

bool selectionHasLight(const mapEntity& document) {
    for (std::size_t i = 0; i < document.selectionCount(); ++i)
        if (const entity* e = document.selectionItem(i); e && e->countLights() > 0)
            return true;
    return false;
}

// The returned pointers are borrowed from the document.
std::vector<const entity*> collectLights(mapEntity& document, uint32_t flags) {
    std::vector<const entity*> lights;
    walkScope(document, (flags & lightingFlag::selectedLights) != 0, [&](entity& e) {
        if (isLightEntity(e))
            lights.push_back(&e);
    });
    return lights;
}

namespace {

// The lights of one run with what they share: the shadow casters and each light's last blocker.
class faceLighter {
  public:
    faceLighter(mapEntity& document, uint32_t flags) : flags(flags) {
        // Targets are looked up in the whole document, even when only the selected lights take
        // part.
        for (const entity* e : collectLights(document, flags))
            lights.push_back(makeLightSource(*e, document));
        // Shadow casters are gathered only if there is a light to cast shadows. Left empty, they
        // make singleLightFace skip the shadow test.
        if ((flags & lightingFlag::shadows) && !lights.empty())
            blockers.emplace(document);
        lastBlocker.assign(lights.size(), -1);
    }
    std::size_t lightCount() const { return lights.size(); }

    // The face's lightmap, none when it is skipped (counted in `summary`) or no light reaches it.
    std::optional<faceLightmap> light(const face& f, lightingSummary& summary) {
        if (f.name.str().starts_with("*")) {
            ++summary.liquids;
            return std::nullopt;
        }
        // The same record serves one face after another; the steps below overwrite its fields, and
        // the point list keeps its capacity.
        l.f = &f;
        l.flags = flags;
        if (!f.w) {
            ++summary.unlit;
            return std::nullopt;
        }
        if (!calcFaceVectors(l)) {
            ++summary.perpendicular;
            return std::nullopt;
        }
        calcFaceExtents(l);
        if (!fitsSampleLimit(l)) {
            ++summary.tooLarge;
            return std::nullopt;
        }
        calcPoints(l);
        std::optional<faceLightmap> map;
        for (std::size_t k = 0; k < lights.size(); ++k)
            singleLightFace(lights[k], l, map, blockers ? &*blockers : nullptr, lastBlocker[k]);
        if (!map)
            ++summary.unlit;
        return map;
    }

  private:
    uint32_t flags;
    std::vector<lightSource> lights;
    std::optional<lightBlockers> blockers;
    // Parallel to `lights`. An entry carries over from one sample and one face to the next, so it
    // must stay with its own light.
    std::vector<int> lastBlocker;
    lightInfo l;
};

} // namespace

lightingSummary lightFaces(mapEntity& document, uint32_t flags, lightingStore& store,
                           progress* report, const palette& colours) {
    const auto started = std::chrono::steady_clock::now();
    lightingSummary summary;
    store.clear();

    // Collected before any lighting so that the face total is known when progress begins.
    std::vector<entity*> brushes;
    walkScope(document, (flags & lightingFlag::selectedBrushes) != 0, [&](entity& e) {
        if (e.getNumFaces() > 0)
            brushes.push_back(&e);
    });
    faceLighter lighter(document, flags);
    summary.lights = lighter.lightCount();
    summary.brushes = brushes.size();
    for (const entity* b : brushes)
        summary.faces += static_cast<std::size_t>(b->getNumFaces());
    litColours shade(colours);

    if (report) {
        report->begin("", progressKind::lighting);
        report->advance(0, summary.faces, 0);
    }
    std::size_t done = 0;
    for (entity* e : brushes) {
        const brush& b = e->getBrush();
        for (int i = 0; i < b.getNumFaces(); ++i) {
            const face& f = *b.faceAt(i);
            if (const std::optional<faceLightmap> map = lighter.light(f, summary)) {
                // Keyed by the position in the brush, which lightingStore::find later recovers
                // with indexOfFace.
                store.put(e->identity(), i, buildImage(*map, f, flags, shade));
                ++summary.lit;
            }
        }
        done += static_cast<std::size_t>(b.getNumFaces());
        if (report)
            report->advance(done, summary.faces, done);
    }
    if (report)
        report->end();
    // put does not notify, so the listeners hear of the new images once, here, after the whole
    // run.
    if (store.onChange)
        store.onChange();
    summary.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return summary;
}

std::optional<faceLightmap> lightOneFace(mapEntity& document, uint32_t flags, const face& f) {
    // Gathers the lights and, with the shadows flag, the casters anew on each call, which makes
    // this costly in a loop over faces.
    faceLighter lighter(document, flags);
    lightingSummary ignored;
    return lighter.light(f, ignored);
}
