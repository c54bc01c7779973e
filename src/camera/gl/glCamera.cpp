#include "camera/gl/glCamera.h"

#include "camera/entityVisibility.h"
#include "camera/gl/rgbTexture.h"
#include "camera/lightFaces.h"
#include "document/brushBuild.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "textures/texture.h"

#include <GL/gl.h>

#include <algorithm>
#include <limits>

namespace {

constexpr GLuint NO_NAME = 0xffffffffu;
// The selection buffer starts at 5000 words and doubles while a pick overflows it.
constexpr std::size_t SELECT_BUFFER_WORDS = 5000;
constexpr std::size_t SELECT_BUFFER_LIMIT = 5000u << 10;
constexpr int PICK_REGION = 4;

struct modeRow {
    bool texturing;
    GLenum polygonMode;
    GLenum perspectiveHint;
};
constexpr std::array<modeRow, renderModes::count> MODE_TABLE{{
    {false, GL_LINE, GL_FASTEST},
    {false, GL_FILL, GL_FASTEST},
    {true, GL_FILL, GL_NICEST},
    {false, GL_FILL, GL_FASTEST},
    {true, GL_LINE, GL_FASTEST},
    {true, GL_FILL, GL_FASTEST},
}};

// The row of a render mode; an unknown mode draws as the last one.
const modeRow& modeRowOf(uint8_t mode) {
    return MODE_TABLE[std::min<std::size_t>(mode, MODE_TABLE.size() - 1)];
}

// Whether an entity can be picked: it and everything above it are visible and enabled (a locked
// layer's entities are seen but not picked).
bool pickable(const entity& e) {
    for (const entity* x = &e; x; x = x->parentEntity()) {
        const entityClass* cls = x->getClass();
        if (cls && (!cls->isVisible(*x) || !cls->isEnabled(*x)))
            return false;
    }
    return true;
}

void colour(const std::array<float, 3>& c) {
    glColor3f(c[0], c[1], c[2]);
}

} // namespace

GLpos3D::GLpos3D(mapEntity* document) : posedCamera(document) {}

GLpos3D::~GLpos3D() = default;

bool GLpos3D::attach(bool) {
    // Without a current context there is nothing to draw into.
    if (!glGetString(GL_VERSION))
        return false;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glShadeModel(GL_FLAT);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    if (settings.dither)
        glEnable(GL_DITHER);
    else
        glDisable(GL_DITHER);
    for (GLenum off : {GL_FOG, GL_LIGHTING, GL_LINE_SMOOTH, GL_COLOR_LOGIC_OP, GL_POINT_SMOOTH,
                       GL_ALPHA_TEST, GL_BLEND, GL_COLOR_MATERIAL, GL_NORMALIZE})
        glDisable(off);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ready = true;
    setPosition(pose.position);
    rebuildScene();
    if (window) {
        const auto [w, h] = window->clientSize();
        resize(w, h);
    } else {
        resize(viewportWidth, viewportHeight);
    }
    return true;
}

void GLpos3D::detach() {
    releaseScene();
    if (ready)
        for (auto& [tex, object] : textures)
            glDeleteTextures(1, &object.id);
    textures.clear();
    dropLitImages();
    ready = false;
}

void GLpos3D::dropLitImages() {
    if (ready)
        for (auto& [image, id] : litTextures)
            glDeleteTextures(1, &id);
    litTextures.clear();
}

bool GLpos3D::rebuildScene() {
    dropLitImages();
    if (!map)
        return true;
    std::function<void(entity&)> walk = [&](entity& e) {
        for (const auto& f : e.getBrush().getFaces())
            refreshTextureCoordinates(*f);
        for (entity* child : e.getEntityList())
            walk(*child);
    };
    walk(*map);
    return true;
}

bool GLpos3D::resize(int width, int height) {
    viewportWidth = std::max(width, 1);
    viewportHeight = std::max(height, 1);
    if (ready) {
        glViewport(0, 0, viewportWidth, viewportHeight);
        glScissor(0, 0, viewportWidth, viewportHeight);
    }
    setPosition(pose.position);
    return true;
}

void GLpos3D::projectionChanged() {
    if (ready)
        loadProjection(nullptr);
}

