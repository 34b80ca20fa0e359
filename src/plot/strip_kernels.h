#pragma once
// The per-column and per-pixel loops of a drawing layer's step, as flat
// loops over strips of eight columns (strip_kernels.cpp is built for the
// vectoriser and, on x86-64, also for AVX2 and AVX-512, chosen at run time).
//
// Writing a step column by column touches one cache line per pixel, the
// picture's and the static layer's, and decides each column's case by
// branches that a noisy curve makes unpredictable. A strip writes eight
// neighbouring pixels of a row at once, row after row, and every decision
// is a select over eight columns.

#include <cstddef>
#include <cstdint>

namespace vx::plot::kernels {

inline constexpr int kStripWidth = 8;
// The top of a run no row lies in (its bottom is kNoBottom).
inline constexpr int kNoTop = 1 << 30;
inline constexpr int kNoBottom = -1;

// What lies over the static layer in each column before and after a step:
// one run of rows (top..bottom, none while top > bottom) each, and the new
// run's colour. Indexed by column, for whole strips.
struct StripColumns {
    const int* oldTop;
    const int* oldBottom;
    const int* newTop;
    const int* newBottom;
    const uint32_t* newColor;
};

// Rows of each strip s (columns 8s..8s+7): top[s]..bottom[s] and, apart
// from them, lowTop[s]..lowBottom[s] (either none while its top > bottom).
struct StripRows {
    int* top;
    int* bottom;
    int* lowTop;
    int* lowBottom;
};

// The rows each column's step changes (in one run and not in the other; the
// colour of the rows in both stays) join the column's dirty rows
// dirtyTop..dirtyBottom; `rows` receives two ranges per strip holding every
// changed row of its columns: those above the rows the runs share (or the
// upper run, when they share none) and those below. A line moves its runs by
// a few rows, so the shared rows between the two ranges are often most of
// the strip's; ranges that touch are given as one.
void changedRows(const StripColumns& columns, int* dirtyTop, int* dirtyBottom, const StripRows& rows, int strips);

// For every strip s and every row y in its two ranges of `rows`: a pixel in
// its column's new run takes the run's colour, one in the old run only
// takes the static layer's pixel (of row staticRows[y]), any other stays.
// `stride` is the distance of the picture's rows in pixels.
void rewriteStrips(uint32_t* picture, ptrdiff_t stride, const uint32_t* const* staticRows,
                   const StripColumns& columns, const StripRows& rows, int strips);

// The dirty rows of each strip's columns joined (none while top > bottom);
// the columns' dirty rows are emptied.
void takeStripRows(int* dirtyTop, int* dirtyBottom, int* rowTop, int* rowBottom, int strips);

// The most columns past its first that a short line of a curve crosses.
inline constexpr int kShortLineColumns = 4;

// The column runs of `count` lines (a multiple of kStripWidth), line j from
// (x[j], y[j]) to (x[j + 1], y[j + 1]), each taken as 1 to kShortLineColumns
// columns wide and less than 2^20 rows high (the others give numbers without
// meaning): column k (0 to kShortLineColumns) from the line's start holds rows
// tops[k * count + j]..bottoms[k * count + j], and the first columns[j] of
// them are the line's. The rule is that of appendSegmentRuns, for eight lines
// at a time.
void shortLineRuns(const int* x, const int* y, int count, int* tops, int* bottoms, int* columns);

} // namespace vx::plot::kernels
