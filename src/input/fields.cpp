// Fields: the field table, splitting $0 for every kind of FS, rebuilding
// $0 from the fields with OFS, and growing, emptying and addressing the
// table.
//
// The lazy protocol. Two flags tell which side is current: donefld (the
// fields were split from the present $0) and donerec ($0 was built from the
// present fields). Reading or assigning $0 clears donefld and saves FS in
// inputFS; the first use of a field or NF splits with that saved copy, so a
// record is split with the FS in force when it was read, however late the
// split happens. Assigning a field or NF clears donerec; the first use of
// $0 joins the fields with OFS. Either side is redone at most once.
//
// Under --csv, FS has no say: a record without quotes is split as with
// FS = ",", and a record with quotes by csvsplit (csv.cpp), all at once.
//
// Splitting. The record is copied once into the shared buffer `fields`
// (always at least as long as the record plus two bytes) and cut there in
// place: separators become NULs and each field Cell points at its piece,
// with DONTFREE, so a split allocates nothing per field. Only an empty FS
// (one field per character) gives fields owned strings. Field Cells live
// for the whole run and the table only grows.
//
// Filling on demand. With the default or a single-byte FS a split finds
// every field boundary (so NF is exact at once) but fills the Cells, with
// their texts and number tests, only up to hiwater, the highest field
// number fieldadr has ever handed out; `{ print $3 }` fills three fields
// per record, `{ n += NF }` none. The others stay pending, their text
// intact in `fields` after the last filled field. Every field Cell reaches
// the program through fieldadr, which fills up to the field asked for, so
// a Cell the program holds is never pending (hiwater never falls); the
// routines here that touch fields wholesale (recbld, newfld, setlastfld)
// fill all pending fields first.
#include "awk.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

Cell **fldtab;                // fldtab[0] is $0, fldtab[i] is $i
int nfields = 2;              // highest field number with a Cell
int lastfld;                  // NF as last split or set
char *fields;                 // field texts, NUL-separated
int fieldssize = 8192;        // record length fields can hold
bool donefld;                 // fields reflect $0
bool donerec;                 // $0 reflects the fields
int fieldsready;              // see fieldref

// Any byte but these rules a number out at once: bytes above 0x7f may be
// white space in the locale, which is skipped first.
extern constexpr NumStart numstart = [] {
    NumStart n{};
    for (int c = '0'; c <= '9'; c++)
        n.t[c] = true;
    for (int c : {'+', '-', '.', ' ', '\t', '\n', '\v', '\f', '\r'})
        n.t[c] = true;
    for (int c = 0x80; c < 256; c++)
        n.t[c] = true;
    return n;
}();

