#pragma once
// The map check: every face and brush that the game's map compiler would reject or that the
// editor cannot draw properly. It feeds the "Map errors" dialog and the question asked before
// saving.

#include "document/linkedList.h"
#include "textures/textureArchive.h"

#include <cstdint>
#include <string>

class brush;
class entity;
struct face;

// Error kinds; errorText gives the words the user sees.
namespace errorKind {
constexpr uint32_t none = 0;
constexpr uint32_t noWinding = 1;
constexpr uint32_t tooFewPoints = 2;
constexpr uint32_t bogusRange = 3;
constexpr uint32_t maxVisibleExtent = 4;
constexpr uint32_t pointOffPlane = 5;
constexpr uint32_t degenerateEdge = 6;
constexpr uint32_t nonConvex = 7;
constexpr uint32_t faces16 = 8;
constexpr uint32_t faces32 = 9;
constexpr uint32_t faces64 = 10;
constexpr uint32_t unknownTexture = 11;
constexpr uint32_t noNormal = 12;
constexpr uint32_t brushAndOrigin = 13;
constexpr uint32_t count = 14;
} // namespace errorKind

// The face index of an error that concerns the whole brush.
constexpr uint8_t WHOLE_BRUSH = 255;

// Point-off-plane tolerance of the save check and of "Normal" in the dialog, and of "Strict".
constexpr float NORMAL_CHECK_TOLERANCE = 0.1f;
constexpr float STRICT_CHECK_TOLERANCE = 0.01f;

// One error of a check, in the order the check finds them.
class errorDef : public listBase {
  public:
    errorDef(entity* ent, uint8_t faceIndex, uint32_t kind)
        : ent(ent), faceIndex(faceIndex), kind(kind) {}

    entity* ent;
    uint8_t faceIndex; // WHOLE_BRUSH when the error concerns the whole brush
    uint32_t kind;
};

// "No error", "No winding", ...; "No error" for a kind outside the table.
const char* errorText(uint32_t kind);

// The first fault of a face's winding, or errorKind::none. `tolerance` bounds the distance of a
// point from the face plane. A face has no normal when its plane has none or when the points it
// is written with (writtenFacePoints) give none.
uint32_t faceCheck(const face& f, float tolerance);

// Every winding point of every face lies at most ON_EPSILON in front of every face plane. A brush
// without faces is convex.
bool isConvex(const brush& b);

// Checks the faces of `e` and of every entity below it (depth first, in order), without changing
// them, and appends their errors to `list`. Textures that no archive of `wads` has are unknown
// (isUnknownTexture), also when `wads` is empty.
void checkEntity(entity& e, linkedList<errorDef>& list, const wadList& wads, float tolerance);

// One line of the "Map errors" list: "<text>, <class> named: <name>" or "<text>, Unnamed
// <class>", with ", face <n>" when the error concerns one face.
std::string formatErrorLine(const errorDef& error);
