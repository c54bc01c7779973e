#include "document/brushBuild.h"

#include "document/entity.h"
#include "platform/userPrompts.h"
#include "textures/faceProjection.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// A coordinate a hair off an integer is a rounding error of the clip: the map was built on whole
// units, and an exact value keeps the written planes and the drawn edges on the grid.
inline float snapToInteger(float c) {
    // Every float beyond 2^23 is an integer already (and NaN stays as it is); below it the
    // conversion through int32 rounds exactly like roundHalfAway.
    if (!(std::fabs(c) < 8388608.0f))
        return c;
    const auto r = static_cast<float>(static_cast<int32_t>(c >= 0 ? c + 0.5f : c - 0.5f));
    return std::fabs(c - r) < SNAP_TOLERANCE ? r : c;
}

// Builds the polygon in two fixed buffers, clipping from one into the other, and stores it in
// the face once: brush building runs for every face of every brush of a map being read and for
// every brush on every step of a drag.
void windFace(face& f, brush* owner) {
    windingPointBuffer first;
    windingPointBuffer second;
    windingPointBuffer* current = &first;
    windingPointBuffer* spare = &second;
    int n = basePolyPoints(f.pl, first);

    if (owner) {
        for (const auto& other : owner->getFaces()) {
            if (n == 0)
                break;
            if (!other || other.get() == &f)
                continue;
            int clippedCount = 0;
            // The face keeps what lies behind every other plane.
            switch (
                clipWindingPoints(current->data(), n, reversed(other->pl), *spare, clippedCount)) {
            case clipResult::unchanged:
                break;
            case clipResult::none:
                n = 0;
                break;
            case clipResult::clipped:
                std::swap(current, spare);
                n = clippedCount;
                break;
            }
        }
    }

    if (n == 0) {
        f.w.reset();
        return;
    }
    winding& w = f.w.emplace();
    w.points.assign(current->data(), current->data() + n);
    for (windingPoint& wp : w.points)
        for (float& c : wp.p)
            c = snapToInteger(c);
    if (!owner)
        return;
    // The box grows point by point as extendBox would, kept in registers for the face.
    vec3 lo = owner->mins;
    vec3 hi = owner->maxs;
    for (const windingPoint& wp : w.points) {
        for (int k = 0; k < 3; ++k) {
            if (wp.p[k] < lo[k])
                lo[k] = wp.p[k];
            if (wp.p[k] > hi[k])
                hi[k] = wp.p[k];
        }
    }
    owner->mins = lo;
    owner->maxs = hi;
}

using triangle = std::array<vec3, 3>;

std::vector<vec3> polygonOf(const face& f) {
    std::vector<vec3> out;
    if (f.w) {
        out.reserve(f.w->points.size());
        for (const windingPoint& wp : f.w->points)
            out.push_back(wp.p);
    }
    return out;
}

// Takes `f` out of `b`, appends one face per triangle with the texture of `f`, deletes `f` and
// rebuilds. Refused (false, nothing changed) when `f` is not a face of `b` or the triangles
// would not fit beside the remaining faces.
bool replaceByTriangles(brush& b, face& f, const std::vector<triangle>& triangles) {
    const int index = b.indexOfFace(&f);
    if (index < 0 || index >= b.getNumFaces())
        return false;
    if (b.getNumFaces() - 1 + static_cast<int>(triangles.size()) > MAXFACES)
        return false;

    std::unique_ptr<face> old = b.takeFaceAt(index);
    for (const triangle& tri : triangles) {
        auto piece = std::make_unique<face>();
        piece->name = old->name;
        piece->tex = old->tex;
        piece->rotation = old->rotation;
        piece->xoffset = old->xoffset;
        piece->yoffset = old->yoffset;
        piece->xscale = old->xscale;
        piece->yscale = old->yscale;
        // The triangles lie where the face was: a Valve face's axes align them as they did it.
        if (old->axes)
            piece->axes = std::make_unique<textureAxes>(*old->axes);
        piece->owner = &b;
        piece->setPoints(toDouble(tri[0]), toDouble(tri[1]), toDouble(tri[2]));
        piece->w.emplace().points = {{tri[0]}, {tri[1]}, {tri[2]}};
        b.appendFace(std::move(piece));
    }
    old.reset();
    rebuildFaces(b);
    return true;
}

} // namespace

