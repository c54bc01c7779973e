/*
 * Walks the entity tree and draws each entity into a 2D view in the way its class calls for.
 * drawTree picks a walk by class; the walk sets the pen for its level, calls drawEntity for the
 * entity itself and goes down to the children, while drawSelected is the separate path for
 * highlighting. The pen is shared state in the drawContext: children inherit the current one, so
 * the walks put the old pen back after changing it. Once penLocked is in the flags the walks leave
 * the pen alone, which lets a disabled layer or a template preview pass its colour down.
 */
#include "views/entityDrawing.h"

#include "document/builtinClasses.h"
#include "document/entity.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/templates.h"
#include "geometry/degrees.h"
#include "views/pos.h"
#include "views/viewTool.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>

namespace {

enum class drawing { normal, brush, layer, embed, templateInstance };

drawing drawingOf(const entityClass& cls) {
    switch (cls.kind()) {
    case classKind::brush:
        return drawing::brush;
    case classKind::layer:
        return drawing::layer;
    case classKind::templateInstance:
        return drawing::templateInstance;
    default:
        // Embedded maps share their kind with the game classes.
        return dynamic_cast<const embedEntityClass*>(&cls) ? drawing::embed : drawing::normal;
    }
}

// Entities made outside a document may have no class yet: they draw as plain brushes.
const entityClass& classOrBrush(const entity& e) {
    if (e.getClass())
        return *e.getClass();
    return *defaultClassList().lookup("brush");
}

// True when a level above has fixed the pen; callers then skip their own pen choice.
bool locked(uint32_t flags) {
    return (flags & drawFlag::penLocked) != 0;
}

canvasPoint project(const pos& view, float u, float v) {
    return {view.screenU(u), view.screenV(v)};
}

// The class box around the origin, each corner truncated before projection.
void drawClassBox(drawContext& ctx, const entityClass& cls, const entity& e, const pos& view) {
    if (!cls.hasBoundingBox())
        return;
    const int u = view.orienu;
    const int v = view.orienv;
    // The class limits are offsets from the origin, and truncation goes toward zero: origin 10.5
    // with a minimum of -16 gives -5.5, which is projected as -5.
    const auto lo = project(view, std::trunc(e.origin[u] + static_cast<float>(cls.min(u))),
                            std::trunc(e.origin[v] + static_cast<float>(cls.min(v))));
    const auto hi = project(view, std::trunc(e.origin[u] + static_cast<float>(cls.max(u))),
                            std::trunc(e.origin[v] + static_cast<float>(cls.max(v))));
    ctx.dc.rectangle(lo.x, lo.y, hi.x, hi.y);
}

// No flags reach this function, so it selects its pen even under penLocked. The pen is restored
// afterwards, but the fill stays none.
void drawEmbedBox(drawContext& ctx, const entityClass& cls, const entity& e, const pos& view,
                  const pen& p) {
    const auto r = view.screenRect(cls.brushMins(e), cls.brushMaxs(e));
    const pen previous = ctx.selectPen(p);
    ctx.selectFill(fill::none());
    ctx.dc.rectangle(r[0], r[1], r[2], r[3]);
    ctx.selectPen(previous);
}

pen classPen(const entityClass& cls) {
    const auto c = cls.penColour();
    return pen{{c[0], c[1], c[2]}};
}

// The text is centred on x and its bottom sits 8 pixels above y: a name 60 wide and 18 high at
// (100, 200) starts at (70, 174). Entities without a classname key get no text.
void drawName(drawContext& ctx, const entity& e, int32_t x, int32_t y, uint32_t flags) {
    const std::string* name = e.getKey("classname");
    if (!name)
        return;
    ctx.dc.setFont(nameFont(ctx.settings.largeness));
    const auto [w, h] = ctx.dc.measureText(*name);
    const rgbColour colour = (flags & drawFlag::blackBack) ? rgbColour{255, 255, 255} : rgbColour{};
    ctx.dc.text(x - w / 2, y - h - 8, *name, colour);
}

// A missing key gives 300, while a key that is present but unreadable gives 0. " +250" reads as
// 250 and "30.5" as 30.
int lightRadiusOf(const entity& e) {
    const std::string* value = e.getKey("light");
    if (!value)
        return 300;
    // The leading decimal integer, as the game reads it; nothing readable is 0.
    std::string_view text = *value;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // from_chars neither skips blanks nor accepts a plus sign, hence the trimming above. On
    // failure or overflow it leaves r unchanged, so the starting 0 is the result.
    int r = 0;
    std::from_chars(text.data(), text.data() + text.size(), r);
    return r;
}

// Leaves the link or arrow pen selected when the pen is not locked; drawEntity restores it
// afterwards.
void drawLinks(drawContext& ctx, const entity& e, const pos& view, uint32_t flags) {
    const std::string* target = e.getKey("target");
    if (!target || !view.map)
        return;
    const int u = view.orienu;
    const int v = view.orienv;
    const canvasPoint s = project(view, e.origin[u], e.origin[v]);
    mapEntity& map = *view.map;
    // Several entities may carry the same targetname. Each search resumes from the last hit, so
    // every match found gets its own line and arrow head.
    for (entity* t = map.findByKeyValue(&map, "targetname", *target); t;
         t = map.findByKeyValue(t, "targetname", *target)) {
        // A target without an origin is a brush entity or group, so the line ends at the centre of
        // its subtree instead.
        const vec3 at = t->hasOrigin() ? t->origin : subtreeCentre(*t);
        const canvasPoint tp = project(view, at[u], at[v]);
        // The angle leads from the target back to the source, and the two head strokes leave the
        // target 15 degrees to either side of it. For a source at (100, 100) and a target at (200,
        // 100) it is 180, so the strokes end near (190, 97) and (190, 102).
        const int a = linkAngle(s.x - tp.x, static_cast<int16_t>(s.y - tp.y));
        if (!locked(flags))
            ctx.selectPen(viewPens::link);
        ctx.dc.line(s.x, s.y, tp.x, tp.y);
        if (!locked(flags))
            ctx.selectPen(viewPens::arrow);
        ctx.dc.line(tp.x, tp.y,
                    static_cast<int32_t>(static_cast<float>(tp.x) + 10 * cosDeg(a + 15)),
                    static_cast<int32_t>(static_cast<float>(tp.y) + 10 * sinDeg(a + 15)));
        ctx.dc.line(tp.x, tp.y,
                    static_cast<int32_t>(static_cast<float>(tp.x) + 10 * cosDeg(a - 15)),
                    static_cast<int32_t>(static_cast<float>(tp.y) + 10 * sinDeg(a - 15)));
    }
}

// The placed copy lives only for this call; the unique_ptr frees it on return, so nothing drawn
// may keep a pointer into it.
void drawTemplatePreview(drawContext& ctx, const entity& instance, const pos& view,
                         const mapRect& rect, uint32_t flags) {
    if (!(flags & drawFlag::templates) || !view.map)
        return;
    const std::unique_ptr<entity> copy = placedTemplateCopy(instance, *view.map);
    if (!copy)
        return;
    const pen previous = ctx.currentPen();
    if (!locked(flags))
        ctx.selectPen(viewPens::templatePreview);
    // The lock is added so that the preview pen survives the walk through the copy. If the caller
    // had already locked the pen, the preview appears in the caller's colour.
    drawTree(*instance.getClass(), ctx, *copy, nullptr, view, rect, flags | drawFlag::penLocked);
    ctx.selectPen(previous);
}

// The walk of ordinary classes: the entity with the entity-brush pen, then the children, a
// closed group's with this class's rules.
void normalWalk(const entityClass& cls, drawContext& ctx, const entity& e, const entity* start,
                const pos& view, const mapRect& rect, uint32_t flags) {
    // Returning here hides the children too, not just this entity.
    if (!cls.isVisible(e))
        return;
    // start is a by-value parameter, so clearing it takes effect for this entity and its
    // descendants only. Siblings visited later still see the original start and stay undrawn.
    if (&e == start)
        start = nullptr;
    pen previous = ctx.currentPen();
    if (!locked(flags))
        ctx.selectPen(viewPens::entityBrush);
    if (!start)
        drawEntity(cls, ctx, e, view, rect, flags);
    // Restored before the children are visited, so they inherit the caller's pen and not the
    // entity-brush pen.
    if (!locked(flags))
        ctx.selectPen(previous);
    const bool closed = cls.isClosedGroup(e);
    for (const entity* child : e.getEntityList()) {
        if (closed)
            drawTree(cls, ctx, *child, start, view, rect, flags);
        else
            drawTree(ctx, *child, start, view, rect, flags);
    }
}

// Unlike the other walks this one tests no visibility before descending: drawEntity skips a hidden
// entity itself, but its children are still visited. The pen is passed on unchanged.
void brushWalk(const entityClass& cls, drawContext& ctx, const entity& e, const entity* start,
               const pos& view, const mapRect& rect, uint32_t flags) {
    if (&e == start)
        start = nullptr;
    if (!start)
        drawEntity(cls, ctx, e, view, rect, flags);
    for (const entity* child : e.getEntityList())
        drawTree(ctx, *child, start, view, rect, flags);
}

void layerWalk(const entityClass& cls, drawContext& ctx, const entity& e, const entity* start,
               const pos& view, const mapRect& rect, uint32_t flags) {
    if (!cls.isVisible(e))
        return;
    if (&e == start)
        start = nullptr;
    const pen previous = ctx.currentPen();
    // A disabled layer takes precedence over its own colour and locks the pen for everything below
    // it. A layer colour is selected without the lock, so an ordinary entity inside the layer can
    // still switch to the entity-brush pen. flags is a local copy, so the lock ends with this
    // layer.
    if (!locked(flags)) {
        if (!cls.isEnabled(e)) {
            ctx.selectPen(viewPens::disabledLayer);
            flags |= drawFlag::penLocked;
        } else if (flags & drawFlag::layerColour) {
            pen p;
            if (layerPen(e, p))
                ctx.selectPen(p);
        }
    }
    if (!start)
        drawEntity(cls, ctx, e, view, rect, flags);
    for (const entity* child : e.getEntityList())
        drawTree(ctx, *child, start, view, rect, flags);
    ctx.selectPen(previous);
}

} // namespace

