// The layout of a table cell's block: the Cell, the full hash of its name,
// the name, then a small area where a short string value is kept without an
// allocation of its own.
#pragma once

#include "awk.h"

#include <cstring>

// A cell made by setsymtab is one block: Cell, 32-bit hash of the name,
// name with its NUL, and an inline area of at least 8 bytes, the whole
// rounded up to 8 bytes (and at least 80). The hash sits right after the Cell, between its
// chain link and the name, so that walking a chain reads the link, rejects
// a cell by its hash and compares the name, most often within one cache
// line, and growing a table never reads a name. A string kept in the inline
// area is marked DONTFREE: it is part of the block and goes with it, so
// every routine that honours the ownership rule leaves it alone. Only cells
// whose name sits right after the hash are table cells.
constexpr size_t HASHSLOT = 4;

// Blocks are never below 80 bytes, so that the shortest names (split's
// element numbers, small indices) get room for a value of 15 to 17 bytes,
// a date or a word, without an allocation of its own.
inline size_t blocksize(size_t namelen) {
    size_t size = (sizeof(Cell) + HASHSLOT + namelen + 1 + 8 + 7) & ~static_cast<size_t>(7);
    return size < 80 ? 80 : size;
}

// Where a table cell keeps its name and its hash.
inline char *keyarea(Cell *c) { return reinterpret_cast<char *>(c + 1) + HASHSLOT; }
inline unsigned &keyhash(Cell *c) { return *reinterpret_cast<unsigned *>(c + 1); }

// The length of a table cell's name. Names are short: a byte loop beats a
// call of strlen.
inline size_t keylen(const char *name) {
    const char *p = name;
    while (*p) p++;
    return static_cast<size_t>(p - name);
}

// Where c may keep a short string of its own, and its room in *cap: a
// temporary's area, a table cell's inline area; null for any other cell.
inline char *ownarea(Cell *c, size_t *cap) {
    if (c->slot) {
        *cap = TEMPAREA;
        return reinterpret_cast<TempSlot *>(c)->area;
    }
    if (c->name != keyarea(c)) return nullptr;
    size_t n = keylen(c->name);
    *cap = blocksize(n) - sizeof(Cell) - HASHSLOT - n - 1;
    return c->name + n + 1;
}
