// Built with -O3 (see CMakeLists.txt). Nothing here branches on a pixel or
// a column: every copy computes exactly what the scalar code would.

#include "plot/strip_kernels.h"

#include "platform/vector_route.h"

namespace vx::plot::kernels {

namespace {

typedef int32_t Ints8 __attribute__((vector_size(32)));
static_assert(sizeof(Ints8) == kStripWidth * sizeof(int32_t));

// Macros rather than functions: a function taking or returning a 32-byte
// vector would have a different ABI in the AVX2 copy.
#define VX_STRIP_LOAD(dst, src)                   \
    Ints8 dst;                                    \
    __builtin_memcpy(&dst, (src), sizeof(Ints8))
#define VX_STRIP_STORE(dst, src) __builtin_memcpy((dst), &(src), sizeof(Ints8))
typedef float Floats8 __attribute__((vector_size(32)));
#define VX_MIN(a, b) ((a) < (b) ? (a) : (b))
#define VX_MAX(a, b) ((a) > (b) ? (a) : (b))
// The strip's highest top and lowest bottom over its columns.
#define VX_STRIP_EXTENT(tops, bottoms, top, bottom)                         \
    do {                                                                    \
        int sTop = (tops)[0], sBottom = (bottoms)[0];                       \
        for (int i = 1; i < kStripWidth; ++i) {                             \
            sTop = (tops)[i] < sTop ? (tops)[i] : sTop;                     \
            sBottom = (bottoms)[i] > sBottom ? (bottoms)[i] : sBottom;      \
        }                                                                   \
        (top) = sTop;                                                       \
        (bottom) = sBottom;                                                 \
    } while (false)

} // namespace

VX_VECTOR_CLONES void changedRows(const StripColumns& columns, int* dirtyTop, int* dirtyBottom, const StripRows& rows,
                                 int strips)
{
    const Ints8 none = Ints8{} + kNoTop;
    const Ints8 noBottom = Ints8{} + kNoBottom;
    for (int s = 0; s < strips; ++s) {
        const ptrdiff_t x = static_cast<ptrdiff_t>(s) * kStripWidth;
        VX_STRIP_LOAD(oldTop, columns.oldTop + x);
        VX_STRIP_LOAD(oldBottom, columns.oldBottom + x);
        VX_STRIP_LOAD(newTop, columns.newTop + x);
        VX_STRIP_LOAD(newBottom, columns.newBottom + x);
        // Runs that share rows change above the higher top and below the
        // higher bottom; apart (or one missing) both change whole.
        const Ints8 overlap = (oldTop <= newBottom) & (newTop <= oldBottom);
        const Ints8 aboveTop = VX_MIN(oldTop, newTop);
        const Ints8 aboveBottom = VX_MAX(oldTop, newTop) - 1;
        const Ints8 belowTop = VX_MIN(oldBottom, newBottom) + 1;
        const Ints8 belowBottom = VX_MAX(oldBottom, newBottom);
        const Ints8 sharedTop = aboveTop <= aboveBottom ? aboveTop : belowTop;
        const Ints8 sharedBottom = belowTop <= belowBottom ? belowBottom : aboveBottom;
        const Ints8 top = overlap ? sharedTop : aboveTop;
        const Ints8 bottom = overlap ? sharedBottom : belowBottom;
        const Ints8 changed = top <= bottom;
        VX_STRIP_LOAD(dTop, dirtyTop + x);
        VX_STRIP_LOAD(dBottom, dirtyBottom + x);
        const Ints8 newDTop = changed ? VX_MIN(dTop, top) : dTop;
        const Ints8 newDBottom = changed ? VX_MAX(dBottom, bottom) : dBottom;
        VX_STRIP_STORE(dirtyTop + x, newDTop);
        VX_STRIP_STORE(dirtyBottom + x, newDBottom);
        // The changed rows lie in an upper and a lower part: above and
        // below the shared rows of overlapping runs, or the two runs apart.
        // A line's runs shift by a few rows from step to step, so the rows
        // between the parts (the shared ones) are often most of the strip's.
        const Ints8 oldFirst = oldTop < newTop;
        const Ints8 upperTop = aboveTop;
        const Ints8 upperBottom = overlap ? aboveBottom : (oldFirst ? oldBottom : newBottom);
        const Ints8 lowerTop = overlap ? belowTop : VX_MAX(oldTop, newTop);
        const Ints8 lowerBottom = overlap ? belowBottom : (oldFirst ? newBottom : oldBottom);
        const Ints8 hasUpper = upperTop <= upperBottom;
        const Ints8 hasLower = lowerTop <= lowerBottom;
        const Ints8 ut = hasUpper ? upperTop : none;
        const Ints8 ub = hasUpper ? upperBottom : noBottom;
        const Ints8 lt = hasLower ? lowerTop : none;
        const Ints8 lb = hasLower ? lowerBottom : noBottom;
        int uTop, uBottom, lTop, lBottom;
        VX_STRIP_EXTENT(ut, ub, uTop, uBottom);
        VX_STRIP_EXTENT(lt, lb, lTop, lBottom);
        // One range where the parts touch (or one is empty).
        const bool apart = uTop <= uBottom && lTop <= lBottom && (lTop > uBottom + 1 || uTop > lBottom + 1);
        rows.top[s] = apart ? uTop : VX_MIN(uTop, lTop);
        rows.bottom[s] = apart ? uBottom : VX_MAX(uBottom, lBottom);
        rows.lowTop[s] = apart ? lTop : kNoTop;
        rows.lowBottom[s] = apart ? lBottom : kNoBottom;
    }
}

VX_VECTOR_CLONES void rewriteStrips(uint32_t* picture, ptrdiff_t stride, const uint32_t* const* staticRows,
                                   const StripColumns& columns, const StripRows& rows, int strips)
{
    for (int s = 0; s < strips; ++s) {
        if (rows.top[s] > rows.bottom[s] && rows.lowTop[s] > rows.lowBottom[s])
            continue;
        const ptrdiff_t x = static_cast<ptrdiff_t>(s) * kStripWidth;
        VX_STRIP_LOAD(oldTop, columns.oldTop + x);
        VX_STRIP_LOAD(oldBottom, columns.oldBottom + x);
        VX_STRIP_LOAD(newTop, columns.newTop + x);
        VX_STRIP_LOAD(newBottom, columns.newBottom + x);
        VX_STRIP_LOAD(color, columns.newColor + x);
        for (int part = 0; part < 2; ++part) {
            const int top = part ? rows.lowTop[s] : rows.top[s];
            const int bottom = part ? rows.lowBottom[s] : rows.bottom[s];
            uint32_t* row = picture + top * stride + x;
            for (int y = top; y <= bottom; ++y, row += stride) {
                const uint32_t* from = staticRows[y] + x;
                const Ints8 at = Ints8{} + y;
                const Ints8 inNew = (newTop <= at) & (at <= newBottom);
                const Ints8 inOld = (oldTop <= at) & (at <= oldBottom);
                VX_STRIP_LOAD(shown, row);
                VX_STRIP_LOAD(back, from);
                const Ints8 out = inNew ? color : (inOld ? back : shown);
                VX_STRIP_STORE(row, out);
            }
        }
    }
}

VX_VECTOR_CLONES void takeStripRows(int* dirtyTop, int* dirtyBottom, int* rowTop, int* rowBottom, int strips)
{
    const Ints8 none = Ints8{} + kNoTop;
    const Ints8 noBottom = Ints8{} + kNoBottom;
    for (int s = 0; s < strips; ++s) {
        const ptrdiff_t x = static_cast<ptrdiff_t>(s) * kStripWidth;
        VX_STRIP_LOAD(t, dirtyTop + x);
        VX_STRIP_LOAD(b, dirtyBottom + x);
        VX_STRIP_EXTENT(t, b, rowTop[s], rowBottom[s]);
        VX_STRIP_STORE(dirtyTop + x, none);
        VX_STRIP_STORE(dirtyBottom + x, noBottom);
    }
}

VX_VECTOR_CLONES void shortLineRuns(const int* x, const int* y, int count, int* tops, int* bottoms, int* columns)
{
    // Step t of the longer axis (n steps) lies in column floor((2 t ax + n) / 2n)
    // and row floor((2 t ay + n) / 2n) from the start: column k holds the steps
    // up to ceil((2k + 1) n / 2ax) - 1, one step (k, in row
    // floor((2k ay + ax) / 2ax)) on a line no steeper than the diagonal.
    //
    // A quotient by d = 2ax below 2^24 is the float product with 1 / d
    // truncated, within one of the true one, then corrected by its remainder.
#define VX_BY_D(q, p)                                                                   \
    Ints8 q = __builtin_convertvector(__builtin_convertvector((p), Floats8) * inverse, Ints8); \
    do {                                                                                \
        const Ints8 rest = (p) - q * d;                                                 \
        q += rest < 0;       /* true is -1 */                                           \
        q -= rest >= d;                                                                 \
    } while (false)
    const Ints8 one = Ints8{} + 1;
    const Ints8 widest = Ints8{} + kShortLineColumns;
    for (int j = 0; j < count; j += kStripWidth) {
        VX_STRIP_LOAD(x0, x + j);
        VX_STRIP_LOAD(x1, x + j + 1);
        VX_STRIP_LOAD(y0, y + j);
        VX_STRIP_LOAD(y1, y + j + 1);
        const Ints8 dx = x1 - x0;
        const Ints8 dy = y1 - y0;
        Ints8 ax = dx < 0 ? -dx : dx;
        ax = ax < one ? one : (ax > widest ? widest : ax);
        const Ints8 down = dy >> 31; // -1 where the line goes up
        const Ints8 ay = (dy ^ down) - down;
        const Ints8 steep = ay > ax;
        const Ints8 n = steep ? ay : ax;
        const Ints8 d = 2 * ax;
        const Floats8 inverse = 1.0f / __builtin_convertvector(d, Floats8);
        const Ints8 used = (n >= d ? ax : ax - 1) + 1;
        VX_STRIP_STORE(columns + j, used);
        Ints8 from = Ints8{};
        for (int k = 0; k <= kShortLineColumns; ++k) {
            VX_BY_D(end, (2 * k + 1) * n + d - 1);
            const Ints8 to = VX_MIN(end - 1, n - 1);
            VX_BY_D(shallowRow, 2 * k * ay + ax);
            const Ints8 first = steep ? from : shallowRow;
            const Ints8 last = steep ? to : shallowRow;
            const Ints8 y1k = y0 + ((first ^ down) - down);
            const Ints8 y2k = y0 + ((last ^ down) - down);
            const Ints8 top = VX_MIN(y1k, y2k);
            const Ints8 bottom = VX_MAX(y1k, y2k);
            VX_STRIP_STORE(tops + static_cast<ptrdiff_t>(k) * count + j, top);
            VX_STRIP_STORE(bottoms + static_cast<ptrdiff_t>(k) * count + j, bottom);
            from = to + 1;
        }
    }
#undef VX_BY_D
}

} // namespace vx::plot::kernels
