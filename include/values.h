// Values and variables: Cells and their conversions, hash tables, built-in
// variables.
#pragma once

#include <cstdlib>
#include <cstring>

// ---- Writing a cell ----
// Only these routines store a cell's string pointer, its length or its
// flags, or release its string; strval itself is read-only. The length
// slen is kept with every string stored, so that a reader never counts
// bytes twice: NOLEN (or a length of 4 GB or more) makes strlength count
// them once.
inline uint32_t lenslot(size_t n) { return n < NOLEN ? static_cast<uint32_t>(n) : NOLEN; }
// c's string: s, of n bytes (NOLEN: not known), room as Cell::cap has it; flags unchanged.
inline void putstr(Cell *c, char *s, size_t n, size_t room = 0) {
    c->sbuf = s;
    c->slen = lenslot(n);
    c->cap = room < NOLEN ? static_cast<uint32_t>(room) : 0;
}
// The string s of n bytes and the flags fl, at once.
inline void putstrflags(Cell *c, char *s, size_t n, unsigned fl, size_t room = 0) {
    putstr(c, s, n, room);
    c->flags = fl;
}
inline bool ownsstr(const Cell *c) { return (c->flags & (STR | DONTFREE)) == STR; }
// Release the string c owns, if it owns one; c then points at nothing and
// its flags must be set next.
inline void dropstr(Cell *c) {
    if (ownsstr(c)) free(c->strval);
    putstr(c, nullptr, NOLEN);
}
// c becomes an array holding tp: a string it owns is released, the flags
// in drop are cleared and ARR is set.
inline void holdarray(Cell *c, Array *tp, unsigned drop) {
    if (!(c->flags & ARR) && ownsstr(c)) free(c->strval);
    putstr(c, nullptr, NOLEN);
    c->arr = tp;
    c->flags = (c->flags & ~drop) | ARR;
}
inline void setflags(Cell *c, unsigned fl) { c->flags = fl; }
inline void addflags(Cell *c, unsigned fl) { c->flags |= fl; }
// The same string, a byte shorter or longer in place: the new length.
inline void setstrlen(Cell *c, size_t n) { c->slen = lenslot(n); }
// The length of c's string as it stands (its value must be current: see
// getsval); counted once when not known.
inline size_t strlength(Cell *c) {
    if (c->slen != NOLEN) return c->slen;
    size_t n = strlen(c->strval);
    c->slen = lenslot(n);
    return n;
}
// The cells of the temporaries' blocks are the first parts of TempSlots
// (marked by Cell::slot): a short string value such a cell is given is kept
// in the area behind it, marked DONTFREE like the inline string of a table
// cell, so that the short strings a program builds piece by piece take no
// allocation. The string goes when the cell is reused.
constexpr size_t TEMPAREA = 24;
struct TempSlot {
    Cell cell;
    char area[TEMPAREA];
};
// The fresh temporary r (from the temporaries' blocks) made to hold a string of n bytes: in its area when
// it fits, else in a new buffer it owns (FATAL "out of memory in %s" with
// who when there is none). Returns where the n bytes and the NUL go; r's
// string, its length and STR (with DONTFREE when in the area) are set, the
// bytes are the caller's to write.
char *tempstring(Cell *r, size_t n, const char *who);
// The cell made a plain string (STR, with DONTFREE only for its own
// area) whose buffer has room for at least n bytes and a NUL: its text is
// kept when keep is set (the cell must hold a string), else emptied. The
// room the cell has grown to is reused, else its area, else a buffer that
// grows geometrically, so that appending piece by piece takes linear
// time. Returns the buffer, whose bytes are the caller's to write.
char *reservestr(Cell *c, size_t n, bool keep);