namespace {

// Field numbers a program may create beyond what any split could need.
// A split makes at most one field more than the record has bytes, so the
// table may always reach the size of `fields`; beyond both, a reference
// such as $(2^31-1) or NF = 1e9 is refused instead of exhausting memory.
constexpr int MAXFLDS = 1 << 24;

// Cells for fields up to n at least, the table doubling as it grows.
void growfldtab(int n) {
    long long limit = std::max<long long>(MAXFLDS, static_cast<long long>(fieldssize) + 2);
    if (n > limit)
        FATAL("out of space creating %d fields", n);
    long long nf = 2LL * nfields;
    if (n > nf)
        nf = n;
    nf = std::min(nf, limit);
    Cell **t = static_cast<Cell **>(realloc(fldtab, static_cast<size_t>(nf + 1) * sizeof(Cell *)));
    if (t == nullptr)
        FATAL("out of space creating %d fields", static_cast<int>(nf));
    fldtab = t;
    makefields(nfields + 1, static_cast<int>(nf));
    nfields = static_cast<int>(nf);
}

// Fields n1 to n2 become empty strings.
void cleanfld(int n1, int n2) {
    for (int i = n1; i <= n2; i++) {
        Cell *p = fldtab[i];
        dropstr(p);
        putstrflags(p, EMPTY, 0, FLD | STR | DONTFREE);
    }
}

// Field i about to receive a new text: the table is grown as needed and an
// owned string is released.
inline Cell *fieldcell(int i) {
    if (i > nfields)
        growfldtab(i);
    Cell *p = fldtab[i];
    dropstr(p);
    return p;
}

// Digit strings of up to 15 digits are exact in a double, and so are the
// powers of ten up to 1e22, so one division gives the correctly rounded
// value that strtod would.
constexpr double pow10tab[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};
constexpr uint64_t pow10int[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

inline uint64_t load8(const char *p) {
    uint64_t x;
    memcpy(&x, p, 8);
    return x;
}

// The number of decimal digits that begin the eight bytes of x (the first
// byte is the lowest), 8 when all are digits. A byte is a digit when its
// high nibble is 3 and adding 6 keeps it so; the carry of a byte above
// 0xf9 can only spoil bytes after the first non-digit.
inline int digitrun(uint64_t x) {
    uint64_t a = x & 0xF0F0F0F0F0F0F0F0ULL;
    uint64_t b = (x + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL;
    uint64_t t = (a ^ 0x3030303030303030ULL) | (b ^ 0x3030303030303030ULL);
    uint64_t nz = (((t & 0x7F7F7F7F7F7F7F7FULL) + 0x7F7F7F7F7F7F7F7FULL) | t) & 0x8080808080808080ULL;
    return nz != 0 ? __builtin_ctzll(nz) >> 3 : 8;
}

// The value of the first k (1 to 8) digits of x: shifted up, they become
// the last digits of eight with leading zeros, combined pairwise.
inline uint64_t digitval(uint64_t x, int k) {
    x <<= 8 * (8 - k);
    x = (x & 0x0F0F0F0F0F0F0F0FULL) * 2561 >> 8;
    x = (x & 0x00FF00FF00FF00FFULL) * 6553601 >> 16;
    return (x & 0x0000FFFF0000FFFFULL) * 42949672960001ULL >> 32;
}

// The number test for the field [s, e) inside `fields`, whose padding lets
// whole words be read past its end: an optional sign, up to seven digits,
// an optional point and up to seven more digits are read without a loop
// per byte. Returns 1 for a number, 0 for none, -1 when the general test
// must decide. It runs before the NUL is stored at e, since a load that
// overlaps a byte just stored would wait for the store.
inline int fieldnum(const char *s, const char *e, double *v) {
    const char *p = s;
    bool neg = false;
    if (*p == '-' || *p == '+') {
        neg = *p == '-';
        p++;
    }
    // The word may run past e, and with a digit as FS the separator is a
    // digit too: runs are cut at e.
    uint64_t x = load8(p);
    int k1 = static_cast<int>(std::min<ptrdiff_t>(digitrun(x), e - p));
    if (k1 == 8)
        return -1;
    uint64_t m = k1 > 0 ? digitval(x, k1) : 0;
    p += k1;
    int k2 = 0;
    if (p < e && *p == '.') {
        p++;
        uint64_t y = load8(p);
        k2 = static_cast<int>(std::min<ptrdiff_t>(digitrun(y), e - p));
        if (k2 == 8)
            return -1;
        if (k2 > 0)
            m = m * pow10int[k2] + digitval(y, k2);
        p += k2;
        // A second point ("192.168.1.1") cannot continue a number.
        if (p < e && *p == '.' && k1 + k2 > 0)
            return 0;
    }
    if (k1 + k2 == 0 && p == e)
        return 0;   // a sign or a point alone ("-" in a log) is no number
    if (k1 + k2 == 0 || p < e)
        return -1;
    double d = static_cast<double>(m);
    if (k2 > 0)
        d /= pow10tab[k2];
    *v = neg ? -d : d;
    return 1;
}

// c becomes a number as well when the whole of its text is one.
inline void numcheck(Cell *c) {
    double v;
    if (numstart.t[static_cast<uschar>(*c->strval)] && numtext(c->strval, &v)) {
        c->numval = v;
        addflags(c, NUM);
    }
}

// Field i is the piece [s, e) of `fields`, ended here by a NUL at e; a
// number when its whole text is one.
[[gnu::always_inline]] inline void setfield(int i, char *s, char *e) {
    Cell *p = fieldcell(i);
    putstrflags(p, s, static_cast<size_t>(e - s), FLD | STR | DONTFREE);
    int isnum = 0;
    double v;
    if (numstart.t[static_cast<uschar>(*s)] && s < e)
        isnum = fieldnum(s, e, &v);
    *e = '\0';
    if (isnum < 0)
        isnum = numtext(s, &v);
    if (isnum > 0) {
        p->numval = v;
        addflags(p, NUM);
    }
}

// Splitting by bit masks. The record is examined in blocks of 64 bytes;
// each block gives a 64-bit mask with bit k set when byte k is a
// separator, and the fields are then found from the set bits alone, so the
// cost per field does not depend on guessing where a field ends. Blocks
// may extend past the record into the padding of `fields`; those bits are
// masked off. A separator is any of the bytes a, b and c (the default
// separators are blank, tab and newline; a single-byte one is given three
// times, or twice with newline for paragraph mode).
inline uint64_t blockmask(const char *p, char a, char b, char c) {
#ifdef __SSE2__
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    const __m128i vc = _mm_set1_epi8(c);
    uint64_t m = 0;
    for (int k = 0; k < 4; k++) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * k));
        __m128i e = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)),
                                 _mm_cmpeq_epi8(v, vc));
        m |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(e))) << (16 * k);
    }
    return m;