// Each key is a fraction of 255: "0.5" gives 127 and "1" gives 255. Values beyond the range wrap
// instead of saturating, so "1.5" becomes 382 and then 126. out is written only when all three
// keys exist.
bool layerPen(const entity& layer, pen& out) {
    const std::string* keys[3] = {layer.getKey("XMPcolourr"), layer.getKey("XMPcolourg"),
                                  layer.getKey("XMPcolourb")};
    if (!keys[0] || !keys[1] || !keys[2])
        return false;
    uint8_t c[3];
    for (int i = 0; i < 3; ++i) {
        std::string_view text = *keys[i];
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        if (!text.empty() && text.front() == '+')
            text.remove_prefix(1);
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        double scaled = std::trunc(value * 255.0);
        // Only NaN differs from itself; it is turned into 0 before the conversion to an integer.
        if (!(scaled == scaled))
            scaled = 0;
        // Brings large finite values into the range of int before the cast. The sign survives
        // fmod, and the mask then wraps negatives: -25 becomes 231.
        scaled = std::fmod(scaled, 256.0);
        c[i] = static_cast<uint8_t>(static_cast<int>(scaled) & 0xff);
    }
    out = pen{{c[0], c[1], c[2]}};
    return true;
}

// cls decides the walk even where the entity has another class, which is how a closed group
// imposes its rules on its children.
void drawTree(const entityClass& cls, drawContext& ctx, const entity& e, const entity* start,
              const pos& view, const mapRect& rect, uint32_t flags) {
    switch (drawingOf(cls)) {
    case drawing::brush:
        brushWalk(cls, ctx, e, start, view, rect, flags);
        return;
    case drawing::layer:
        layerWalk(cls, ctx, e, start, view, rect, flags);
        return;
    case drawing::embed:
        // The embedded map's content is not drawn in 2D: the box stands for it.
        if (&e == start || !start)
            drawEntity(cls, ctx, e, view, rect, flags);
        return;
    case drawing::normal:
    case drawing::templateInstance:
        normalWalk(cls, ctx, e, start, view, rect, flags);
        return;
    }
}