void GLpos3D::loadProjection(const mat4* region) {
    const mat4 p = region ? multiply(*region, projection()) : projection();
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(p.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void GLpos3D::setDither(bool on) {
    settings.dither = on;
    if (ready) {
        if (on)
            glEnable(GL_DITHER);
        else
            glDisable(GL_DITHER);
    }
    invalidateCamera();
}

void GLpos3D::setBackClip(int distance) {
    posedCamera::setBackClip(distance);
}

void GLpos3D::entityChanged(entity&, bool) {
    invalidateCamera();
}
void GLpos3D::faceChanged(face& f) {
    refreshTextureCoordinates(f);
    invalidateCamera();
}
void GLpos3D::afterSelectionChange() {
    invalidateCamera();
}
void GLpos3D::showSelection() {
    invalidateCamera();
}

// ---- drawing ---------------------------------------------------------------------------------

void GLpos3D::applyRenderMode() {
    const modeRow& row = modeRowOf(renderMode);
    if (row.texturing)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, row.polygonMode);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, row.perspectiveHint);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void GLpos3D::render() {
    if (!map || !ready)
        return;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawScene(false);
    glFlush();
}

unsigned int GLpos3D::nextName(const pickTarget& target, bool picking) {
    if (!picking)
        return NO_NAME;
    names.push_back(target);
    const auto name = static_cast<GLuint>(names.size() - 1);
    glLoadName(name);
    return name;
}

void GLpos3D::drawScene(bool picking) {
    names.clear();
    applyRenderMode();
    const bool textured = modeRowOf(renderMode).texturing;
    normalPass(*map, picking);

    const auto selected = [&](auto each) {
        for (std::size_t i = 0; i < map->selectionCount(); ++i)
            if (entity* e = map->selectionItem(i))
                each(*e);
    };
    if (editMode == editModes::faceEdit || editMode == editModes::touchUp) {
        glEnable(GL_TEXTURE_2D);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
        if (editMode == editModes::faceEdit) {
            std::unordered_set<const face*> edited;
            if (host)
                for (const face* f : host->editedFaces(*this))
                    edited.insert(f);
            const GLfloat blend[4] = {HIGHLIGHT_COLOUR[0], HIGHLIGHT_COLOUR[1], HIGHLIGHT_COLOUR[2],
                                      1};
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, blend);
            selected([&](entity& e) { drawEntity(e, true, picking, &edited); });
        } else {
            selected([&](entity& e) { drawEntity(e, true, picking, nullptr); });
            selected([&](entity& e) { drawVertexMarkers(e, picking); });
        }
    } else {
        const GLfloat blend[4] = {HIGHLIGHT_COLOUR[0], HIGHLIGHT_COLOUR[1], HIGHLIGHT_COLOUR[2], 1};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, blend);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
        selected([&](entity& e) {
            drawEntity(e, textured, picking, nullptr);
            if (e.hasOrigin() && !(drawFlags() & NO_POINT_ENTITIES))
                drawPointBox(e, picking);
        });
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
}

void GLpos3D::normalPass(entity& e, bool picking) {
    if (!visible(e))
        return;
    const bool selectedHere = isSelected(*map, e);
    if (selectedHere) {
        if (isClosedGroup(e))
            return;
    } else {
        drawEntity(e, modeRowOf(renderMode).texturing, picking, nullptr);
        if (e.hasOrigin() && !(drawFlags() & NO_POINT_ENTITIES))
            drawPointBox(e, picking);
    }
    for (entity* child : e.getEntityList())
        normalPass(*child, picking);
}

void GLpos3D::drawEntity(entity& e, bool textured, bool picking,
                         const std::unordered_set<const face*>* highlighted) {
    const int count = e.getNumFaces();
    for (int i = 0; i < count; ++i) {
        const face* f = e.getBrush().faceAt(i);
        const bool highlight = highlighted && highlighted->count(f) > 0;
        if (highlighted)
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, highlight ? GL_BLEND : GL_MODULATE);
        drawFace(e, i, textured, picking, highlight);
    }
}

bool GLpos3D::bindTexture(texture* tex) {
    if (!tex)
        return false;
    pixelBuffer rgb = tex->rgbData();
    if (!rgb || tex->renderWidth == 0 || tex->renderHeight == 0)
        return false;
    textureObject& object = textures[tex];
    if (object.id != 0 && object.pixels == rgb) {
        glBindTexture(GL_TEXTURE_2D, object.id);
        return true;
    }
    if (object.id == 0)
        glGenTextures(1, &object.id);
    glBindTexture(GL_TEXTURE_2D, object.id);
    uploadRgbTexture(tex->renderWidth, tex->renderHeight, rgb->data());
    object.pixels = std::move(rgb);
    ++uploads;
    return true;
}

