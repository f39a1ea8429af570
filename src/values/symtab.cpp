// Hash tables of Cells keyed by name: the global symbol table and every
// associative array.
#include "awk.h"
#include "block.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Chained hashing. A table holds at most twice as many cells as buckets
// before it grows by 4; new cells go to the head of their chain and rehash
// moves cells bucket by bucket, each to the head of its new chain. The
// order of buckets and chains is what "for (k in a)" walks, so it follows
// these rules exactly. A cell, the hash of its name, the name and a short
// string value share one block (block.h).
//
// That order puts the cells made first, which in most data are the names
// used most, at the ends of their chains, behind names seen once or twice,
// so that a lookup in a large table mostly passes cold cells before it
// reaches its own. A large table therefore also keeps the cells it found
// lately, one per slot chosen by the hash: a cell found there is found
// without walking its chain, and the chains and their order stay as they
// are. A cell is dropped from its slot before it is freed.

namespace {

inline unsigned sbyte(char c) { return static_cast<unsigned>(static_cast<signed char>(c)); }

// The hash of the len bytes at s, h = h * 31 + byte over its (signed)
// bytes. Four bytes a step: the same sum, with a shorter chain of
// dependent operations.
inline unsigned hashbytes(const char *s, size_t len) {
    unsigned h = 0;
    size_t i = 0;
    for (; i + 4 <= len; i += 4)
        h = 923521 * h + (29791 * sbyte(s[i]) + 961 * sbyte(s[i + 1]) + 31 * sbyte(s[i + 2]) +
                          sbyte(s[i + 3]));
    for (; i < len; i++) h = sbyte(s[i]) + 31 * h;
    return h;
}

// hash % size without a division: Lemire's direct remainder, exact for
// 32-bit operands, with the multiplier of each table size cached. Table
// sizes are n * 4^k, so the number of trailing zero bits tells the usual
// sizes (1 and 50 times powers of 4) apart.
inline unsigned bucketof(unsigned h, unsigned size) {
    struct Divisor {
        unsigned d;
        uint64_t m;
    };
    static Divisor cache[32];
    Divisor &c = cache[__builtin_ctz(size) & 31];
    if (c.d != size) {
        c.d = size;
        c.m = UINT64_MAX / size + 1;
    }
    return static_cast<unsigned>((static_cast<unsigned __int128>(c.m * h) * size) >> 64);
}

inline uint64_t load8(const char *p) {
    uint64_t x;
    memcpy(&x, p, 8);
    return x;
}

inline uint32_t load4(const char *p) {
    uint32_t x;
    memcpy(&x, p, 4);
    return x;
}

// Is name, the name of a table cell, the key of len bytes at s (no NUL
// among them)? Compared in words, the last one overlapping the one before.
// s is read only within its len bytes. A word of name is read only while
// all before it matched, so that its NUL lies in that word or after it,
// and the block holds at least 8 bytes past the NUL.
inline bool samekey(const char *name, const char *s, size_t len) {
    if (len >= 8) {
        for (size_t i = 0; i + 8 < len; i += 8)
            if (load8(name + i) != load8(s + i)) return false;
        if (load8(name + len - 8) != load8(s + len - 8)) return false;
    } else if (len >= 4) {
        if (load4(name) != load4(s) || load4(name + len - 4) != load4(s + len - 4)) return false;
    } else {
        for (size_t i = 0; i < len; i++)
            if (name[i] != s[i]) return false;
    }
    return name[len] == '\0';
}

// Tables get the slots of recent cells when they grow to RECENTFROM
// buckets: the 128 KB are then a fraction of what their cells take.
constexpr int RECENTFROM = 12800;
constexpr unsigned RECENTBITS = 14;

inline Cell **recentslot(unsigned h, Array *tp) {
    return &tp->recent[(h * 0x9E3779B1u) >> (32 - RECENTBITS)];
}

// The cell named by the key s of len bytes, whose hash is h, in tp. A cell
// of another name is mostly rejected by its stored hash, without reading
// its name.
[[gnu::always_inline]] inline Cell *find(const char *s, size_t len, unsigned h, Array *tp) {
    Cell **slot = nullptr;
    if (tp->recent != nullptr) {
        slot = recentslot(h, tp);
        if (Cell *p = *slot; p != nullptr && keyhash(p) == h && samekey(keyarea(p), s, len))
            return p;
    }
    for (Cell *p = tp->buckets[bucketof(h, static_cast<unsigned>(tp->size))]; p != nullptr;
         p = p->next) {
        if (keyhash(p) == h && samekey(keyarea(p), s, len)) {
            if (slot != nullptr) *slot = p;
            return p;
        }
    }
    return nullptr;
}

// Whole-number keys. A program that indexes an array by numbers (a[i] in
// a loop, a sort) reaches its elements through ints as well: the element
// keyed by the text of k is noted at ints[k] when numelem makes or finds
// it, and found there by k, with no text, hash or chain. The table itself
// is unchanged, so keys, chains and the for-in order are those of the
// texts. ints only mirrors the table: a cell leaves it when it leaves the
// table (forget), and the whole index goes with the table's contents. It
// grows geometrically, to the largest k noted, and only while k stays
// below twice the count plus INTSLACK: a few huge subscripts cost nothing.
constexpr unsigned INTSLACK = 64;

// The number k whose text is the name s, if s is a whole number's text
// below limit (digits only, no leading zero); else limit.
inline unsigned keynumber(const char *s, unsigned limit) {
    if (s[0] < '0' || s[0] > '9' || (s[0] == '0' && s[1] != '\0')) return limit;
    unsigned long long k = 0;
    for (; *s; s++) {
        if (*s < '0' || *s > '9') return limit;
        k = k * 10 + static_cast<unsigned>(*s - '0');
        if (k >= limit) return limit;
    }
    return static_cast<unsigned>(k);
}

void noteint(Array *tp, unsigned k, Cell *p) {
    if (k >= tp->nints) {
        if (k >= 2 * static_cast<unsigned>(tp->count) + INTSLACK) return;
        unsigned n = std::max({k + 1, 2 * tp->nints, 16u});
        auto **q = static_cast<Cell **>(realloc(tp->ints, sizeof(Cell *) * n));
        if (q == nullptr) return;   // only the shortcut is lost
        memset(static_cast<void *>(q + tp->nints), 0, sizeof(Cell *) * (n - tp->nints));
        tp->ints = q;
        tp->nints = n;
    }
    tp->ints[k] = p;
}

// Drop the cell p of tp from last, the recent slots and the whole-number
// index, as it is about to be freed.
inline void forget(Cell *p, Array *tp) {
    if (tp->last == p) tp->last = nullptr;
    if (tp->recent != nullptr) {
        Cell **slot = recentslot(keyhash(p), tp);
        if (*slot == p) *slot = nullptr;
    }
    if (tp->ints != nullptr) {
        unsigned k = keynumber(p->name, tp->nints);
        if (k < tp->nints && tp->ints[k] == p) tp->ints[k] = nullptr;
    }
}

// Give the table cell p, whose inline area holds cap bytes, the value s
// (len bytes), f, t as setsymtab does: the string in the area while it
// fits, else in a buffer of its own.
inline void fillcell(Cell *p, char *area, size_t cap, const char *s, size_t len, Awkfloat f,
                     unsigned t) {
    if (len < cap) {
        memcpy(area, s, len + 1);
        putstr(p, area, len, t & STR ? cap : 0);   // (room only for an area marked DONTFREE)
        if (t & STR) t |= DONTFREE;
    } else {
        char *q = static_cast<char *>(malloc(len + 1));
        if (q == nullptr) FATAL("out of space in tostring on %s", s);
        memcpy(q, s, len + 1);
        putstr(p, q, len, t & DONTFREE ? 0 : len + 1);   // (room only for a buffer marked owned)
        if (area != nullptr) area[0] = '\0';
    }
    p->numval = f;
    p->flags = t;
    p->kind = CELLVAL;
    p->subkind = SUBNEW;
    p->cvtfmt = nullptr;
}

// Blocks come from large areas carved in order, without malloc's per-chunk
// header and rounding, and removed cells are not handed back but queued,
// one queue per block size, and reused for new cells. An evaluation may
// still hold a cell that a sibling operand removed (a[1] < split(s, a));
// such a cell is then an empty, uninitialised-looking value instead of
// freed memory, so the late reader sees "" and 0 and nothing can be
// corrupted. A block is reused only once QUARANTINE younger ones wait
// behind it, so a cell just removed is not at once another element. Blocks
// beyond the largest class (very long names) come from and go back to
// malloc.
constexpr size_t NCLASS = 48;
constexpr size_t QUARANTINE = 64;
constexpr size_t AREASIZE = size_t(1) << 20;
struct BlockQueue {
    Cell *head, *tail; // oldest first, linked through next
    size_t n;
};
BlockQueue freeblocks[NCLASS];
char *areanext, *areaend; // the unused part of the current area

inline size_t blockclass(size_t size) { return (size - blocksize(0)) / 8; }

[[gnu::always_inline]] inline Cell *newblock(size_t size) {
    size_t k = blockclass(size);
    if (k >= NCLASS) return static_cast<Cell *>(malloc(size));
    if (freeblocks[k].n > QUARANTINE) {
        BlockQueue &q = freeblocks[k];
        Cell *c = q.head;
        q.head = c->next;
        q.n--;
        // A late writer may have given the removed cell a string.
        if (ownsstr(c)) free(c->strval);
        return c;
    }
    if (static_cast<size_t>(areaend - areanext) < size) {
        char *area = static_cast<char *>(malloc(AREASIZE));
        if (area == nullptr) return nullptr;
        areanext = area;
        areaend = area + AREASIZE;
    }
    Cell *c = reinterpret_cast<Cell *>(areanext);
    areanext += size;
    return c;
}

// Release a cell of a table with its name and, when owned, its string
// (an inline string is not owned: it goes with the block).
void freecell(Cell *c) {
    if (ownsstr(c)) free(c->strval);
    size_t cap;
    char *area = ownarea(c, &cap);
    size_t k = blockclass(blocksize(static_cast<size_t>(area - 1 - c->name)));
    if (k >= NCLASS) {
        free(c);
        return;
    }
    area[0] = '\0';
    putstr(c, area, 0);
    c->numval = 0;
    c->flags = NUM | STR | DONTFREE;
    c->cvtfmt = nullptr;
    c->next = nullptr;
    BlockQueue &q = freeblocks[k];
    if (q.n++ == 0)
        q.head = c;
    else
        q.tail->next = c;
    q.tail = c;
}

} // namespace

