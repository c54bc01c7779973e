/*
 * Turns mesh groups into batched triangle buffers and draws them. The mesh and lighting callbacks
 * only keep books: they file groups into chunks and mark chunks dirty, without touching OpenGL.
 * The GL work waits for draw(), which drops unused textures, then walks the batches, packing dirty
 * chunks and creating missing textures just before use. Each filed group remembers its chunk and
 * slot, so removal needs no search, and those indices must stay in step with the chunks. release()
 * forgets the GL objects but keeps the books, so a later draw() can rebuild everything.
 */
#include "camera/gl/glSceneDrawer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
// After the prototypes above: it includes the GL header too.
#include "camera/gl/rgbTexture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Groups per chunk: an edit re-packs at most this many groups of one appearance.
constexpr std::size_t CHUNK_GROUPS = 1024;

// Interleaved layout read by the pointer calls in draw(): 12 bytes of position, 8 of texture
// coordinates, 4 of colour, 1 flag and 3 of padding make the 28-byte stride.
struct packedVertex {
    float position[3];
    float uv[2];
    uint8_t colour[4];
    GLboolean edge; // whether the edge from this vertex is a polygon edge (not a fan diagonal)
    uint8_t pad[3];
};
static_assert(sizeof(packedVertex) == 28);

uint8_t byte(float c) {
    return static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace

glSceneDrawer::glSceneDrawer(const sceneGraph& graph) : graph(graph) {}

glSceneDrawer::~glSceneDrawer() = default;

bool glSceneDrawer::contextHasBufferObjects() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version)
        return false;
    // Buffer objects became core in OpenGL 1.5, so 1.4 goes on to the extension test while 2.0
    // passes on its major number.
    int major = 0, minor = 0;
    if (std::sscanf(version, "%d.%d", &major, &minor) == 2 && (major > 1 || minor >= 5))
        return true;
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, "GL_ARB_vertex_buffer_object");
}

bool glSceneDrawer::ready() const {
    return glGetString(GL_VERSION) != nullptr;
}

// Once draw() has run, the context that owns the objects must still be current here, since the
// names are deleted in whichever context is current.
void glSceneDrawer::release() {
    if (made) {
        for (auto& c : chunks)
            if (c->buffer)
                glDeleteBuffers(1, &c->buffer);
        for (auto& [tex, object] : textures)
            if (object.id)
                glDeleteTextures(1, &object.id);
    }
    // Zero names and dirty flags make the next draw() create and fill the objects again.
    for (auto& c : chunks) {
        c->buffer = 0;
        c->dirty = true;
    }
    for (auto& [tex, object] : textures)
        object.id = 0;
    made = false;
}

// ---- bookkeeping -------------------------------------------------------------------------------

void glSceneDrawer::add(const sceneMesh& mesh, int group) {
    const meshGroup& g = mesh.groups()[static_cast<std::size_t>(group)];
    if (g.texture)
        textures[g.texture.get()].texture = g.texture;
    const batchKey key{g.texture.get(), (g.quality & quality::wire) != 0, g.perspective};
    std::vector<int>& list = byKey[key];
    int id = -1;
    // Only the newest chunk of a batch is tried, so gaps in older ones are not refilled. Once it
    // holds 1024 members, the next group opens a new chunk.
    if (!list.empty() &&
        chunks[static_cast<std::size_t>(list.back())]->members.size() < CHUNK_GROUPS)
        id = list.back();
    if (id < 0) {
        id = static_cast<int>(chunks.size());
        chunks.push_back(std::make_unique<chunk>());
        chunks.back()->key = key;
        list.push_back(id);
    }
    chunk& c = *chunks[static_cast<std::size_t>(id)];
    // The id is an index into chunks, from which nothing is erased, so it stays valid while the
    // group holds it.
    g.drawChunk = id;
    g.drawSlot = static_cast<uint32_t>(c.members.size());
    c.members.push_back({&mesh, group});
    if (g.quality & quality::lit)
        ++c.litMembers;
    c.dirty = true;
}

// Fills the gap with the chunk's last member, so removal takes constant time but changes the
// order. Removing slot 1 of 5 moves the member in slot 4 there, rewrites that group's drawSlot to
// 1 and leaves 4 members. A second call for the same group does nothing, because drawChunk is then
// -1.
void glSceneDrawer::remove(const meshGroup& g) {
    if (g.drawChunk < 0)
        return;
    chunk& c = *chunks[static_cast<std::size_t>(g.drawChunk)];
    const std::size_t slot = g.drawSlot;
    if (slot < c.members.size()) {
        if (slot + 1 != c.members.size()) {
            c.members[slot] = c.members.back();
            const member& moved = c.members[slot];
            moved.mesh->groups()[static_cast<std::size_t>(moved.group)].drawSlot =
                static_cast<uint32_t>(slot);
        }
        c.members.pop_back();
    }
    if (g.quality & quality::lit)
        --c.litMembers;
    c.dirty = true;
    g.drawChunk = -1;
}