#else
    uint64_t m = 0;
    for (int k = 0; k < 64; k++)
        m |= static_cast<uint64_t>(p[k] == a || p[k] == b || p[k] == c) << k;
    return m;
#endif
}

// The mask of the default separators blank, tab and newline.
inline uint64_t blankmask(const char *p) { return blockmask(p, ' ', '\t', '\n'); }

// Bits set in x (without relying on a population-count instruction).
inline int popcount(uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
}

// The pending fields of the current split (see "Filling on demand"). The
// default and single-byte separators fill only the fields up to hiwater;
// the others wait, with their text intact in `fields`, until fieldadr asks
// for one of them or something needs them all.
struct Pending {
    bool on;            // fields made+1 .. lastfld are still to be filled
    int made;           // fields filled so far
    size_t next;        // offset in `fields` where field made+1 begins
    size_t len;         // length of the record text in `fields`
    char sep;           // ' ' for blanks, tabs and newlines, else the byte
    bool nl;            // a newline separates too (paragraph mode)
} pend;
int hiwater;            // the highest field number fieldadr has handed out

// Keep fieldsready in step with hiwater and the pending fields.
inline void noteready() {
    fieldsready = pend.on ? std::min(hiwater, pend.made) : hiwater;
}

// The fields of the blank-separated text p[from, n) (p holds n bytes and
// a NUL), numbered from i0 + 1: fields up to upto are filled, and *next is
// set to the offset where field upto + 1 begins. With count set the rest
// are counted (from the masks alone) and the total is returned; otherwise
// the scan stops there. *made receives the number filled. A field begins
// where the separator bit goes from 1 to 0 and ends where it goes from 0
// to 1; the byte before `from` counts as a separator (`from` is 0 or the
// start of a field), and so does everything after the text.
int scanblank(char *p, size_t n, size_t from, int i0, int upto, bool count, size_t *next,
              int *made) {
    int i = i0;
    char *start = nullptr;
    bool infield = false;
    uint64_t prev = 1;
    *next = n;
    auto maskat = [p, n](size_t b) {
        uint64_t m = blankmask(p + b);
        return n - b < 64 ? m | ~0ULL << (n - b) : m;
    };
    for (size_t b = from; b < n; b += 64) {
        uint64_t m = maskat(b);
        uint64_t before = (m << 1) | prev;
        uint64_t edges = m ^ before;
        prev = m >> 63;
        while (edges != 0) {
            int k = __builtin_ctzll(edges);
            if (!infield) {
                if (i == upto) {
                    *next = b + static_cast<size_t>(k);
                    *made = i;
                    if (!count)
                        return i;
                    i += popcount(~m & before & (~0ULL << k));
                    for (b += 64; b < n; b += 64) {
                        m = maskat(b);
                        i += popcount(~m & ((m << 1) | prev));
                        prev = m >> 63;
                    }
                    return i;
                }
                start = p + b + k;
            } else {
                setfield(++i, start, p + b + k);
            }
            edges &= edges - 1;
            infield = !infield;
        }
    }
    if (infield)
        setfield(++i, start, p + n);
    *made = i;
    return i;
}