unsigned hash(const char *s, unsigned hsize) { return hsize ? keyhash(s) % hsize : 0; }

static_assert(sizeof(unsigned) == 4, "32-bit hash arithmetic");

// Emptied tables of the usual size are kept for reuse, so that a program
// that clears and refills an array per record (split into the same array)
// allocates no table per record. Their buckets are all null.
static constexpr int NSPARE = 16;
static Array *spare[NSPARE];
static int nspare = 0;

Array *makesymtab(int n) {
    if (n == NSYMTAB && nspare > 0) return spare[--nspare];
    if (n < 1) n = 1;
    Array *ap = static_cast<Array *>(malloc(sizeof(Array)));
    Cell **tp = static_cast<Cell **>(calloc(static_cast<size_t>(n), sizeof(Cell *)));
    if (ap == nullptr || tp == nullptr) FATAL("out of space in makesymtab");
    *ap = Array{.count = 0, .size = n, .buckets = tp, .recent = nullptr, .ints = nullptr,
                .nints = 0, .last = nullptr, .split = 0};
    return ap;
}

// A new cell named n (namelen bytes, hash h) with the value s, f, t, at the
// head of its chain in tp.
[[gnu::always_inline]] static inline Cell *enter(const char *n, size_t namelen, unsigned h,
                                                 const char *s, Awkfloat f, unsigned t,
                                                 Array *tp) {
    size_t size = blocksize(namelen);
    Cell *p = newblock(size);
    if (p == nullptr) FATAL("out of space for symbol table at %s", n);
    keyhash(p) = h;
    p->name = keyarea(p);
    p->slot = 0;   // a table cell keeps short strings in its own block instead
    // Names are short: a byte loop, not a library call.
    for (size_t i = 0; i <= namelen; i++) p->name[i] = n[i];
    if (s == nullptr) s = "";
    fillcell(p, p->name + namelen + 1, size - sizeof(Cell) - HASHSLOT - namelen - 1, s, keylen(s),
             f, t);
    tp->split = 0;
    if (tp->count++ >= 2 * tp->size) rehash(tp);
    Cell **head = &tp->buckets[bucketof(h, static_cast<unsigned>(tp->size))];
    p->next = *head;
    *head = p;
    return p;
}