// Files every group without looking for an earlier filing, so groups that are still filed must go
// through meshRemoved() first.
void glSceneDrawer::meshChanged(const sceneMesh& mesh) {
    for (std::size_t i = 0; i < mesh.groups().size(); ++i)
        add(mesh, static_cast<int>(i));
}

// Must run while the mesh still exists: chunk members point at it, and pack() follows that
// pointer.
void glSceneDrawer::meshRemoved(const sceneMesh& mesh) {
    for (const meshGroup& g : mesh.groups())
        remove(g);
}

void glSceneDrawer::groupRecoloured(const sceneMesh& mesh, int group) {
    const meshGroup& g = mesh.groups()[static_cast<std::size_t>(group)];
    if (g.drawChunk >= 0)
        chunks[static_cast<std::size_t>(g.drawChunk)]->dirty = true;
}

// Unlit groups are packed with their own colour, so chunks without a lit member can keep their
// buffers.
void glSceneDrawer::lightingChanged() {
    for (auto& c : chunks)
        if (c->litMembers > 0)
            c->dirty = true;
}

// ---- packing -----------------------------------------------------------------------------------

void glSceneDrawer::pack(chunk& c) {
    std::vector<packedVertex> out;
    // Counting first lets the vector allocate once. A polygon of n points gives n - 2 triangles,
    // so 10 quads need 10 * 3 * 2 = 60 vertices.
    std::size_t total = 0;
    for (const member& m : c.members) {
        const meshGroup& g = m.mesh->groups()[static_cast<std::size_t>(m.group)];
        if (g.polygonSize >= 3)
            total += static_cast<std::size_t>(g.polygonCount()) * 3 * (g.polygonSize - 2);
    }
    out.reserve(total);
    for (const member& m : c.members) {
        const meshGroup& g = m.mesh->groups()[static_cast<std::size_t>(m.group)];
        const int n = g.polygonSize;
        if (n < 3)
            continue;
        const bool lit = (g.quality & quality::lit) != 0;
        const bool flat = (g.quality & quality::shadingMask) == quality::flat;
        for (int p = 0; p < g.polygonCount(); ++p) {
            const meshVertex* v = &g.vertices[static_cast<std::size_t>(p * n)];
            std::array<colour3, 64> colours{};
            const int shaded = std::min(n, 64);
            // Flat lighting is sampled once, at the average of the corners with the first corner's
            // normal. All corners share the result, so smooth shading in draw() has nothing to
            // blend.
            if (lit && flat) {
                vec3 centre{0, 0, 0};
                for (int i = 0; i < n; ++i)
                    centre = ::add(centre, v[i].position);
                centre = scale(centre, 1.0f / static_cast<float>(n));
                const colour3 one = graph.litColour(*m.mesh, g.colour, centre, v[0].normal);
                colours.fill(one);
            } else if (lit) {
                for (int i = 0; i < shaded; ++i)
                    colours[static_cast<std::size_t>(i)] =
                        graph.litColour(*m.mesh, g.colour, v[i].position, v[i].normal);
            } else {
                colours.fill(g.colour);
            }
            auto emit = [&](int i, bool edge) {
                packedVertex pv{};
                std::memcpy(pv.position, v[i].position.data(), sizeof pv.position);
                pv.uv[0] = v[i].u;
                pv.uv[1] = v[i].v;
                const colour3& col = colours[static_cast<std::size_t>(std::min(i, 63))];
                pv.colour[0] = byte(col[0]);
                pv.colour[1] = byte(col[1]);
                pv.colour[2] = byte(col[2]);
                pv.colour[3] = 255;
                pv.edge = edge ? GL_TRUE : GL_FALSE;
                out.push_back(pv);
            };
            // A fan from the first point; only the polygon's own edges are drawn in wireframe.
            for (int i = 1; i + 1 < n; ++i) {
                // A quad becomes 0,1,2 and 0,2,3. The edge flags are true, true, false and then
                // false, true, true, which hides the diagonal in both triangles.
                emit(0, i == 1);
                emit(i, true);
                emit(i + 1, i + 2 == n);
            }
        }
    }
    // The buffer name is made at the first pack and kept; later packs replace the whole contents.
    if (!c.buffer)
        glGenBuffers(1, &c.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, c.buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(out.size() * sizeof(packedVertex)),
                 out.empty() ? nullptr : out.data(), GL_STATIC_DRAW);
    c.vertices = static_cast<int>(out.size());
    c.dirty = false;
    ++packs;
}