void drawTree(drawContext& ctx, const entity& e, const entity* start, const pos& view,
              const mapRect& rect, uint32_t flags) {
    drawTree(classOrBrush(e), ctx, e, start, view, rect, flags);
}

// Draws one entity without its children. The brush comes first, in the pen the walk left current;
// the class box, angle, name, light circle and links follow only for entities with an origin, and
// only when the context shows details.
void drawEntity(const entityClass& cls, drawContext& ctx, const entity& e, const pos& view,
                const mapRect& rect, uint32_t flags) {
    const drawing kind = drawingOf(cls);
    // Handled before the visibility test, so an embedded map's box is drawn here without asking
    // isVisible.
    if (kind == drawing::embed) {
        drawEmbedBox(ctx, cls, e, view, classPen(cls));
        return;
    }
    if (!cls.isVisible(e))
        return;
    drawBrush(ctx, e, view, rect, flags);
    if (e.hasOrigin() && ctx.showsEntityDetails(view)) {
        const pen previous = ctx.currentPen();
        if (!locked(flags)) {
            // Three cases: without a tool the standard box pen is used, a tool may supply its own
            // pen, and a tool that returns nothing leaves the choice to the class colour.
            const std::optional<pen> boxPen =
                ctx.tool ? ctx.tool->entityBoxPen() : std::optional<pen>(viewPens::box);
            ctx.selectPen(boxPen ? *boxPen : classPen(cls));
        }
        ctx.selectFill(fill::none());
        const int u = view.orienu;
        const int v = view.orienv;
        drawClassBox(ctx, cls, e, view);
        const canvasPoint o = project(view, e.origin[u], e.origin[v]);
        if (e.angle != NO_ANGLE)
            drawAngleIndicator(ctx, e.angle, o.x, o.y, view);
        if (flags & drawFlag::names)
            drawName(ctx, e, o.x, o.y, flags);
        // Bit 2 of the entity's flags makes it eligible for the light circle, which the view
        // setting must also allow. Bit 1 below enables links by itself, and forceLinks enables
        // them for entities without it.
        if ((e.flags & 2) && (flags & drawFlag::lightRadius)) {
            if (!locked(flags))
                ctx.selectPen(viewPens::lightRadius);
            drawLightCircle(ctx, static_cast<int32_t>(e.origin[u]),
                            static_cast<int32_t>(e.origin[v]), lightRadiusOf(e), view);
        }
        if ((e.flags & 1) || (flags & drawFlag::forceLinks))
            drawLinks(ctx, e, view, flags);
        if (!locked(flags))
            ctx.selectPen(previous);
    }
    if (kind == drawing::templateInstance)
        drawTemplatePreview(ctx, e, view, rect, flags);
}