// The new element an array reference makes: out of line, as the lookups
// that reach it mostly find their cell.
[[gnu::noinline]] static Cell *newelem(const char *n, size_t namelen, unsigned h, Array *tp) {
    return enter(n, namelen, h, "", 0.0, STR | NUM, tp);
}

// The cell named s (len bytes) in tp, made as an element when make is set.
// A program mostly reaches an element again soon (s[k] = s[k] + v, a[k] in
// for (k in a)), so the table tries the cell reached last by its name
// alone; only another key is hashed (by hash()). A cell leaves last before
// it is freed (forget), and the table's contents take it with them.
template <typename Hash>
[[gnu::always_inline]] static inline Cell *reach(const char *s, size_t len, Array *tp, Hash hash,
                                                 bool make) {
    if (Cell *p = tp->last; p != nullptr && samekey(keyarea(p), s, len)) return p;
    unsigned h = hash();
    Cell *p = find(s, len, h, tp);
    if (p == nullptr && !make) return nullptr;
    return tp->last = p != nullptr ? p : newelem(s, len, h, tp);
}

Cell *lookup(const char *s, Array *tp) {
    size_t len = strlen(s);
    return reach(s, len, tp, [s, len] { return hashbytes(s, len); }, false);
}

Cell *setsymtab(const char *n, const char *s, Awkfloat f, unsigned t, Array *tp) {
    size_t namelen = strlen(n);
    unsigned h = hashbytes(n, namelen);
    Cell *p = find(n, namelen, h, tp);
    bool found = p != nullptr;
    if (!found) p = enter(n, namelen, h, s, f, t, tp);
    if (dbg)
        printf("setsymtab %s %p: n=%s s=\"%s\" f=%g t=%o\n", found ? "found" : "set",
               static_cast<void *>(p), nn(p->name), (p->flags & (ARR | FCN)) ? "" : nn(p->strval),
               p->numval, p->flags);
    return p;
}