namespace {

// Winds every face of `b` (the first half of buildBrush).
void windAllFaces(brush& b) {
    const auto& faces = b.getFaces();
    for (std::size_t c = 0; c < faces.size(); ++c) {
        if (!CINDRAL_ASSERT(faces[c]))
            continue;
        face& f = *faces[c];
        windFace(f, &b);
        if (f.w)
            refreshTextureCoordinates(f);
    }
}

// Deletes the faces left without a winding (the second half).
void dropFacesWithoutWinding(brush& b) {
    for (int i = 0; i < b.getNumFaces();) {
        const face* f = b.faceAt(i);
        if (!f || !f->w)
            b.takeFaceAt(i);
        else
            ++i;
    }
}

// A worker's prompts: a message is only noted, and its brush built again on the reading thread,
// where the message is shown for real and answered. Building never depends on the answer (an
// error box that ends the program ends it; otherwise building goes on alike).
class notingPrompts : public userPrompts {
  public:
    bool raised = false;
    promptAnswer messageBox(std::string_view, std::string_view, promptButtons buttons,
                            promptIcon) override {
        raised = true;
        return buttons == promptButtons::ok ? promptAnswer::ok : promptAnswer::no;
    }
    void terminate(std::string_view, int) override { raised = true; }
};

thread_local deferredBrushBuild* activeBuild = nullptr;

// Brushes handed to a thread at a time.
constexpr std::size_t CHUNK = 256;

// Brushes read in a row, handed over together. A brush that raised a message, or ran out of
// memory, is marked and left with its faces, to be built again in reading order on the reading
// thread (building a brush again gives the same windings, box and faces).
struct chunk {
    std::vector<brush*> brushes;
    std::vector<uint8_t> again; // per brush: build it again on the reading thread
};

// Builds the brushes of `c`. Allocates nothing beyond what building the brushes allocates.
void buildChunk(chunk& c, notingPrompts& noting) {
    for (std::size_t i = 0; i < c.brushes.size(); ++i) {
        noting.raised = false;
        bool failed = false;
        try {
            windAllFaces(*c.brushes[i]);
        } catch (const std::bad_alloc&) {
            failed = true; // met again, and reported, on the reading thread
        }
        if (noting.raised || failed)
            c.again[i] = 1;
        else
            dropFacesWithoutWinding(*c.brushes[i]);
    }
}

} // namespace

// The chunks handed over since the last finish(), in reading order, and the helper threads that
// build them while the reading thread reads on. Only the reading thread adds chunks; a deque
// keeps the chunks where they are as it grows, so a helper builds one unlocked.
struct deferredBrushBuild::workers {
    std::mutex lock;
    std::condition_variable work;    // a chunk came, or the helpers must stop
    std::condition_variable settled; // no chunk waits and none is being built
    std::deque<chunk> chunks;
    std::size_t next = 0; // the first chunk nobody has taken
    std::size_t building = 0;
    bool stop = false;
    std::vector<std::jthread> helpers;

    // Takes and builds chunks until none waits (or the helpers must stop).
    void buildWaiting(std::unique_lock<std::mutex>& held, notingPrompts& noting) {
        while (next < chunks.size() && !stop) {
            chunk& c = chunks[next++];
            ++building;
            held.unlock();
            buildChunk(c, noting);
            held.lock();
            if (--building == 0 && next == chunks.size())
                settled.notify_all();
        }
    }

    void helper() {
        notingPrompts noting;
        const scopedThreadPrompts mine(noting);
        std::unique_lock held(lock);
        for (;;) {
            work.wait(held, [&] { return stop || next < chunks.size(); });
            if (stop)
                return;
            buildWaiting(held, noting);
        }
    }

    ~workers() {
        {
            const std::scoped_lock held(lock);
            stop = true;
        }
        work.notify_all();
        helpers.clear(); // joins
    }
};

// Builds what is pending before any message of the reading thread is shown, then shows it with
// the prompts that were in effect.
class deferredBrushBuild::messageHook : public userPrompts {
  public:
    explicit messageHook(deferredBrushBuild& owner) : owner(owner) {}
    promptAnswer messageBox(std::string_view caption, std::string_view text, promptButtons buttons,
                            promptIcon icon) override {
        owner.finish();
        const suspended off(*this);
        return prompts().messageBox(caption, text, buttons, icon);
    }
    void terminate(std::string_view text, int exitCode) override {
        owner.finish();
        const suspended off(*this);
        prompts().terminate(text, exitCode);
    }
    void beep() override {
        owner.finish();
        const suspended off(*this);
        prompts().beep();
    }
    std::optional<scopedThreadPrompts> installed;

  private:
    // The hook out of the way while a message goes to the prompts beneath it.
    struct suspended {
        explicit suspended(messageHook& h) : hook(h) { hook.installed.reset(); }
        ~suspended() { hook.installed.emplace(hook); }
        suspended(const suspended&) = delete;
        suspended& operator=(const suspended&) = delete;
        messageHook& hook;
    };
    deferredBrushBuild& owner;
};

deferredBrushBuild::deferredBrushBuild(unsigned threads)
    : threads(threads == 0 ? 1 : threads), previousActive(activeBuild),
      pool(std::make_unique<workers>()), hook(std::make_unique<messageHook>(*this)) {
    activeBuild = this;
    hook->installed.emplace(*hook);
}

deferredBrushBuild::~deferredBrushBuild() {
    pool.reset(); // the helpers stop; brushes not yet built stay so
    hook->installed.reset();
    activeBuild = previousActive;
}

deferredBrushBuild* deferredBrushBuild::active() {
    return activeBuild;
}