// Highlights with fixed pens and never looks at penLocked itself; flags is only handed on to the
// children and the template preview. Every face with a polygon is outlined, with no clipping to a
// map rectangle.
void drawSelected(const entityClass& cls, drawContext& ctx, const entity& e, const pos& view,
                  uint32_t flags) {
    const drawing kind = drawingOf(cls);
    if (kind == drawing::embed) {
        drawEmbedBox(ctx, cls, e, view, viewPens::embed);
        return;
    }
    if (!cls.isVisible(e))
        return;
    const pen previous = ctx.selectPen(viewPens::selectedBrush);
    ctx.selectFill(fill::none());
    for (const auto& f : e.getBrush().getFaces())
        if (f->w)
            drawFacePolygon(ctx, *f->w, view);
    if (e.hasOrigin() && ctx.showsEntityDetails(view)) {
        ctx.selectPen(viewPens::selectedBox);
        drawClassBox(ctx, cls, e, view);
        if (e.angle != NO_ANGLE)
            drawAngleIndicator(ctx, e.angle, view.screenU(e.origin[view.orienu]),
                               view.screenV(e.origin[view.orienv]), view);
    }
    ctx.selectPen(previous);
    // Only a closed group passes the highlight down, using its own class for the children. Each
    // child selects its pen anew, so the pen is already restored here.
    if (cls.isClosedGroup(e))
        for (const entity* child : e.getEntityList())
            drawSelected(cls, ctx, *child, view, flags);
    // No paint rectangle reaches this function, so worldRect stands in for one.
    if (kind == drawing::templateInstance)
        drawTemplatePreview(ctx, e, view, worldRect, flags);
}

void drawSelected(drawContext& ctx, const entity& e, const pos& view, uint32_t flags) {
    drawSelected(classOrBrush(e), ctx, e, view, flags);
}