// The same for fields that every occurrence of the byte sep (and of
// newline when nl is set) ends; `from` is 0 or the start of a field.
int scanbyte(char *p, size_t n, size_t from, int i0, int upto, bool count, size_t *next,
             int *made, char sep, bool nl) {
    int i = i0;
    char *start = p + from;
    *next = n;
    *made = i;
    if (n == 0)
        return 0;
    auto maskat = [p, n, sep, nl](size_t b) {
        uint64_t m = blockmask(p + b, sep, nl ? '\n' : sep, sep);
        return n - b < 64 ? m & ((1ULL << (n - b)) - 1) : m;
    };
    for (size_t b = from; b < n; b += 64) {
        uint64_t m = maskat(b);
        while (m != 0) {
            if (i == upto) {
                *next = static_cast<size_t>(start - p);
                *made = i;
                if (!count)
                    return i;
                i += popcount(m);
                for (b += 64; b < n; b += 64)
                    i += popcount(maskat(b));
                return i + 1;
            }
            int k = __builtin_ctzll(m);
            m &= m - 1;
            setfield(++i, start, p + b + k);
            start = p + b + k + 1;
        }
    }
    if (i == upto) {
        *next = static_cast<size_t>(start - p);
        *made = i;
        return count ? i + 1 : i;
    }
    setfield(++i, start, p + n);
    *made = i;
    return i;
}

inline int scan(size_t from, int i0, int upto, bool count, size_t *next, int *made) {
    if (pend.sep == ' ')
        return scanblank(fields, pend.len, from, i0, upto, count, next, made);
    return scanbyte(fields, pend.len, from, i0, upto, count, next, made, pend.sep, pend.nl);
}

// Fill the pending fields up to upto (all of them when upto is lastfld or
// more).
void fillfields(int upto) {
    if (!pend.on || !donefld)
        return;
    upto = std::min(upto, lastfld);
    if (upto <= pend.made)
        return;
    size_t next;
    int made;
    scan(pend.next, pend.made, upto, false, &next, &made);
    pend.made = made;
    pend.next = next;
    pend.on = made < lastfld;
    noteready();
}

// One field per character, as the locale counts bytes of a character.
int splitchars(const char *r, size_t n) {
    const char *end = r + n;
    int i = 0;
    mblen(nullptr, 0);
    for (const char *p = r; p < end;) {
        int len = 1;
        if (MB_CUR_MAX > 1) {
            len = mblen(p, std::min<size_t>(6, static_cast<size_t>(end - p)));
            if (len <= 0) {
                len = 1;
                mblen(nullptr, 0);
            }
        }
        Cell *f = fieldcell(++i);
        char *s = static_cast<char *>(malloc(static_cast<size_t>(len) + 1));
        if (s == nullptr)
            FATAL("out of space for fields in fldbld %d", static_cast<int>(n));
        memcpy(s, p, static_cast<size_t>(len));
        s[len] = '\0';
        putstrflags(f, s, static_cast<size_t>(len), FLD | STR);
        numcheck(f);
        p += len;
    }
    return i;
}

// The fields of the CSV record r[0, n), all filled at once: their values
// go to `fields`, one after another.
int splitcsv(const char *r, size_t n) {
    int count = csvsplit(r, n, fields);
    if (count > nfields)
        growfldtab(count);
    char *p = fields;
    for (int i = 1; i <= count; i++) {
        char *e = p + strlen(p);
        setfield(i, p, e);
        p = e + 1;
    }
    return count;
}

} // namespace

bool numtext(const char *s, double *v) {
    const uschar *p = reinterpret_cast<const uschar *>(s);
    uschar c = *p;
    if (!numstart.t[c])
        return false;
    // First find where the plain form (sign, digits, point, digits, white
    // space) ends; most texts that are not numbers are told apart there,
    // before any arithmetic.
    const uschar *q = p;
    const uschar *d0, *d1;
    if (c >= '0' && c <= '9') {
        // The digits are summed as they are passed, so that a run of digits
        // alone ("00", "404"), the commonest number in data, is decided in
        // one pass: up to 15 digits are exact in a double. (The sum of a
        // longer run wraps harmlessly; it is not used.)
        uint64_t m = c - '0';
        unsigned d;
        for (q++; (d = *q - static_cast<unsigned>('0')) < 10; q++)
            m = m * 10 + d;
        if (*q == '\0' && q - p <= 15) {
            *v = static_cast<double>(m);
            return true;
        }
        d0 = p;
        d1 = q;
    } else {
        if (c != '-' && c != '+' && c != '.')
            return is_valid_number(s, false, nullptr, v);   // leading white space
        if (*q == '-' || *q == '+')
            q++;
        d0 = q;
        while (*q >= '0' && *q <= '9')
            q++;
        d1 = q;
    }
    const uschar *f0 = q, *f1 = q;
    if (*q == '.') {
        f0 = ++q;
        while (*q >= '0' && *q <= '9')
            q++;
        f1 = q;
    }
    size_t nd = static_cast<size_t>((d1 - d0) + (f1 - f0));
    const uschar *t = q;
    while (*t == ' ' || (*t >= '\t' && *t <= '\r'))
        t++;
    c = *t;
    // A byte that can neither continue a number nor trail one. A point
    // here is a second one (the first was taken as the fraction's).
    if (nd > 0 && c != '\0' && c < 0x80 &&
        (t > q || !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))))
        return false;
    if (nd == 0 && c == '\0')
        return false;   // a sign or a point alone ("-" in a log) is no number
    if (nd == 0 || nd > 15 || c != '\0')
        return is_valid_number(s, false, nullptr, v);
    uint64_t m = 0;
    for (const uschar *r = d0; r < d1; r++)
        m = m * 10 + (*r - '0');
    for (const uschar *r = f0; r < f1; r++)
        m = m * 10 + (*r - '0');
    double x = static_cast<double>(m);
    if (f1 > f0)
        x /= pow10tab[f1 - f0];
    *v = *p == '-' ? -x : x;
    return true;
}

