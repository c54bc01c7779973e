#pragma once
// Brush building: a brush is stored as its face planes; building turns them into windings and a
// bounding box and drops the faces that do not survive. Face replacement turns a face whose points
// no longer lie in one plane into triangles that keep every point where it is.

#include <cstddef>
#include <memory>
#include <vector>

class brush;
struct face;
class userPrompts;

// The winding of `f` from its plane and the other faces of its owning brush (every other plane
// cuts away what lies in front of it). Coordinates within SNAP_TOLERANCE of an integer become that
// integer, and the owner's box grows by the points. A face without normal gets no winding.
void makeFaceWinding(face& f);

// The coordinate step: every winding point's texture coordinates s, t from the face's alignment
// and the archive size of its texture (64 x 64 without one). A face with explicit axes (Valve
// 220) projects along them. Changes nothing else of the face: building calls it for faces read
// from a file, whose plane must stay the one their points give.
void refreshTextureCoordinates(face& f);

// For a face whose winding was changed directly: drops duplicate points, takes the plane from the
// first three winding points, turns a texture scale of exactly 0 into 1 and refreshes the texture
// coordinates.
void updateFaceTexCoords(face& f);

// Makes every face's winding, extends the box and deletes the faces left without a winding (the
// rest keep their order). The box is never reset here: callers build into an empty box.
void buildBrush(brush& b);

// For windings whose points were moved directly (vertex editing): updateFaceTexCoords for
// every face.
void rebuildFaces(brush& b);

// Replace `f` (a face of `b`) by triangles appended to the end of the face list, each with the
// texture of `f` and facing its way. False, with the brush untouched, when the triangles would
// take the brush past MAXFACES faces or when `f` has no polygon to replace.
//
// splitFace: one triangle per edge, meeting at the mean of the points.
bool splitFace(brush& b, face& f);
// fanFace: (P0, Pk+1, Pk+2) for k = 0 ... n-3; refused for a triangle.
bool fanFace(brush& b, face& f);
// stripFace: triangles zig-zagging between the front and the back of the point list; refused for
// a triangle.
bool stripFace(brush& b, face& f);

// Brush building for a map being read, on both cores. While one of these lives, the face reader
// of the thread that made it hands each brush it has read here instead of building it, and
// helper threads build them while reading goes on. Everything handed over is built when a
// message is about to be shown (so every message of building comes before it, as when each brush
// was built as it was read) and by finish(). The result is that of building each brush in reading
// order: the same windings, boxes and faces, and the same messages in the same order.
//
// A brush handed over belongs to the builders until finish(): the reader touches it no more (a
// brush whose face lines are interrupted is built by finish() before more faces are read).
class deferredBrushBuild {
  public:
    // `threads`: how many threads build, the calling one included; 1 builds on this thread alone.
    explicit deferredBrushBuild(unsigned threads = 2);
    ~deferredBrushBuild(); // brushes not yet built are left so (the load was given up)
    deferredBrushBuild(const deferredBrushBuild&) = delete;
    deferredBrushBuild& operator=(const deferredBrushBuild&) = delete;

    // Builds every brush handed over so far; they are the reader's again.
    void finish();

    // The one the calling thread's face reader hands its brushes to, if any.
    static deferredBrushBuild* active();
    void add(brush& b);

  private:
    struct workers;
    class messageHook;
    void handOver();

    unsigned threads;
    std::vector<brush*> pending; // read, not yet handed to the builders
    deferredBrushBuild* previousActive;
    std::unique_ptr<workers> pool;
    std::unique_ptr<messageHook> hook;
};