unsigned int glSceneDrawer::textureFor(const std::shared_ptr<const sceneTexture>& tex) {
    textureObject& object = textures[tex.get()];
    // Holding a share keeps the address from being reused by another texture, so the raw pointer
    // stays a unique key.
    object.texture = tex;
    if (object.id)
        return object.id;
    // Starts out black, so texels without a pixel stay black. Texel 5 fills bytes 15 to 17.
    std::vector<uint8_t> rgb(static_cast<std::size_t>(tex->width) * tex->height * 3);
    const auto& px = *tex->pixels;
    for (std::size_t i = 0; i < rgb.size() / 3 && i < px.size(); ++i) {
        const auto& c = tex->palette[px[i]];
        rgb[i * 3] = c[0];
        rgb[i * 3 + 1] = c[1];
        rgb[i * 3 + 2] = c[2];
    }
    glGenTextures(1, &object.id);
    glBindTexture(GL_TEXTURE_2D, object.id);
    uploadRgbTexture(tex->width, tex->height, rgb.data());
    return object.id;
}

// ---- drawing -----------------------------------------------------------------------------------

void glSceneDrawer::draw(const sceneGraph&, const sceneViewport& view) {
    made = true;
    // Textures no group uses any more go, with the chunks of their batches.
    for (auto it = textures.begin(); it != textures.end();) {
        // The map holds one share itself, so a count of 1 means no group uses the texture.
        if (it->second.texture.use_count() > 1) {
            ++it;
            continue;
        }
        if (it->second.id)
            glDeleteTextures(1, &it->second.id);
        // A texture has up to four batches, one per pairing of wire and perspective. Their chunks
        // are emptied but stay in the vector, since erasing them would shift the ids that other
        // groups hold.
        for (bool wire : {false, true})
            for (bool perspective : {false, true}) {
                const auto k = byKey.find(batchKey{it->first, wire, perspective});
                if (k == byKey.end())
                    continue;
                for (int id : k->second) {
                    chunk& c = *chunks[static_cast<std::size_t>(id)];
                    if (c.buffer)
                        glDeleteBuffers(1, &c.buffer);
                    c.buffer = 0;
                    c.vertices = 0;
                    c.members.clear();
                    c.dirty = false;
                }
                byKey.erase(k);
            }
        it = textures.erase(it);
    }

    glViewport(0, 0, view.width, view.height);
    // glClear obeys the scissor box, so an enabled test could leave part of the image uncleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Windings are stored clockwise seen from the front.
    glFrontFace(GL_CW);
    for (GLenum off : {GL_LIGHTING, GL_FOG, GL_BLEND, GL_ALPHA_TEST, GL_COLOR_MATERIAL})
        glDisable(off);
    if (dither)
        glEnable(GL_DITHER);
    else
        glDisable(GL_DITHER);
    glShadeModel(GL_SMOOTH);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Positions are sent as stored and the modelview matrix is the identity, so this matrix has to
    // carry the whole view transform.
    const mat4 projection = view.projection();
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(projection.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_EDGE_FLAG_ARRAY);
    for (auto& [key, ids] : byKey) {
        const auto& [tex, wire, perspective] = key;
        if (tex) {
            const auto found = textures.find(tex);
            if (found == textures.end())
                continue;
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, textureFor(found->second.texture));
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        glPolygonMode(GL_FRONT_AND_BACK, wire ? GL_LINE : GL_FILL);
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, perspective ? GL_NICEST : GL_FASTEST);
        for (int id : ids) {
            chunk& c = *chunks[static_cast<std::size_t>(id)];
            // Packing comes before the vertex test because pack() sets the count.
            if (c.dirty)
                pack(c);
            if (c.vertices == 0)
                continue;
            // The pointer calls record the buffer bound at that moment, so the bind comes first
            // and they are repeated for each chunk. With a buffer bound, their pointer argument is
            // a byte offset, hence the null base.
            glBindBuffer(GL_ARRAY_BUFFER, c.buffer);
            const auto* base = static_cast<const char*>(nullptr);
            glVertexPointer(3, GL_FLOAT, sizeof(packedVertex),
                            base + offsetof(packedVertex, position));
            glTexCoordPointer(2, GL_FLOAT, sizeof(packedVertex), base + offsetof(packedVertex, uv));
            glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(packedVertex),
                           base + offsetof(packedVertex, colour));
            glEdgeFlagPointer(sizeof(packedVertex), base + offsetof(packedVertex, edge));
            glDrawArrays(GL_TRIANGLES, 0, c.vertices);
        }
    }
    // With the buffer still bound, later code using client-side arrays would have its pointers
    // taken as offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_EDGE_FLAG_ARRAY);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_TEXTURE_2D);
    glFrontFace(GL_CCW);
    glFlush();
}