// The pixel is converted back to map units and the shape is built there, so the indicator grows
// and shrinks with the zoom.
void drawAngleIndicator(drawContext& ctx, int16_t angle, int32_t px, int32_t py, const pos& view) {
    const float u = static_cast<float>(view.mapU(px));
    const float v = static_cast<float>(view.mapV(py));
    vec3 d;
    if (angle == -1)
        d = {0, 0, 1};
    else if (angle == -2)
        d = {0, 0, -1};
    else
        d = {cosDeg(angle), -sinDeg(angle), 0};
    // The facing direction is reduced to its two visible components. The zero test below is exact,
    // so a quarter turn counts as facing along the depth axis only when cosDeg or sinDeg returns
    // precisely 0.
    const float du = d[view.orienu];
    const float dv = d[view.orienv];
    if (du == 0 && dv == 0) {
        // Facing along the depth axis: a circle toward the viewer's side, a cross away from it.
        if (d[view.depthAxis()] >= 0) {
            const auto a = project(view, u - 8, v - 8);
            const auto b = project(view, u + 8, v + 8);
            ctx.dc.ellipse(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                           std::max(a.y, b.y));
        } else {
            const auto a = project(view, u - 8, v - 8);
            const auto b = project(view, u + 8, v + 8);
            const auto c = project(view, u + 8, v - 8);
            const auto e = project(view, u - 8, v + 8);
            ctx.dc.line(a.x, a.y, b.x, b.y);
            ctx.dc.line(c.x, c.y, e.x, e.y);
        }
        return;
    }
    // Only the top view uses the full angle. The others snap to the four axis directions: an
    // upward entity has du = 0 and dv = 1 there, giving 90, and a downward one gives 270.
    int r;
    if (view.orienu == 0 && view.orienv == 1)
        r = angle;
    else if (du != 0)
        // Along the view's horizontal axis the arrow points the way the entity faces in both
        // side and front views (the facing direction is (cos, sin) in map axes).
        r = (view.orienu == 1 ? -du : du) > 0 ? 0 : 180;
    else
        r = dv >= 0 ? 90 : 270;
    const float c = cosDeg(r);
    const float s = sinDeg(r);
    // A triangle in map units with its tip 16 ahead of the position and a base 16 wide. It is
    // rotated by r before projection: at r = 90 the tip moves to v + 16.
    const float local[3][2] = {{0, -8}, {16, 0}, {0, 8}};
    canvasPoint points[3];
    for (int i = 0; i < 3; ++i) {
        const float a = local[i][0];
        const float b = local[i][1];
        points[i] = project(view, std::trunc(u + a * c - b * s), std::trunc(v + a * s + b * c));
    }
    ctx.dc.polygon(points, 3);
}

// min and max put the projected corners in order, because a map axis may run against the screen
// axis.
void drawLightCircle(drawContext& ctx, int32_t cu, int32_t cv, int32_t radius, const pos& view) {
    // Limits the box edges to the 16-bit range: a centre at 32000 with radius 1000 ends at 32767,
    // not 33000, so the circle flattens at the border of the map.
    auto sum16 = [](int32_t a) {
        return static_cast<float>(std::clamp<int32_t>(a, -32768, 32767));
    };
    const auto a = project(view, sum16(cu - radius), sum16(cv - radius));
    const auto b = project(view, sum16(cu + radius), sum16(cv + radius));
    ctx.dc.ellipse(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

// A vertical link is answered first to avoid dividing by zero; identical points give 90. atan
// covers only the right half plane, so 180 is added for a negative dx: (-10, 10) gives about -45
// and then 135.
int linkAngle(int32_t dx, int32_t dy) {
    if (dx == 0)
        return dy < 0 ? 270 : 90;
    int a = static_cast<int>(std::atan(static_cast<double>(dy) / static_cast<double>(dx)) *
                             57.29577951308232);
    if (dx < 0)
        a += 180;
    while (a < 0)
        a += 360;
    while (a > 360)
        a -= 360;
    return a;
}

namespace {
// Adds this entity's own brush mean and one mean per child subtree, each with weight one. Returns
// true only when count was raised, so the caller can divide by it. A corner shared by several
// faces is counted once for each of them.
bool centreOf(const entity& e, vec3& sum, int& count) {
    bool any = false;
    const auto& faces = e.getBrush().getFaces();
    if (!faces.empty()) {
        vec3 s{0, 0, 0};
        int n = 0;
        for (const auto& f : faces) {
            if (!f->w)
                continue;
            for (const windingPoint& p : f->w->points) {
                s = add(s, p.p);
                ++n;
            }
        }
        if (n > 0) {
            sum = add(sum, scale(s, 1.0f / static_cast<float>(n)));
            ++count;
            any = true;
        }
    }
    for (const entity* child : e.getEntityList()) {
        vec3 childSum{0, 0, 0};
        int childCount = 0;
        if (centreOf(*child, childSum, childCount)) {
            sum = add(sum, scale(childSum, 1.0f / static_cast<float>(childCount)));
            ++count;
            any = true;
        }
    }
    return any;
}
} // namespace

// Averages level by level rather than over all brushes at once. A child at x = 0 beside a group
// whose brushes lie at 10 and 30 gives (0 + 20) / 2 = 10, not 13.3.
vec3 subtreeCentre(const entity& e) {
    vec3 sum{0, 0, 0};
    int count = 0;
    if (!centreOf(e, sum, count))
        return {0, 0, 0};
    return scale(sum, 1.0f / static_cast<float>(count));
}