void makefields(int n1, int n2) {
    if (n2 < n1)
        return;
    // One block of Cells and one of names per call: field Cells are never
    // released.
    size_t count = static_cast<size_t>(n2) - static_cast<size_t>(n1) + 1;
    Cell *cells = static_cast<Cell *>(calloc(count, sizeof(Cell)));
    char *names = static_cast<char *>(malloc(count * 12));
    if (cells == nullptr || names == nullptr)
        FATAL("out of space in makefields %d", n1);
    char *np = names;
    for (int i = n1; i <= n2; i++) {
        Cell *p = &cells[i - n1];
        p->kind = CELLVAL;
        p->subkind = SUBFIELD;
        p->name = np;
        np += snprintf(np, 12, "%d", i) + 1;
        putstrflags(p, EMPTY, 0, FLD | STR | DONTFREE);
        p->numval = 0.0;
        fldtab[i] = p;
    }
}

void newfld(int n) {
    fillfields(INT_MAX);
    if (n > nfields)
        growfldtab(n);
    cleanfld(lastfld + 1, n);
    lastfld = n;
    setfval(nfloc, static_cast<Awkfloat>(n));
}

void setlastfld(int n) {
    if (n < 0)
        FATAL("cannot set NF to a negative value");
    if (!donefld) {   // reached without a split (SYMTAB["NF"]): split first
        fldbld();
        donerec = false;
    }
    fillfields(INT_MAX);
    if (n > nfields)
        growfldtab(n);
    if (lastfld < n)
        cleanfld(lastfld + 1, n);
    else
        cleanfld(n + 1, lastfld);
    lastfld = n;
}

namespace {

// Split rec with the regular expression fs into fields; returns NF.
int refldbld(const char *rec, const char *fs) {
    char *fr = fields;
    if (*rec == '\0')
        return 0;
    Dfa *pfa = makedfa(fs, true);
    if (dbg)
        printf("into refldbld, rec = <%s>, pat = <%s>\n", rec, fs);
    int tempstat = pfa->initstate;
    for (int i = 1;; i++) {
        Cell *p = fieldcell(i);
        putstrflags(p, fr, NOLEN, FLD | STR | DONTFREE);
        if (dbg)
            printf("refldbld: i=%d\n", i);
        if (nematch(pfa, rec)) {
            pfa->initstate = 2;   // "^" cannot match again in the rest
            if (dbg)
                printf("match %s (%d chars)\n", patbeg, patlen);
            size_t len = static_cast<size_t>(patbeg - rec);
            memcpy(fr, rec, len);
            fr += len;
            *fr++ = '\0';
            rec = patbeg + patlen;
        } else {
            if (dbg)
                printf("no match %s\n", rec);
            size_t len = strlen(rec);
            memcpy(fr, rec, len + 1);
            pfa->initstate = tempstat;
            for (int k = 1; k <= i; k++)
                numcheck(fldtab[k]);
            return i;
        }
    }
}

} // namespace

Cell *fieldadr(int n) {
    if (n == 0) {
        // A record that is wholly a number is a number as well as a string.
        // The test is made when $0 is first handed out rather than for every
        // record read: it still applies only to the record exactly as read
        // (a rebuilt or assigned $0 has dropped recnumtest or holds another
        // string).
        Cell *r = fldtab[0];
        if (r->strval == recnumtest && r->flags == (REC | STR | DONTFREE))
            numcheck(r);
        recnumtest = nullptr;
        return r;
    }
    if (n < 0)
        FATAL("trying to access out of range field %d", n);
    if (n > nfields)
        growfldtab(n);
    if (n > hiwater) {
        hiwater = n;
        noteready();
    }
    if (pend.on && n > pend.made)
        fillfields(n);
    return fldtab[n];
}

