/*
 * Turns the compositor's logical rectangles into device-pixel areas of one window, and widens
 * boxes to edges that a fractional scale can show. The layout treats the two axes separately: each
 * is cut at every surface edge, each stretch between cuts gets a scale and a device length, and
 * every surface's span is then read back from those sums. Scales are in 120ths throughout, so 180
 * means 1.5. Nothing is kept between calls.
 */
#include "platform/wayland/wl_geometry.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

LvWlRect lvWlUnite(const LvWlRect& a, const LvWlRect& b) {
    // An empty rectangle adds nothing whatever its coordinates, so a default one can start a
    // running union.
    if (a.empty()) return b;
    if (b.empty()) return a;
    return LvWlRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom)};
}

LvWlRect lvWlIntersect(const LvWlRect& a, const LvWlRect& b) {
    LvWlRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet would give crossed edges; all empty results become the same 0,
    // 0, 0, 0.
    return r.empty() ? LvWlRect{} : r;
}

bool lvWlContains(const LvWlRect& outer, const LvWlRect& inner) {
    return inner.empty() || (inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
                             inner.bottom <= outer.bottom);
}

// Halves round away from zero. Integer division cuts toward zero, so a negative value is rounded
// by its magnitude: at scale 240, 1 gives 1 and -1 gives -1. The scale must be positive.
int lvWlToLogical(int device, int scale120) {
    const std::int64_t scaled = std::int64_t{device} * 120;
    return static_cast<int>(scaled >= 0 ? (scaled + scale120 / 2) / scale120 : -((-scaled + scale120 / 2) / scale120));
}

int lvWlToDevice(int logical, int scale120) {
    const std::int64_t scaled = std::int64_t{logical} * scale120;
    return static_cast<int>(scaled >= 0 ? (scaled + 60) / 120 : -((-scaled + 60) / 120));
}

namespace {

// Two edges a surface, so room for 32 surfaces.
constexpr int kMaxEdges = 64;

// One axis of the layout: logical edges, and where each lands in the window.
struct Axis {
    int edges[kMaxEdges];
    int scales[kMaxEdges];  // of the stretch from edges[i] to edges[i + 1]
    int device[kMaxEdges];
    int count = 0;

    // Exact only for a value that is itself one of the edges, as the ends of the spans given to
    // buildAxis are.
    int indexOf(int edge) const { return static_cast<int>(std::lower_bound(edges, edges + count, edge) - edges); }
};

using Span = std::pair<int, int>;

void buildAxis(Axis& axis, const Span* spans, const int* scales, int count) {
    axis.count = 0;
    int largest = 120;
    for (int i = 0; i < count; ++i) {
        if (axis.count + 2 > kMaxEdges) break;
        axis.edges[axis.count++] = spans[i].first;
        axis.edges[axis.count++] = spans[i].second;
        largest = std::max(largest, scales[i]);
    }
    std::sort(axis.edges, axis.edges + axis.count);
    // Neighbours share an edge; kept twice, it would make a stretch of no length.
    axis.count = static_cast<int>(std::unique(axis.edges, axis.edges + axis.count) - axis.edges);
    for (int i = 0; i + 1 < axis.count; ++i) {
        // Logical space no surface covers keeps the largest scale, as one
        // picture scale for all would.
        int scale = 0;
        // Every span's ends are cuts, so a span covers a stretch wholly or not at all. Where
        // surfaces at 120 and 240 lie over the same stretch, it takes 240.
        for (int s = 0; s < count; ++s)
            if (spans[s].first <= axis.edges[i] && spans[s].second >= axis.edges[i + 1])
                scale = std::max(scale, scales[s]);
        axis.scales[i] = scale > 0 ? scale : largest;
    }
    // Within a stretch, edges round as they would at that scale from the
    // first edge, so that a uniform layout is the logical one times the scale.
    const int origin = axis.count > 0 ? axis.edges[0] : 0;
    if (axis.count > 0) axis.device[0] = 0;
    // Spans 0 to 1920 at 120 and 1920 to 3840 at 240 give device edges 0, 1920 and 5760: the
    // second stretch adds 7680 - 3840.
    for (int i = 0; i + 1 < axis.count; ++i)
        axis.device[i + 1] = axis.device[i] + lvWlToDevice(axis.edges[i + 1] - origin, axis.scales[i]) -
                             lvWlToDevice(axis.edges[i] - origin, axis.scales[i]);
}

// Where a span lands: at its own scale from its first edge, ending at the
// stretch's end where its scale rules every stretch it spans.
Span place(const Axis& axis, const Span& span, int scale120) {
    const int first = axis.indexOf(span.first);
    const int last = axis.indexOf(span.second);
    bool ruling = true;
    for (int i = first; i < last; ++i) ruling = ruling && axis.scales[i] == scale120;
    const int start = axis.device[first];
    // Taking the stretch's own end, not a length rounded separately, makes neighbours meet without
    // a gap or overlap. A surface of 1080 at 120 in a stretch ruled by 240 ends at 1080 of its
    // 2160 device pixels.
    if (ruling) return {start, axis.device[last]};
    return {start, std::min(start + lvWlToDevice(span.second - span.first, scale120), axis.device[last])};
}

}  // namespace