void deferredBrushBuild::add(brush& b) {
    pending.push_back(&b);
    if (pending.size() >= CHUNK)
        handOver();
}

void deferredBrushBuild::handOver() {
    if (pending.empty())
        return;
    chunk c{std::move(pending), {}};
    pending = {};
    c.again.assign(c.brushes.size(), 0);
    {
        const std::scoped_lock held(pool->lock);
        pool->chunks.push_back(std::move(c));
        // The helpers start with the first chunk: a small map is built on this thread alone. A
        // helper that cannot be started leaves its share to this thread.
        try {
            while (pool->helpers.size() + 1 < threads)
                pool->helpers.emplace_back([w = pool.get()] { w->helper(); });
        } catch (const std::system_error&) {
            threads = static_cast<unsigned>(pool->helpers.size() + 1);
        }
    }
    pool->work.notify_one();
}

void deferredBrushBuild::finish() {
    handOver();
    std::deque<chunk> done;
    {
        // This thread builds what waits, beside the helpers, then waits for theirs.
        notingPrompts noting;
        const scopedThreadPrompts mine(noting);
        std::unique_lock held(pool->lock);
        pool->buildWaiting(held, noting);
        pool->settled.wait(
            held, [&] { return pool->building == 0 && pool->next == pool->chunks.size(); });
        done.swap(pool->chunks);
        pool->next = 0;
    }
    // The marked brushes, built again here in reading order: the same windings, the messages
    // shown for real (a message shown here finds nothing left to build).
    for (chunk& c : done)
        for (std::size_t i = 0; i < c.brushes.size(); ++i)
            if (c.again[i])
                buildBrush(*c.brushes[i]);
}

void refreshTextureCoordinates(face& f) {
    if (!f.w)
        return;
    texturing::alignment a;
    a.rotation = f.rotation;
    a.xoffset = f.xoffset;
    a.yoffset = f.yoffset;
    a.xscale = f.xscale;
    a.yscale = f.yscale;
    std::tie(a.width, a.height) = texturing::projectionSize(f.tex);
    const texturing::projector project =
        f.axes ? texturing::projector(texturing::axisPair{f.axes->s, f.axes->t}, a)
               : texturing::projector(f.pl.normal, a);
    for (windingPoint& wp : f.w->points) {
        const texturing::coordinates c = project(wp.p);
        wp.s = c.s;
        wp.t = c.t;
    }
}

void updateFaceTexCoords(face& f) {
    if (f.w) {
        removeDuplicatePoints(*f.w);
        const auto& pts = f.w->points;
        // Collinear first points give a plane without normal, which the map check reports.
        if (pts.size() >= 3)
            f.pl = planeFromPoints(pts[0].p, pts[1].p, pts[2].p);
    }
    // A scale of 0 would divide by zero in the texture projection.
    if (f.xscale == 0)
        f.xscale = 1;
    if (f.yscale == 0)
        f.yscale = 1;
    refreshTextureCoordinates(f);
}

void makeFaceWinding(face& f) {
    windFace(f, f.owner);
}

void buildBrush(brush& b) {
    windAllFaces(b);
    dropFacesWithoutWinding(b);
}

void rebuildFaces(brush& b) {
    for (int i = 0; i < b.getNumFaces(); ++i)
        if (face* f = b.faceAt(i))
            updateFaceTexCoords(*f);
}

bool fanFace(brush& b, face& f) {
    const std::vector<vec3> p = polygonOf(f);
    const std::size_t n = p.size();
    if (n <= 3)
        return false;
    std::vector<triangle> triangles;
    for (std::size_t k = 0; k + 2 < n; ++k)
        triangles.push_back({p[0], p[k + 1], p[k + 2]});
    return replaceByTriangles(b, f, triangles);
}

bool stripFace(brush& b, face& f) {
    const std::vector<vec3> p = polygonOf(f);
    const std::size_t n = p.size();
    if (n <= 3)
        return false;
    const std::size_t wanted = n - 2;
    std::vector<triangle> triangles;
    for (std::size_t j = 0; triangles.size() < wanted; ++j) {
        triangles.push_back({p[(n - j) % n], p[j + 1], p[n - 1 - j]});
        if (triangles.size() == wanted)
            break;
        triangles.push_back({p[j + 1], p[j + 2], p[n - 1 - j]});
    }
    return replaceByTriangles(b, f, triangles);
}

bool splitFace(brush& b, face& f) {
    const std::vector<vec3> p = polygonOf(f);
    const std::size_t n = p.size();
    if (n < 3)
        return false;
    vec3 centre{0, 0, 0};
    for (const vec3& q : p)
        centre = add(centre, q);
    for (float& c : centre)
        c /= static_cast<float>(n);
    std::vector<triangle> triangles;
    for (std::size_t k = 0; k < n; ++k)
        triangles.push_back({p[k], p[(k + 1) % n], centre});
    return replaceByTriangles(b, f, triangles);
}