void GLpos3D::bindLitImage(const litImage& image) {
    unsigned int& id = litTextures[&image];
    if (id != 0) {
        glBindTexture(GL_TEXTURE_2D, id);
        return;
    }
    // The image's indices as colours: the game palette's, or grey levels.
    const palette& colours = image.grayscale ? greyPalette() : gamePalette();
    std::vector<uint8_t> rgb(image.pixels.size() * 3);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const paletteEntry& c = colours[image.pixels[i]];
        rgb[3 * i] = c.red;
        rgb[3 * i + 1] = c.green;
        rgb[3 * i + 2] = c.blue;
    }
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    uploadRgbTexture(image.width, image.height, rgb.data());
}

void GLpos3D::drawFace(entity& owner, int index, bool textured, bool picking, bool) {
    face* f = owner.getBrush().faceAt(index);
    if (!f || !f->w || f->w->points.size() < 3)
        return;
    const litImage* lit = textured && litImages ? litImages(owner.identity(), index) : nullptr;
    if (lit)
        bindLitImage(*lit);
    else if (textured && !bindTexture(f->tex))
        textured = false;
    if (textured) {
        glColor3ub(255, 255, 255);
    } else if (renderMode == renderModes::mipmap1x1 && f->tex) {
        glColor3ub(f->tex->flatColour.red, f->tex->flatColour.green, f->tex->flatColour.blue);
    } else {
        const auto& c = owner.getBrush().colour;
        glColor3ub(c[0], c[1], c[2]);
    }
    const bool wasTexturing = glIsEnabled(GL_TEXTURE_2D);
    if (!textured && wasTexturing)
        glDisable(GL_TEXTURE_2D);
    nextName({&owner, index, false, {}}, picking);
    const auto& pts = f->w->points;
    const std::size_t n = pts.size();
    // A lit image spans the face's extent on its unrotated texture axes.
    std::pair<dvec3, dvec3> axes;
    if (lit)
        axes = lightingAxes(*f);
    glNormal3d(f->pl.normal[0], f->pl.normal[1], f->pl.normal[2]);
    glBegin(n == 3 ? GL_TRIANGLES : n == 4 ? GL_QUADS : GL_POLYGON);
    // Last point first: a winding stored clockwise seen from the front faces the viewer under
    // the counter-clockwise rule.
    for (std::size_t k = n; k-- > 0;) {
        if (lit)
            glTexCoord2d((dot(pts[k].p, axes.first) + f->xoffset - lit->minimumS) / lit->extentS,
                         (dot(pts[k].p, axes.second) + f->yoffset - lit->minimumT) / lit->extentT);
        else if (textured)
            glTexCoord2f(pts[k].s, pts[k].t);
        glVertex3f(pts[k].p[0], pts[k].p[1], pts[k].p[2]);
    }
    glEnd();
    if (!textured && wasTexturing)
        glEnable(GL_TEXTURE_2D);
}

void GLpos3D::drawPointBox(entity& e, bool picking) {
    const entityClass* cls = e.getClass();
    vec3 lo{-8, -8, -8};
    vec3 hi{8, 8, 8};
    if (cls && cls->hasBoundingBox())
        for (int k = 0; k < 3; ++k) {
            lo[static_cast<std::size_t>(k)] = static_cast<float>(cls->min(k));
            hi[static_cast<std::size_t>(k)] = static_cast<float>(cls->max(k));
        }
    lo = add(lo, e.origin);
    hi = add(hi, e.origin);
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_TEXTURE_2D);
    if (isSelected(*map, e))
        colour(HIGHLIGHT_COLOUR);
    else if (cls)
        colour(cls->colour);
    else
        glColor3f(1, 1, 1);
    nextName({&e, -1, true, {}}, picking);
    // Six quads, each wound counter-clockwise seen from outside.
    const float x0 = lo[0], y0 = lo[1], z0 = lo[2], x1 = hi[0], y1 = hi[1], z1 = hi[2];
    const float quads[6][4][3] = {
        {{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}, // bottom
        {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, // top
        {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, // -y
        {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}, // +y
        {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}, // -x
        {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}, // +x
    };
    glBegin(GL_QUADS);
    for (const auto& q : quads)
        for (const auto& v : q)
            glVertex3f(v[0], v[1], v[2]);
    glEnd();
    glPopAttrib();
}

void GLpos3D::drawVertexMarkers(entity& e, bool picking) {
    std::vector<vec3> distinct;
    for (const auto& f : e.getBrush().getFaces()) {
        if (!f->w)
            continue;
        for (const windingPoint& wp : f->w->points)
            if (std::none_of(distinct.begin(), distinct.end(),
                             [&](const vec3& d) { return pointsEqual(d, wp.p); }))
                distinct.push_back(wp.p);
    }
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_TEXTURE_2D);
    for (const vec3& v : distinct) {
        bool marked = false;
        for (const markedVertex& m : map->markedVertices)
            if (m.owner == &e && pointsEqual(m.p, v))
                marked = true;
        colour(marked ? HIGHLIGHT_COLOUR : MARKER_COLOUR);
        nextName({&e, -1, false, v}, picking);
        const float x0 = v[0] - 5, y0 = v[1] - 5, z0 = v[2] - 5;
        const float x1 = v[0] + 5, y1 = v[1] + 5, z1 = v[2] + 5;
        const float quads[6][4][3] = {
            {{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}},
            {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},
            {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},
            {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}},
            {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}},
            {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}},
        };
        glBegin(GL_QUADS);
        for (const auto& q : quads)
            for (const auto& p : q)
                glVertex3f(p[0], p[1], p[2]);
        glEnd();
    }
    glPopAttrib();
}

