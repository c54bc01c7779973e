#include "document/entityClass.h"

#include "document/entity.h"

#include <algorithm>

namespace {
// Where an entity without faces and without origin is placed, far outside any real map, so that
// it neither hides in the middle of the level nor stretches a group's box to the origin.
constexpr float NO_BOX_VALUE = 10000;

// A colour component of 0..1 as a pen byte: times 255, truncated. A .qc may give components
// outside 0..1; they are held at the ends instead of wrapping.
uint8_t penByte(float component) {
    const float v = component * 255.0f;
    if (!(v > 0))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<uint8_t>(v);
}

} // namespace

const entityClass& classOf(const entity& e) {
    if (const entityClass* cls = e.getClass())
        return *cls;
    return *defaultClassList().getDefaultClass();
}

std::array<uint8_t, 3> entityClass::penColour() const {
    return {penByte(colour[0]), penByte(colour[1]), penByte(colour[2])};
}

std::string entityClass::prefix() const {
    return name.substr(0, name.find('_'));
}

bool entityClass::isClosedGroup(const entity& e) const {
    return e.groupState == 1;
}

vec3 entityClass::brushMins(const entity& e) const {
    return e.getBrush().mins;
}
vec3 entityClass::brushMaxs(const entity& e) const {
    return e.getBrush().maxs;
}

vec3 entityClass::boxMins(const entity& e, bool childrenOnlyWhenClosed) const {
    vec3 out;
    if (e.getNumFaces() > 0)
        out = brushMins(e);
    else if (!e.hasOrigin())
        out = {NO_BOX_VALUE, NO_BOX_VALUE, NO_BOX_VALUE};
    else
        for (int axis = 0; axis < 3; ++axis)
            out[axis] = e.origin[axis] + static_cast<float>(min(axis));
    // A closed group stands for its whole subtree; an open one (the leading group) only for
    // itself, so its members can be picked one by one.
    if (!childrenOnlyWhenClosed || isClosedGroup(e))
        for (const entity* child : e.getEntityList()) {
            const vec3 c = classOf(*child).boxMins(*child, false);
            for (int axis = 0; axis < 3; ++axis)
                out[axis] = std::min(out[axis], c[axis]);
        }
    return out;
}

vec3 entityClass::boxMaxs(const entity& e, bool childrenOnlyWhenClosed) const {
    vec3 out;
    if (e.getNumFaces() > 0)
        out = brushMaxs(e);
    else if (!e.hasOrigin())
        out = {NO_BOX_VALUE, NO_BOX_VALUE, NO_BOX_VALUE};
    else
        for (int axis = 0; axis < 3; ++axis)
            out[axis] = e.origin[axis] + static_cast<float>(max(axis));
    if (!childrenOnlyWhenClosed || isClosedGroup(e))
        for (const entity* child : e.getEntityList()) {
            const vec3 c = classOf(*child).boxMaxs(*child, false);
            for (int axis = 0; axis < 3; ++axis)
                out[axis] = std::max(out[axis], c[axis]);
        }
    return out;
}