Cell *hashedelem(const char *n, size_t len, unsigned h, Array *tp) {
    return reach(n, len, tp, [h] { return h; }, true);
}

Cell *elemcell(const char *n, size_t len, Array *tp) {
    return reach(n, len, tp, [n, len] { return hashbytes(n, len); }, true);
}

// The key that is the text of k ("%.30g" of a whole number is its
// digits), written at the end of buf.
static char *intkey(char (&buf)[12], unsigned k) {
    buf[11] = '\0';
    return digits(buf + 11, k);
}

// numelem (make set) and numlookup: the element keyed by the text of k.
[[gnu::always_inline]] static inline Cell *numcell(Array *tp, unsigned k, bool make) {
    if (k < tp->nints && tp->ints[k] != nullptr) return tp->ints[k];
    char buf[12], *key = intkey(buf, k);
    size_t len = static_cast<size_t>(buf + 11 - key);
    Cell *p = reach(key, len, tp, [key, len] { return hashbytes(key, len); }, make);
    if (p != nullptr) noteint(tp, k, p);
    return p;
}

Cell *numelem(Array *tp, unsigned k) { return numcell(tp, k, true); }
Cell *numlookup(Array *tp, unsigned k) { return numcell(tp, k, false); }

// Refilling. A split gives a table its elements 1, 2, ... in order (noted
// by number where the whole-number index has room) and leaves split set to
// their count while the table holds nothing else; entering or removing a
// cell, or freeing the table, clears it. The next split into that table
// gives those cells their new values instead of freeing them and making new
// ones. The table it leaves is the one a fresh table would be after the
// same keys were entered in the same order: up to 2 * NSYMTAB elements a
// table of that size never grows, new keys go to the heads of their chains
// as they would, and removing the keys beyond the new count leaves the
// other chains in order.
void splitput(Array *tp, int k, const char *s, size_t len, Awkfloat f, unsigned t) {
    auto u = static_cast<unsigned>(k);
    if (k <= tp->split) {
        Cell *p = numlookup(tp, u);
        if (ownsstr(p)) free(p->strval);
        size_t cap = 0;
        char *area = ownarea(p, &cap);
        fillcell(p, area, cap, s, len, f, t);
        return;
    }
    // Element k is not in the table yet: it is entered without the search
    // of setsymtab (which the reference path and its traces keep).
    char buf[12], *key = intkey(buf, u);
    size_t n = static_cast<size_t>(buf + 11 - key);
    Cell *p = fastpaths() ? enter(key, n, hashbytes(key, n), s, f, t, tp)
                          : setsymtab(key, s, f, t, tp);
    if (u < tp->nints) tp->ints[u] = p;
}