void lvWlDeviceLayout(const LvWlPlacement* placements, int count, LvWlRect* areas, int* width, int* height) {
    constexpr int kMax = kMaxEdges / 2;
    Span xs[kMax], ys[kMax];
    int scales[kMax];
    int used = 0;
    for (int i = 0; i < count && used < kMax; ++i) {
        areas[i] = LvWlRect{};
        const LvWlRect& r = placements[i].logical;
        if (r.empty()) continue;
        xs[used] = {r.left, r.right};
        ys[used] = {r.top, r.bottom};
        scales[used] = placements[i].scale120 > 0 ? placements[i].scale120 : 120;
        ++used;
    }
    *width = *height = 0;
    if (used == 0) return;
    Axis across, down;
    buildAxis(across, xs, scales, used);
    buildAxis(down, ys, scales, used);
    *width = across.device[across.count - 1];
    *height = down.device[down.count - 1];
    // Empty placements were left out of xs, ys and scales, so j counts only the others, in the
    // same order.
    for (int i = 0, j = 0; i < count && j < used; ++i) {
        if (placements[i].logical.empty()) continue;
        const Span x = place(across, xs[j], scales[j]);
        const Span y = place(down, ys[j], scales[j]);
        areas[i] = LvWlRect{x.first, y.first, x.second, y.second};
        ++j;
    }
}

int lvWlScaleNumerator(int scale120) {
    if (scale120 < 1) return 1;
    // 180 gives 180 / 60 = 3, with a denominator of 2: three device pixels cover two logical ones.
    return scale120 / std::gcd(scale120, 120);
}

int lvWlScaleDenominator(int scale120) {
    if (scale120 < 1) return 1;
    return 120 / std::gcd(scale120, 120);
}

LvWlRect lvWlAlignedBox(const LvWlRect& box, const LvWlRect& area, int scale120) {
    const LvWlRect inside = lvWlIntersect(box, area);
    if (inside.empty()) return LvWlRect{};
    const int step = lvWlScaleNumerator(scale120);
    // Plain division rounds down here because the box was clipped first, so no offset from the
    // area's corner is negative. At scale 180 the step is 3: in an area starting at 100, edges 104
    // and 110 are offsets 4 and 10, which become 3 and 12, so 103 and 112.
    auto down = [step](int v) { return v / step * step; };
    auto up = [step](int v) { return (v + step - 1) / step * step; };
    LvWlRect local{down(inside.left - area.left), down(inside.top - area.top), up(inside.right - area.left),
                   up(inside.bottom - area.top)};
    // Rounding up can pass the area's far edge when its size is no multiple of the step.
    return lvWlIntersect(LvWlRect{local.left + area.left, local.top + area.top, local.right + area.left,
                                  local.bottom + area.top},
                         area);
}
