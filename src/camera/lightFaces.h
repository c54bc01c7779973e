#pragma once
// The Quake lighting preview: a lightmap for every face from the map's light entities, computed
// the way the game's light tool does it (a sample every 16 texture units, linear fall-off, spot
// cones, optional shadows), then turned into a lit 8-bit image that the cameras draw in place of
// the face's texture.
//
// The texture space is the face's unrotated texture axes at scale 1 with its offsets: the table
// axes of a classic face, the explicit axes of a Valve 220 face (the projection of
// textures/faceProjection with rotation 0 and scale 1).

#include "camera/litImage.h"
#include "geometry/plane.h"
#include "geometry/vec3.h"
#include "textures/palette.h"

#include <cstdint>
#include <optional>
#include <vector>

class entity;
class lightingStore;
class mapEntity;
class progress;
struct face;

// The bits of "Quake Lighting Flags".
namespace lightingFlag {
constexpr uint32_t grayscale = 1;
constexpr uint32_t shadows = 2;
constexpr uint32_t selectedBrushes = 8;
constexpr uint32_t selectedLights = 16;
constexpr uint32_t all = grayscale | shadows | selectedBrushes | selectedLights;
} // namespace lightingFlag

// A face with more samples than this stays unlit (48 x 48).
constexpr int MAX_LIGHT_SAMPLES = 2304;
// The intensity of a light without a usable "light" value.
constexpr int DEFAULT_LIGHT = 300;
// A sample adds at most up to this.
constexpr uint32_t MAX_SAMPLE = 65535;

// Whether `e` is a light: display flag bit 1 ("Is light") and an origin.
bool isLightEntity(const entity& e);
// The "light" value: its leading decimal integer, DEFAULT_LIGHT when absent or not a number.
int lightIntensity(const entity& e);

// One light as the computation uses it.
struct lightSource {
    dvec3 origin{0, 0, 0};
    int intensity = DEFAULT_LIGHT;
    bool spot = false;
    dvec3 spotVector{0, 0, 0};
    double cone = 0; // a sample is lit when spotVector . incoming <= cone
};
// `light` with its spot made from the first entity of `document` whose "targetname" equals its
// "target" (none: a point light).
lightSource makeLightSource(const entity& light, const entity& document);

// The working record of one face.
struct lightInfo {
    const face* f = nullptr;
    uint32_t flags = 0;
    dvec3 worldToTex[2]{}; // S and T: texture coordinates of a point are p . S + x offset, ...
    dvec3 texToWorld[2]{}; // back from texture units to the face's plane
    dvec3 texNormal{0, 0, 0};
    dvec3 texOrigin{0, 0, 0};
    double exactMins[2]{};
    double exactMaxs[2]{};
    int texMins[2]{}; // the sample grid's first line, in units of 16
    int texSize[2]{}; // grid lines - 1 along S and T
    std::vector<dvec3> surfPt;
};

// S and T of `f` (the unrotated texture axes) and the texture coordinate of a point on them.
std::pair<dvec3, dvec3> lightingAxes(const face& f);

// False when the texture axes are perpendicular to the face (the face is skipped).
bool calcFaceVectors(lightInfo& l);
void calcFaceExtents(lightInfo& l);
// Whether the face's sample grid is small enough to light.
bool fitsSampleLimit(const lightInfo& l);
void calcPoints(lightInfo& l);

// A face's accumulated light, rows by T.
struct faceLightmap {
    int width = 0; // samples along S
    int height = 0;
    int extentS = 1; // truncated extent along S in texture units, at least 1
    int extentT = 1;
    int minimumS = 0; // truncated minimum along S in texture units
    int minimumT = 0;
    std::vector<uint16_t> samples;
};

// Adds `light` to the face's lightmap (made on the first light that reaches it). With the
// shadows flag, `blockers` (and its cache for this light, `lastBlocker`) decide which samples the
// light cannot see.
class lightBlockers;
void singleLightFace(const lightSource& light, const lightInfo& l, std::optional<faceLightmap>& map,
                     lightBlockers* blockers, int& lastBlocker);

// The lit image of a lightmap: a power-of-two size of at least 4 per axis, each texel the
// texture's texel at full brightness times min(sample x 0.004, 1) as the nearest palette colour,
// or that factor x 255 in grayscale mode (or for a face without a texture).
litImage buildLitImage(const faceLightmap& map, const face& f, uint32_t flags,
                       const palette& colours);

// What one run did.
struct lightingSummary {
    std::size_t lights = 0;
    std::size_t brushes = 0;
    std::size_t faces = 0;         // faces of the lit brushes
    std::size_t lit = 0;           // given a lit image
    std::size_t unlit = 0;         // no light reached them
    std::size_t liquids = 0;       // "*" textures, skipped
    std::size_t tooLarge = 0;      // over MAX_LIGHT_SAMPLES, skipped
    std::size_t perpendicular = 0; // "Texture axis perpendicular to face", skipped
    double seconds = 0;
    std::size_t skipped() const { return liquids + tooLarge + perpendicular; }
};

// Lights the document's faces into `store` (which is cleared first). The brushes are the
// document's (or, with `selectedBrushes` and a selection, the selected subtrees') visible
// entities with faces, not looking inside hidden closed groups; the lights likewise, with
// `selectedLights`. Progress reports the faces done, brush by brush.
lightingSummary lightFaces(mapEntity& document, uint32_t flags, lightingStore& store,
                           progress* report, const palette& colours = gamePalette());

// The lightmap `lightFaces` computes for one face of the document (whether or not the flags
// selection would take its brush); none when it is skipped or no light reaches it.
std::optional<faceLightmap> lightOneFace(mapEntity& document, uint32_t flags, const face& f);

// Whether the selection holds an entity with brushes (the preview can be narrowed to the
// selected brushes), or a light (to the selected lights), itself or below it.
bool selectionHasBrushes(const mapEntity& document);
bool selectionHasLight(const mapEntity& document);

// The lights `lightFaces` would use with these flags.
std::vector<const entity*> collectLights(mapEntity& document, uint32_t flags);