// Out of line, so that a split that leaves at least as many elements as
// the one before costs splitdone no saved registers.
[[gnu::noinline]] static void dropbeyond(Cell *ap, int n) {
    char buf[12];
    for (int k = ap->arr->split; k > n; k--)
        freeelem(ap, intkey(buf, static_cast<unsigned>(k)));
}

void splitdone(Cell *ap, int n) {
    if (ap->arr->split > n) dropbeyond(ap, n);
    ap->arr->split = n <= 2 * NSYMTAB ? n : 0;
}

unsigned keyhash(const char *s) { return hashbytes(s, strlen(s)); }

void rehash(Array *tp) {
    long long nsz = 4LL * tp->size;
    if (nsz > 0x7fffffff) return;
    Cell **np = static_cast<Cell **>(calloc(static_cast<size_t>(nsz), sizeof(Cell *)));
    if (np == nullptr) return;
    for (int i = 0; i < tp->size; i++) {
        for (Cell *cp = tp->buckets[i], *op; cp != nullptr; cp = op) {
            op = cp->next;
            unsigned h = bucketof(keyhash(cp), static_cast<unsigned>(nsz));
            cp->next = np[h];
            np[h] = cp;
        }
    }
    free(tp->buckets);
    tp->buckets = np;
    tp->size = static_cast<int>(nsz);
    // Without the slots (out of memory) lookups only walk the chains.
    if (nsz >= RECENTFROM && tp->recent == nullptr)
        tp->recent = static_cast<Cell **>(calloc(size_t(1) << RECENTBITS, sizeof(Cell *)));
}

void freesymtab(Cell *ap) {
    if (!(ap->flags & ARR) || ap->arr == nullptr) return;
    Array *tp = ap->arr;
    walkdrop(tp);   // for-in loops over this table stop instead of reading freed cells
    // Once count reaches 0 every cell is gone and the buckets not yet
    // visited are empty: a small array in a large table stops early. Empty
    // buckets are passed over four at a time.
    Cell **b = tp->buckets;
    for (int i = 0, n = tp->size; i < n && tp->count > 0;) {
        if (i + 4 <= n && (reinterpret_cast<uintptr_t>(b[i]) | reinterpret_cast<uintptr_t>(b[i + 1]) |
                           reinterpret_cast<uintptr_t>(b[i + 2]) |
                           reinterpret_cast<uintptr_t>(b[i + 3])) == 0) {
            i += 4;
            continue;
        }
        for (Cell *cp = b[i], *temp; cp != nullptr; cp = temp) {
            temp = cp->next;
            freecell(cp);
            tp->count--;
        }
        b[i++] = nullptr;
    }
    free(tp->recent);
    tp->recent = nullptr;
    free(tp->ints);
    tp->ints = nullptr;
    tp->nints = 0;
    tp->last = nullptr;
    tp->split = 0;
    if (tp->count != 0)
        WARNING("can't happen: inconsistent element count freeing %s", nn(ap->name));
    if (tp->size == NSYMTAB && nspare < NSPARE) {
        tp->count = 0;
        spare[nspare++] = tp;
        return;
    }
    free(tp->buckets);
    free(tp);
}

void freeelem(Cell *ap, const char *s) {
    if (!(ap->flags & ARR) || ap->arr == nullptr) return;
    Array *tp = ap->arr;
    size_t len = strlen(s);
    unsigned full = hashbytes(s, len);
    for (Cell **link = &tp->buckets[bucketof(full, static_cast<unsigned>(tp->size))];
         *link != nullptr; link = &(*link)->next) {
        if (Cell *p = *link; keyhash(p) == full && samekey(keyarea(p), s, len)) {
            *link = p->next;
            walkskip(p);    // for-in loops about to visit p go on with its successor
            tp->split = 0;
            forget(p, tp);
            freecell(p);
            tp->count--;
            return;
        }
    }
}