Awkfloat setfval(Cell *vp, Awkfloat f);     // returns the value stored
char *setsval(Cell *vp, const char *s, size_t n = NOLEN); // s of n bytes (NOLEN: counted; null: ""); the new strval
Awkfloat getfval(Cell *vp);
char *getsval(Cell *vp);                    // converts numbers with CONVFMT
char *getpssval(Cell *vp);                  // converts numbers with OFMT (output)
// The kept copies of the current CONVFMT and OFMT texts that conversions
// are checked against (null until first needed after an assignment).
extern const char *curfmt[2];
// getsval, inline for the cells whose string needs no conversion and no
// update from the record (the common subscript): the string as it stands,
// also a number's string already converted with the current CONVFMT.
inline char *getsvalfast(Cell *vp) {
    unsigned fl = vp->flags;
    if (fastpaths() && (fl & STR) && !(fl & REC) && (!(fl & FLD) || donefld)) {
        unsigned conv = fl & (CONVC | CONVO);
        if (conv == 0 || (conv == CONVC && vp->cvtfmt == curfmt[0] && vp->cvtfmt != nullptr))
            return vp->strval;
    }
    return getsval(vp);
}
extern uintptr_t speciallo, specialspan; // cells of NF, OFS, FS, RS, formats: [lo, lo + span]
// memmove, with no call for n up to 32: for K <= n <= 2K the first K bytes
// and the last K, both read before either is written, are all n.
template <size_t K = 16>
[[gnu::always_inline]] inline void movebytes(char *d, const char *s, size_t n) {
    if (K == 16 && n > 2 * K) {
        memmove(d, s, n);
    } else if (n >= K) {
        char a[K], b[K];
        memcpy(a, s, K);
        memcpy(b, s + n - K, K);
        memcpy(d, a, K);
        memcpy(d + n - K, b, K);
    } else if constexpr (K > 1) {
        movebytes<K / 2>(d, s, n);
    }
}
unsigned storerest(Cell *x, const char *s, size_t n, Cell *donor); // storestring's other cases
// Make the n bytes at s x's string, as setsval stores it, for an x whose
// assignment has no side effects; donor: a temporary that owns s, whose
// buffer may be taken (null if none). Returns DONTFREE for a string kept
// in x's own area, else 0; x's flags are the caller's to set. Inline for
// a string that fits where x's string lives (s may point into it).
[[gnu::always_inline]] inline unsigned storestring(Cell *x, const char *s, size_t n, Cell *donor) {
    if (n >= x->cap) return storerest(x, s, n, donor);
    char *d = x->sbuf;
    movebytes(d, s, n);
    d[n] = '\0';
    setstrlen(x, n);
    return x->flags & DONTFREE;   // (set for the area, clear for an owned buffer)
}
bool copyrest(Cell *x, Cell *y);            // copyvalue beyond its inline case
// Copy the value of y into x by its flags, as assignment and return do, so
// that a numeric string stays one; the string of a temporary y may be
// moved rather than copied (y is then to be released). False, with
// nothing done, when y holds neither a number nor a string. Inline, with
// no call, for a short string as it stands into the room of a variable
// whose assignment has no side effects (see setnum); KNOWN: the caller
// knows x is one, y is up to date (see fieldsync) and shortcuts are on.
// ANY: that case for any length alone, else false (for copyrest).
template <bool KNOWN = false, bool ANY = false>
[[gnu::always_inline]] inline bool copyvalue(Cell *x, Cell *y) {
    unsigned fy = y->flags, fx = x->flags;
    size_t n = y->slen;   // (NOLEN is never below a room)
    if ((fy & (STR | CONVC | CONVO)) == STR &&
        (KNOWN || ((!(fy & REC) || donerec) && (!(fy & FLD) || donefld))) && (fx & (NUM | STR)) &&
        !(fx & (FLD | REC | ARR | FCN)) && (ANY || (n < x->cap && n <= 32)) &&
        (KNOWN || (reinterpret_cast<uintptr_t>(x) - speciallo > specialspan && fastpaths()))) {
        bool give = ANY && (fy & DONTFREE) == 0 && y->subkind == SUBTEMP;
        unsigned dontfree = storestring(x, y->strval, ANY ? strlength(y) : n, give ? y : nullptr);
        x->flags = (fx & ~(NUM | STR | DONTFREE | CONVC | CONVO)) | STR | dontfree | (fy & NUM);
        x->numval = y->numval;
        x->cvtfmt = nullptr;
        return true;
    }
    return !ANY && copyrest(x, y);
}
// The string of a variable such as FS, RS or SUBSEP, without a call when
// it is a plain string (which is what getsval would return). Its strval
// alone is stale once a computed number has been assigned.
inline const char *strof(Cell *c) {
    return fastpaths() && (c->flags & (STR | NUM)) == STR ? c->strval : getsval(c);
}
// The string getsval would give c when c holds only a number that is a
// whole one of at most 19 digits, written into buf without converting c
// (an array subscript needs the text only for a moment); null otherwise,
// and when shortcuts are off (fastpaths), so that the conversion's own
// path runs there.
const char *numkey(Cell *c, char (&buf)[24]);
void funnyvar(Cell *vp, const char *verb);  // FATAL for arrays and functions
// Is s a number? trailing_stuff_ok allows text after it; *no_trailing tells
// whether only blanks follow; *result receives the value.
bool is_valid_number(const char *s, bool trailing_stuff_ok, bool *no_trailing,
                     double *result);