void fldbld() {
    if (donefld)
        return;
    pend.on = false;
    Cell *rec = fldtab[0];
    // A $0 holding only a number is the record; fields assigned since are
    // stale ones (held by sub/gsub across an assignment to $0), so the text
    // comes from the number, never from a rebuild that would split again.
    if (!(rec->flags & STR))
        donerec = true;
    char *r = (rec->flags & STR) ? rec->strval : getsval(rec);
    size_t n = strlen(r);
    if (n > static_cast<size_t>(fieldssize)) {
        if (n > static_cast<size_t>(INT_MAX) - 2)
            FATAL("out of space for fields in fldbld %zu", n);
        free(fields);
        fields = static_cast<char *>(calloc(n + 2 + FIELDSPAD, 1));
        if (fields == nullptr)
            FATAL("out of space for fields in fldbld %d", static_cast<int>(n));
        fieldssize = static_cast<int>(n);
    }
    if (inputFS == nullptr)
        savefs();
    int count;
    // Under --csv FS has no say. A record without quotes is split as with
    // FS = "," (and on demand); quotes need the grammar.
    if (csvinput && memchr(r, '"', n) != nullptr) {
        count = splitcsv(r, n);
    } else if (!csvinput && inputFS[0] != '\0' && inputFS[1] != '\0') {
        count = refldbld(r, inputFS);
    } else if (!csvinput && inputFS[0] == '\0') {
        count = splitchars(r, n);
    } else {
        memcpy(fields, r, n + 1);
        pend.sep = csvinput ? ',' : inputFS[0];
        pend.nl = !csvinput && pend.sep != ' ' && paragraphmode();
        pend.len = n;
        int made;
        count = scan(0, 0, fastpaths() ? hiwater : INT_MAX, true, &pend.next, &made);
        pend.made = made;
        pend.on = made < count;
        if (count > nfields)
            growfldtab(count);   // every field up to NF has its Cell
    }
    noteready();
    if (count < lastfld)
        cleanfld(count + 1, lastfld);
    lastfld = count;
    donefld = true;
    // A plain number NF takes the count in place: the assignment would only
    // repeat setlastfld(count), which changes nothing now.
    if (fastpaths() && (nfloc->flags & (NUM | STR | CONVC | CONVO)) == NUM)
        nfloc->numval = count;
    else
        setfval(nfloc, static_cast<Awkfloat>(count));
    donerec = true;
    if (dbg)
        for (int i = 0; i <= lastfld; i++) {
            Cell *p = fldtab[i];
            printf("field %d (%s): |%s|\n", i, p->name, p->strval);
        }
}

void recbld() {
    if (donerec)
        return;
    if (!donefld) {   // a stale field was assigned: the fields come from $0 first
        fldbld();
        if (donerec)
            return;
    }
    fillfields(INT_MAX);
    recnumtest = nullptr;
    const char *sep = getsval(ofsloc);
    size_t seplen = strlen(sep);
    char *r = record;
    int sz = recsize;
    size_t len = 0;
    for (int i = 1; i <= lastfld; i++) {
        const char *s = getsval(fldtab[i]);
        size_t fl = strlength(fldtab[i]);
        growrec(&r, &sz, len + fl + 1, "recbld 1");
        memcpy(r + len, s, fl);
        len += fl;
        if (i < lastfld) {
            growrec(&r, &sz, len + seplen + 2, "recbld 2");
            memcpy(r + len, sep, seplen);
            len += seplen;
        }
    }
    growrec(&r, &sz, len + 2, "recbld 3");
    r[len] = '\0';
    record = r;
    recsize = sz;
    Cell *rec = fldtab[0];
    if (dbg)
        printf("in recbld inputFS=%s, fldtab[0]=%p\n", inputFS, static_cast<void *>(rec));
    dropstr(rec);
    putstrflags(rec, record, len, REC | STR | DONTFREE);
    if (dbg) {
        printf("in recbld inputFS=%s, fldtab[0]=%p\n", inputFS, static_cast<void *>(rec));
        printf("recbld = |%s|\n", record);
    }
    donerec = true;
}