// ---- picking ---------------------------------------------------------------------------------

const GLpos3D::pickTarget* GLpos3D::pick(int x, int y) {
    if (!map || !ready)
        return nullptr;
    if (selectBuffer.empty())
        selectBuffer.resize(SELECT_BUFFER_WORDS);
    GLint hits = -1;
    for (;;) {
        GLint viewport[4] = {0, 0, viewportWidth, viewportHeight};
        glGetIntegerv(GL_VIEWPORT, viewport);
        const mat4 region = pickRegionMatrix(x, viewport[3] - y, PICK_REGION, PICK_REGION,
                                             {viewport[0], viewport[1], viewport[2], viewport[3]});
        glSelectBuffer(static_cast<GLsizei>(selectBuffer.size()), selectBuffer.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        glPushName(NO_NAME);
        loadProjection(&region);
        // The pick pass draws nothing visible: no clear, no swap.
        drawScene(true);
        hits = glRenderMode(GL_RENDER);
        loadProjection(nullptr);
        if (hits >= 0 || selectBuffer.size() >= SELECT_BUFFER_LIMIT)
            break;
        selectBuffer.resize(selectBuffer.size() * 2);
    }
    if (hits < 1)
        return nullptr;
    // Records of one name: count, minimum depth, maximum depth, name.
    const pickTarget* best = nullptr;
    GLuint bestDepth = std::numeric_limits<GLuint>::max();
    std::size_t at = 0;
    for (GLint h = 0; h < hits && at + 3 <= selectBuffer.size(); ++h) {
        const GLuint count = selectBuffer[at];
        const GLuint minDepth = selectBuffer[at + 1];
        if (count >= 1 && at + 3 < selectBuffer.size()) {
            const GLuint name = selectBuffer[at + 3 + count - 1];
            if (name != NO_NAME && name < names.size() && (!best || minDepth < bestDepth)) {
                best = &names[name];
                bestDepth = minDepth;
            }
        }
        at += 3 + count;
    }
    return best;
}

entity* GLpos3D::pickObject(int x, int y, bool wholeGroupOverride, bool pointEntities) {
    const pickTarget* hit = pick(x, y);
    if (!hit || !hit->owner || !pickable(*hit->owner))
        return nullptr;
    const bool isFace = hit->faceIndex >= 0;
    if (pointEntities ? !hit->pointBox : !isFace)
        return nullptr;
    return wholeGroupOverride ? hit->owner : outermostGroup(*hit->owner);
}

pos3D::facePick GLpos3D::pickFace(int x, int y) {
    const pickTarget* hit = pick(x, y);
    if (!hit || !hit->owner || hit->faceIndex < 0 || !pickable(*hit->owner))
        return {};
    return {hit->owner, hit->faceIndex};
}

vertexHit GLpos3D::pickVertex(int x, int y) {
    const pickTarget* hit = pick(x, y);
    if (!hit || !hit->owner || hit->faceIndex >= 0 || hit->pointBox || !pickable(*hit->owner))
        return {};
    return {hit->vertex, hit->owner};
}