char *tostring(const char *s);              // owned copy (FATAL when out of space)
char *tostringN(const char *s, size_t n);   // owned buffer of n bytes holding s
char *xmalloc(size_t n, const char *who);   // n bytes; FATAL "out of memory in %s" with who
Cell *catstr(Cell *a, Cell *b);             // a and b joined: a constant of its own, extended in place when a is the last result
char *qstring(const char *s, int delim);    // escapes processed; caller frees
int escletter(int c);                       // what \c stands for: \a \b \f \n \r \t \v, else c
// The decimal digits of v, at least min of them (with leading zeros),
// written backwards to end at t; returns where they start.
template <typename Unsigned> inline char *digits(char *t, Unsigned v, int min = 1) {
    char *least = t - min;
    for (; v != 0; v /= 10)
        *--t = static_cast<char>('0' + v % 10);
    while (t > least)
        *--t = '0';
    return t;
}
inline const char *nn(const char *s) { return s ? s : "(null)"; } // for traces

// A table cell's name is allocated together with the cell: never release
// or replace the name of a cell that setsymtab made. A short string value
// of such a cell may live in the same block; it is then marked DONTFREE
// (not separately owned) and goes when the cell goes.
Array *makesymtab(int n);
Cell *setsymtab(const char *n, const char *s, Awkfloat f, unsigned t, Array *tp);
Cell *lookup(const char *s, Array *tp);      // null if absent
// setsymtab(n, "", 0.0, STR | NUM, tp) for n of len bytes, the element an
// array reference makes, for a caller that traces nothing (not under -d).
Cell *elemcell(const char *n, size_t len, Array *tp);
// p, an element of tp, is reached next (for (k in a) visits it): tried first.
inline void notereach(Array *tp, Cell *p) { tp->last = p; }
// Does c hold only a whole number from 0 up to below UINT_MAX? Then *k is
// that number, and numelem and numlookup find its element without its
// text. Never when shortcuts are off (fastpaths).
inline bool wholekey(const Cell *c, unsigned *k) {
    if (!fastpaths() || (c->flags & (NUM | STR | FLD | REC)) != NUM) return false;
    double v = c->numval;
    if (!(v >= 0 && v < 4294967295.0)) return false;
    auto u = static_cast<unsigned>(v);
    if (static_cast<double>(u) != v) return false;
    *k = u;
    return true;
}
// elemcell for the key that is the text of k: the cell is noted by k, and
// found again by k alone; the text is made only to find or make the cell
// the first time.
Cell *numelem(Array *tp, unsigned k);
// lookup for the same key (null if absent); creates nothing.
Cell *numlookup(Array *tp, unsigned k);
// For a key known before the program runs (a constant subscript): its
// hash and length are worked out once, and the element is then reached
// without hashing it again.
unsigned keyhash(const char *s);            // the hash a table keeps for the key s
Cell *hashedelem(const char *n, size_t len, unsigned h, Array *tp); // elemcell for n, len bytes, hash h
unsigned hash(const char *s, unsigned hsize);
void rehash(Array *tp);
void freesymtab(Cell *ap);                  // release an array's contents and table
void freeelem(Cell *ap, const char *s);     // remove one element
// split's stores: element k (1, 2, ... in order) of tp gets the value (s
// of len bytes, f, flags t) setsymtab gives a new cell, in the cell it has
// when tp holds just what the last split left (tp->split); splitdone then
// removes the elements that split left beyond the new count n.
void splitput(Array *tp, int k, const char *s, size_t len, Awkfloat f, unsigned t);
void splitdone(Cell *ap, int n);

void syminit();
void arginit(int ac, char **av);
void envinit(char **envp);

constexpr int NSYMTAB = 50;                 // buckets of a new array

// Convert a number to the text getsval would give with format fmt into buf
// (at least 256 bytes; longer results are cut to 255); returns the length.
int numtostr(char *buf, Awkfloat f, const char *fmt);
// fmt holds exactly one floating-point conversion (e f g E G a A with flags,
// width, precision) and otherwise only text and "%%".
bool checkfmt(const char *fmt);
// f truncated towards zero, clamped to the int range; NaN gives 0.
inline int toint(Awkfloat f) {
    if (!(f == f)) return 0;
    if (f >= 2147483647.0) return 2147483647;
    if (f <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(f);
}
