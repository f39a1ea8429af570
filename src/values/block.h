// The layout of a table cell's block: the Cell, then its name, then a small
// area where a short string value is kept without an allocation of its own.
#pragma once

#include "awk.h"

#include <cstring>

// A cell made by setsymtab is one allocation: Cell, name with its NUL, and
// an inline area of at least 8 bytes, sized so that the block fills its
// malloc chunk. A string kept in the inline area is marked DONTFREE: it is
// part of the block and goes with it, so every routine that honours the
// ownership rule leaves it alone. Only cells whose name sits right after
// the Cell are table cells.
inline size_t blocksize(size_t namelen) {
    size_t x = sizeof(Cell) + namelen + 1 + 8;
    return ((x + 8 + 15) & ~static_cast<size_t>(15)) - 8;
}

// The inline area of a table cell and its capacity in *cap; null for any
// other cell.
inline char *inlinearea(Cell *c, size_t *cap) {
    if (c->name != reinterpret_cast<char *>(c + 1)) return nullptr;
    size_t n = strlen(c->name);
    *cap = blocksize(n) - sizeof(Cell) - n - 1;
    return c->name + n + 1;
}
