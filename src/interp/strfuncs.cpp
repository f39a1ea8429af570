// The string built-ins with routines of their own: substr, index, split,
// sub, gsub and gensub, with backsub for the backslash sequences of
// replacement strings, and mapcase for toupper and tolower.
#include "awk.h"
#include "cellops.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <utility>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

Cell *numtemp(Awkfloat f) {
    Cell *r = gettemp();
    r->numval = f;
    setflags(r, NUM);
    return r;
}

} // namespace

// ---- substr, index ----

// The piece of the string x that substr with the operands a takes, from
// the start y and the length z (null when left out): its first byte and
// its length. The operands are evaluated in order, then the string of x is
// read; when it is empty, y and z are released unread and the piece is
// empty. Otherwise each of y and z is released once its number is read.
// x goes to *px: the caller must keep it while it uses the piece.
const char *substrpiece(Node **a, Cell **px, size_t *plen) {
    Cell *x = *px = operand(a[0]), *y = operand(a[1]), *z = a[2] ? operand(a[2]) : nullptr;
    const char *s = getsvalfast(x);
    if (*s == '\0') {
        tempfree(y);
        if (z)
            tempfree(z);
        *plen = 0;
        return s;
    }
    double fm = num(y);
    tempfree(y);
    double fn = 0;
    if (z) {
        fn = num(z);
        tempfree(z);
    }
    // Clamp in floating point, so that huge, infinite or NaN positions
    // have defined results: the start, truncated, to [1, k], the length to
    // [0, k - m] (a number below 1 truncates to 0 or less).
    long long k = static_cast<long long>(strlength(x)) + 1;
    auto kd = static_cast<double>(k);
    long long m = !(fm >= 1) ? 1 : fm >= kd ? k : static_cast<long long>(fm);
    long long n = k - 1;
    if (z)
        n = !(fn >= 1) ? 0 : fn >= kd ? k : static_cast<long long>(fn);
    if (n > k - m)
        n = k - m;
    if (dbg)
        printf("substr: m=%d, n=%d, s=%s\n", static_cast<int>(m), static_cast<int>(n), s);
    *plen = static_cast<size_t>(n);
    return s + m - 1;
}

Cell *substr(Node **a, int) {
    Cell *x;
    size_t n;
    const char *p = substrpiece(a, &x, &n);
    Cell *r = gettemp();
    char *q = tempstring(r, n, "substr");
    memcpy(q, p, n);
    q[n] = '\0';
    tempfree(x);
    return r;
}

Cell *sindex(Node **a, int) {
    Cell *x = execute(a[0]);
    Cell *y = execute(a[1]);
    const char *s1 = getsval(x);
    const char *s2 = getsval(y);
    Cell *z = gettemp();
    Awkfloat v = 0;
    if (*s1 != '\0') {
        const char *p = strstr(s1, s2);
        if (p)
            v = static_cast<Awkfloat>(p - s1 + 1);
    }
    setfval(z, v);
    tempfree(x);
    tempfree(y);
    return z;
}

// ---- split ----

namespace {

// Store one piece as element n: a numeric string when its whole text is a
// number, a plain string otherwise.
void storepiece(Array *tp, int n, const char *t, size_t len) {
    double v;
    if (numtext(t, &v))
        splitput(tp, n, t, len, v, STR | NUM);
    else
        splitput(tp, n, t, len, 0.0, STR);
}

void storepiece(Array *tp, int n, const char *t) {
    storepiece(tp, n, t, strlen(t));
}

// Store s[0, len) as element n by terminating it in place for a moment.
void storerange(Array *tp, int n, char *s, size_t len) {
    char save = s[len];
    s[len] = '\0';
    storepiece(tp, n, s, len);
    s[len] = save;
}

int resplit(Array *tp, char *s, Dfa *pfa) {
    int n = 0;
    if (!nematch(pfa, s)) {
        storepiece(tp, ++n, s);
        return n;
    }
    // After the first separator "^" must not match again.
    int savestate = pfa->initstate;
    pfa->initstate = 2;
    for (;;) {
        char *mbeg = const_cast<char *>(patbeg);
        int mlen = patlen;
        storerange(tp, ++n, s, static_cast<size_t>(mbeg - s));
        s = mbeg + mlen;
        if (*s == '\0') {
            storepiece(tp, ++n, "");
            break;
        }
        if (!nematch(pfa, s)) {
            storepiece(tp, ++n, s);
            break;
        }
    }
    pfa->initstate = savestate;
    return n;
}

inline bool isblank_sep(char c) { return c == ' ' || c == '\t' || c == '\n'; }

int blanksplit(Array *tp, char *s) {
    int n = 0;
    for (;;) {
        while (isblank_sep(*s))
            s++;
        if (*s == '\0')
            return n;
        char *t = s;
        while (*s != '\0' && !isblank_sep(*s))
            s++;
        storerange(tp, ++n, t, static_cast<size_t>(s - t));
    }
}

// The values of the CSV record s as elements; s is overwritten.
int csvpieces(Array *tp, char *s) {
    int n = csvsplit(s, strlen(s), s);
    for (int i = 1; i <= n; i++) {
        size_t len = strlen(s);
        storepiece(tp, i, s, len);
        s += len + 1;
    }
    return n;
}

int charsplit(Array *tp, const char *s) {
    int n = 0;
    for (; *s != '\0'; s++) {
        char buf[2] = {*s, '\0'};
        if (isdigit(static_cast<uschar>(*s)))
            splitput(tp, ++n, buf, 1, *s - '0', STR | NUM);
        else
            splitput(tp, ++n, buf, 1, 0.0, STR);
    }
    return n;
}

// Zero bytes after the text of a SplitText, so that the text can be
// searched 16 bytes at a time.
constexpr size_t SPLITPAD = 16;

// The end of the piece that begins at s: the next separator, NUL, or, when
// nl is set, newline. s lies in the text of a SplitText, whose padding the
// search may read beyond the NUL.
inline char *pieceend(char *s, char sep, bool nl) {
#ifdef __SSE2__
    const __m128i vs = _mm_set1_epi8(sep);
    const __m128i vn = _mm_set1_epi8(nl ? '\n' : sep);
    const __m128i vz = _mm_setzero_si128();
    for (;; s += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
        __m128i e = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, vs), _mm_cmpeq_epi8(v, vn)),
                                 _mm_cmpeq_epi8(v, vz));
        unsigned m = static_cast<unsigned>(_mm_movemask_epi8(e));
        if (m != 0)
            return s + __builtin_ctz(m);
    }
#else
    while (*s != sep && !(nl && *s == '\n') && *s != '\0')
        s++;
    return s;
#endif
}

// s is the text of a SplitText. A newline separates pieces too in
// paragraph mode (RS empty), as it separates fields there.
int sepsplit(Array *tp, char *s, char sep) {
    int n = 0;
    if (*s == '\0')
        return 0;
    const bool nl = paragraphmode();
    for (;;) {
        char *t = s;
        s = pieceend(s, sep, nl);
        storerange(tp, ++n, t, static_cast<size_t>(s - t));
        if (*s++ == '\0')
            return n;
    }
}

// The copy of the string being split (the original may be an element of
// the array that is cleared), in a buffer kept between calls so that a
// split per record does not allocate one; a nested split (from a function
// called while the separator is evaluated) finds it taken and takes its own.
SpareBuf splitspare;

struct SplitText : SpareUse {
    explicit SplitText(const char *from) : SpareUse(splitspare, 256, "split") {
        size_t len = strlen(from), need = len + 1 + SPLITPAD;
        if (need > static_cast<size_t>(size)) {
            if (need > INT_MAX)
                FATAL("out of memory in split");
            free(buf);
            buf = xmalloc(need, "split");
            size = static_cast<int>(need);
        }
        memcpy(buf, from, len + 1);
        memset(buf + len + 1, 0, SPLITPAD);
    }
};

} // namespace

Cell *split(Node **a, int) {
    const bool statement = a[4] != nullptr;
    Cell *y = execute(a[0]);
    SplitText text(getsvalfast(y));
    char *origs = text.buf;
    tempfree(y);

    int sepkind = ptoi(a[3]);
    char *fs = nullptr;     // owned copy of a string separator
    Cell *sepcell = nullptr; // or the temporary or constant that holds it
    Dfa *pfa = nullptr;     // compiled separator of kind REGEXPR
    const char *sep;        // the separator's text
    if (a[2] == nullptr) {
        fs = tostring(getsval(fsloc));
        sep = fs;
    } else if (sepkind == STRING) {
        // Only a temporary or a constant is sure to keep its string while
        // the array is cleared (the separator may be one of its elements).
        Cell *x = execute(a[2]);
        sep = getsvalfast(x);
        if (istemp(x) || (x->flags & CON)) {
            sepcell = x;
        } else {
            fs = tostring(sep);
            sep = fs;
        }
    } else if (sepkind == REGEXPR) {
        pfa = reinterpret_cast<Dfa *>(a[2]);
        sep = pfa->text ? pfa->text : "";
    } else {
        FATAL("illegal type of split");
    }

    Cell *ap = execute(a[1]);
    // The elements of SYMTAB are the program's variables: clearing it
    // would free cells the program tree still points to.
    if (ap == symtabloc)
        FATAL("cannot split into SYMTAB");
    // Only a split that runs first in its statement (the statement itself,
    // or the value an assignment statement stores), outside any function
    // call, refills the table (a[4]): no evaluation can then be holding an
    // element, which would see the new value where a fresh table leaves it
    // the empty value of a freed cell.
    Array *table;
    if (statement && fastpaths() && frp == frame && (ap->flags & ARR) && ap->arr->split > 0) {
        // For-in loops over the table stop, as they do when it is freed.
        walkdrop(ap->arr);
        table = ap->arr;
    } else {
        if (ap->flags & ARR)
            freesymtab(ap);
        table = makesymtab(NSYMTAB);
    }
    // The table sits where the string did: a number left beside it (NF, or
    // a parameter given a number) would be converted to a string over it
    // at the next read. The cell is an array and nothing else.
    holdarray(ap, table, NUM | STR | DONTFREE | CONVC | CONVO);
    if (dbg)
        printf("split: s=|%s|, a=%s, sep=|%s|\n", origs, nn(ap->name),
               pfa ? "(regexpr)" : sep);

    Array *tp = ap->arr;
    int n;
    if (a[2] == nullptr && csvinput)
        n = csvpieces(tp, origs);
    else if (*origs != '\0' && (pfa ? *sep != '\0' : strlen(sep) > 1))
        n = resplit(tp, origs, pfa ? pfa : makedfa(sep, true));
    else if (*sep == ' ')
        n = blanksplit(tp, origs);
    else if (*sep == '\0')
        n = charsplit(tp, origs);
    else
        n = sepsplit(tp, origs, *sep);
    splitdone(ap, n);

    tempfree(ap);
    if (sepcell)
        tempfree(sepcell);
    free(fs);
    return numtemp(n);
}

// ---- sub, gsub, gensub ----

namespace {

// A working buffer kept between substitutions, so that a gsub per record
// does not allocate one each time.
SpareBuf workspare;

// memcpy, with the short copies of a gsub's many small pieces (the text
// between matches, a short replacement) made inline; only [s, s + n) is
// read and [d, d + n) written.
inline void copyshort(char *d, const char *s, size_t n) {
    if (n >= 8) {
        if (n > 16) {
            memcpy(d, s, n);
            return;
        }
        uint64_t a, b;
        memcpy(&a, s, 8);
        memcpy(&b, s + n - 8, 8);
        memcpy(d, &a, 8);
        memcpy(d + n - 8, &b, 8);
    } else if (n >= 4) {
        uint32_t a, b;
        memcpy(&a, s, 4);
        memcpy(&b, s + n - 4, 4);
        memcpy(d, &a, 4);
        memcpy(d + n - 4, &b, 4);
    } else if (n > 0) {
        d[0] = s[0];
        d[n / 2] = s[n / 2];
        d[n - 1] = s[n - 1];
    }
}

// The working buffer of a substitution: grown in quanta of recsize through
// adjbuf, under the name of the routine for the out-of-memory report.
struct Workbuf : SpareUse {
    char *pb;           // next byte to write
    const char *who;    // "sub", "gsub" or "gensub"

    explicit Workbuf(const char *name) : SpareUse(workspare, recsize, name), pb(buf), who(name) {}

    // Room for n more bytes and a NUL.
    void need(size_t n) {
        size_t used = static_cast<size_t>(pb - buf);
        if (used + n + 1 <= static_cast<size_t>(size))
            return;
        if (used + n + 1 > static_cast<size_t>(INT_MAX - recsize))
            FATAL("out of memory in %s", who);
        adjbuf(&buf, &size, static_cast<int>(used + n + 1), recsize, &pb, who);
    }
    void put(const char *s, size_t n) {
        need(n);
        copyshort(pb, s, n);
        pb += n;
    }
    void putc(char c) {
        need(1);
        *pb++ = c;
    }
    char *text() {
        need(0);
        *pb = '\0';
        return buf;
    }
};

// The replacement string of one call, with the decision made once whether
// it holds "&" or backslashes at all.
struct Repl {
    const char *s;
    size_t len;
    bool plain;
};

inline Repl makerepl(const char *s) {
    bool plain = true;
    size_t n = 0;
    for (; s[n] != '\0'; n++)
        if (s[n] == '\\' || s[n] == '&')
            plain = false;
    return {s, n, plain};
}

bool posixly_correct() {
    static const bool set = getenv("POSIXLY_CORRECT") != nullptr;
    return set;
}

// A backslash sequence of a replacement string at *sp: write its output
// and advance *sp past what it consumed.
void backsub(Workbuf &w, const char **sp) {
    const char *s = *sp;
    if (s[1] == '\\') {
        if (s[2] == '\\' && s[3] == '&') {       // \\\& -> \&
            w.putc('\\');
            w.putc('&');
            *sp = s + 4;
        } else if (s[2] == '&') {                 // \\& -> \ and the matched text
            w.putc('\\');
            *sp = s + 2;
        } else {                                  // \\x -> \\ (POSIX: \)
            w.putc('\\');
            if (!posixly_correct())
                w.putc('\\');
            *sp = s + 2;
        }
    } else if (s[1] == '&') {                     // \& -> &
        w.putc('&');
        *sp = s + 2;
    } else {                                      // \x -> \x
        w.putc('\\');
        *sp = s + 1;
    }
}

// Append the replacement text of the match [mbeg, mbeg + mlen).
void putspecial(Workbuf &w, const Repl &r, const char *mbeg, int mlen);

inline void putrepl(Workbuf &w, const Repl &r, const char *mbeg, int mlen) {
    if (r.plain)
        w.put(r.s, r.len);
    else
        putspecial(w, r, mbeg, mlen);
}

void putspecial(Workbuf &w, const Repl &r, const char *mbeg, int mlen) {
    const char *s = r.s;
    while (*s != '\0') {
        if (*s == '\\') {
            backsub(w, &s);
        } else if (*s == '&') {
            w.put(mbeg, static_cast<size_t>(mlen));
            s++;
        } else {
            w.putc(*s++);
        }
    }
}

// The regular expression of sub, gsub, gensub: compiled by the parser, or
// an expression whose value is compiled (and cached) at once, so that a
// malformed one is reported before the other operands run. Running them
// may compile other expressions and push this one out of the cache, which
// frees it; a dynamic expression is then looked up again by its text.
struct Regex {
    Dfa *pfa;
    char *text = nullptr;   // owned copy of a dynamic expression's text

    // others: the operands evaluated after the expression are more than
    // value leaves.
    Regex(Node **a, bool others) {
        if (a[0] == nullptr) {
            pfa = reinterpret_cast<Dfa *>(a[1]);
            return;
        }
        Cell *x = execute(a[1]);
        const char *s = getsval(x);
        pfa = makedfa(s, true);
        if (others)
            text = tostring(s);
        tempfree(x);
    }
    ~Regex() { free(text); }
    Regex(const Regex &) = delete;
    Regex &operator=(const Regex &) = delete;

    // The automaton, once the other operands have been evaluated.
    Dfa *get() {
        if (text != nullptr)
            pfa = makedfa(text, true);
        return pfa;
    }
};

// Does an occurrence of lit (len bytes, len >= 2, first and last already
// equal) start at p?
inline bool middleequal(const char *p, const char *lit, size_t len) {
    for (size_t i = 1; i + 1 < len; i++)
        if (p[i] != lit[i])
            return false;
    return true;
}

// Every occurrence of lit (len bytes, len > 0) in [s, end), left to right,
// each search resuming after the occurrence found, handed to found(at),
// which returns false to end the search. Candidate starts are tested
// sixteen at a time on their first, second and last byte together (which
// decides a text of up to three bytes), the results of four such blocks
// gathered in one mask of 64 starts, and only the survivors compared in
// full. No block reads past end: the last ones overlap those before them.
template <typename F>
inline void eachtext(const char *s, const char *end, const char *lit, size_t len, F found) {
    size_t n = static_cast<size_t>(end - s);
    if (n < len)
        return;
    if (len == 1) {
        const char *p = s;
        while ((p = static_cast<const char *>(memchr(p, lit[0], static_cast<size_t>(end - p)))) != nullptr)
            if (!found(p++))
                return;
        return;
    }
    const size_t starts = n - len + 1;     // candidate starts: [0, starts)
    size_t i = 0;                          // the first start still allowed
#ifdef __SSE2__
    if (starts >= 16) {
        const __m128i first = _mm_set1_epi8(lit[0]);
        const __m128i second = _mm_set1_epi8(lit[1]);
        const __m128i last = _mm_set1_epi8(lit[len - 1]);
        // Windows of 64 starts, each tested as four blocks; the last
        // window ends at the last start (reaching back over starts already
        // done, which are masked off), and in a subject of fewer than 64
        // starts its blocks past the end repeat the final one. So every
        // window takes exactly four blocks, whatever the length.
        for (size_t base = 0;; base += 64) {
            bool final = base + 64 >= starts;
            size_t wb = !final ? base : starts >= 64 ? starts - 64 : 0;
            uint64_t m = 0;                // bit k: start wb + k may match
            for (size_t j = 0; j < 64; j += 16) {
                size_t at = std::min(wb + j, starts - 16);
                __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + at));
                __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + at + 1));
                __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + at + len - 1));
                uint64_t b = static_cast<unsigned>(_mm_movemask_epi8(
                    _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(x, first), _mm_cmpeq_epi8(y, second)),
                                  _mm_cmpeq_epi8(z, last))));
                m |= b << (at - wb);
            }
            size_t from = std::max(i, base) - wb;
            m = from >= 64 ? 0 : m & (~0ULL << from);
            while (m != 0) {
                size_t q = wb + static_cast<size_t>(__builtin_ctzll(m));
                if (len > 3 && !middleequal(s + q, lit, len)) {
                    m &= m - 1;
                    continue;
                }
                if (!found(s + q))
                    return;
                i = q + len;
                m = i - wb >= 64 ? 0 : m & (~0ULL << (i - wb));
            }
            if (final)
                break;
        }
        return;
    }
#endif
    while (i < starts) {
        if (s[i] == lit[0] && s[i + len - 1] == lit[len - 1] && middleequal(s + i, lit, len)) {
            if (!found(s + i))
                return;
            i += len;
        } else {
            i++;
        }
    }
}

// Evaluating a value leaf cannot run program code; anything else (a call,
// an assignment, getline) might change the target and free its string.
bool pure(Node *n) { return n != nullptr && n->nkind == NODEVAL; }

// The target of sub or gsub. $0 is taken as it stands, without the number
// test that handing it out as a value makes: that test waits for a user
// that needs it, and is dropped if the substitution replaces the record.
// With -d the value routines trace, so the ordinary path is taken.
inline Cell *target(Node *p) {
    if (fastpaths() && isrecordref(p))
        return recordcell(p);
    return eval(p);
}

// getsval, inline for a string that needs no conversion and no update from
// the record or the fields (the record, a constant replacement).
inline char *textof(Cell *x) {
    unsigned fl = x->flags;
    if (fastpaths() && (fl & (STR | CONVC | CONVO)) == STR && (!(fl & REC) || donerec) &&
        (!(fl & FLD) || donefld))
        return x->strval;
    return getsval(x);
}

// Store the finished text of w in x. For $0 the working buffer becomes the
// record buffer and the record buffer the working buffer, so the result is
// not copied again; the effects are those of assigning $0: the fields are
// split from the new text when next needed, with FS as it is now.
void settarget(Cell *x, Workbuf &w) {
    w.text();
    if (x != fldtab[0] || !fastpaths() || !(x->flags & (NUM | STR))) {
        if (x == fldtab[0])
            recnumtest = nullptr;
        setsval(x, w.buf);
        return;
    }
    newrecord();
    dropstr(x);
    std::swap(record, w.buf);
    std::swap(recsize, w.size);
    w.pb = w.buf;
    putstrflags(x, record, NOLEN, (x->flags & ~(NUM | CONVC | CONVO)) | STR | DONTFREE);
    x->cvtfmt = nullptr;
    recnumtest = nullptr;
}

// Every leftmost-longest match of pfa in t, in order, as gsub sees them:
// after the first match "^" cannot match again, and an empty match right
// after a non-empty one is not a match. Each match is handed to
// onmatch(mbeg, mlen), which appends what replaces it and returns false to
// end the scan (the rest of t is then copied unchanged). The first match
// must already be in patbeg/patlen.
template <typename F>
void scanmatches(Workbuf &w, Dfa *pfa, const char *t, F onmatch) {
    int savestate = pfa->initstate;
    pfa->initstate = 2;
    const char *s = t;
    bool afternonempty = false;
    for (;;) {
        const char *mbeg = patbeg;
        int mlen = patlen;
        w.put(s, static_cast<size_t>(mbeg - s));
        s = mbeg;
        if (mlen == 0 && *mbeg != '\0') {
            bool go = afternonempty || onmatch(mbeg, 0);
            w.putc(*s++);
            afternonempty = false;
            if (!go)
                break;
        } else {
            bool go = onmatch(mbeg, mlen);
            s = mbeg + mlen;
            if (mlen == 0 || *s == '\0')
                break;
            afternonempty = true;
            if (!go)
                break;
            // The non-empty matches that follow come in batches; an empty
            // one ending a batch is handled above.
            const char *begs[32];
            int lens[32];
            int more = 2;
            while (go && more == 2) {
                int k = pmatchrun(pfa, s, begs, lens, 32, &more);
                for (int j = 0; j < k && go; j++) {
                    w.put(s, static_cast<size_t>(begs[j] - s));
                    go = onmatch(begs[j], lens[j]);
                    s = begs[j] + lens[j];
                }
            }
            if (!go || more == 0)
                break;
            continue;
        }
        if (!pmatch(pfa, s))
            break;
    }
    w.put(s, strlen(s));
    pfa->initstate = savestate;
}

// sub (all false) and gsub: the first or every match in the target
// replaced; returns how many were.
template <bool all>
Cell *substitute(Node **a) {
    Cell *x = target(a[3]);
    bool safe_target = (a[0] == nullptr || pure(a[1])) && pure(a[2]);
    char *copy = safe_target ? nullptr : tostring(getsval(x));
    Regex re(a, !pure(a[2]));
    Cell *y = eval(a[2]);
    Dfa *pfa = re.get();
    const char *t = copy ? copy : textof(x);
    Repl r = makerepl(textof(y));
    const char *who = all ? "gsub" : "sub";
    int count = 0;
    size_t litlen = 0;
    if (const char *lit = plainliteral(pfa, &litlen)) {
        // Successive occurrences of the text, each search starting after
        // the previous occurrence.
        const char *end = t + strlen(t);
        Workbuf w(who);
        if (r.plain && r.len == litlen) {
            // A replacement as long as the text: the result is the target
            // copied whole, with each occurrence overwritten in place.
            size_t n = static_cast<size_t>(end - t);
            eachtext(t, end, lit, litlen, [&](const char *at) {
                if (count++ == 0)
                    w.put(t, n);
                copyshort(w.buf + (at - t), r.s, litlen);
                return all;
            });
        } else {
            const char *s = t;
            eachtext(t, end, lit, litlen, [&](const char *at) {
                w.put(s, static_cast<size_t>(at - s));
                putrepl(w, r, at, static_cast<int>(litlen));
                s = at + litlen;
                count++;
                return all;
            });
            if (count > 0)
                w.put(s, static_cast<size_t>(end - s));
        }
        if (count > 0)
            settarget(x, w);
    } else if (pmatch(pfa, t)) {
        Workbuf w(who);
        scanmatches(w, pfa, t, [&](const char *mbeg, int mlen) {
            putrepl(w, r, mbeg, mlen);
            count++;
            return all;
        });
        settarget(x, w);
    }
    free(copy);
    tempfree(x);
    tempfree(y);
    return all ? numtemp(count) : count > 0 ? True : False;
}

} // namespace

Cell *sub(Node **a, int) { return substitute<false>(a); }

Cell *gsub(Node **a, int) { return substitute<true>(a); }

Cell *gensub(Node **a, int) {
    Cell *x = execute(a[4]);
    getsval(x);
    // The result starts as an owned copy of the target, which also keeps
    // the target's text safe from whatever the other operands do.
    Cell *res = copycell(x);
    res->subkind = SUBTEMP;
    tempfree(x);
    Regex re(a, !pure(a[2]) || !pure(a[3]));
    Cell *y = execute(a[2]);
    Cell *z = execute(a[3]);
    Dfa *pfa = re.get();
    const char *how = getsval(z);
    int which;   // the match to replace, counting from 0; -1 for all
    if (how[0] == 'g' || how[0] == 'G') {
        which = -1;
    } else {
        double d = std::trunc(getfval(z));
        which = !(d >= 2) ? 0 : d > INT_MAX ? INT_MAX - 1 : static_cast<int>(d) - 1;
    }
    tempfree(z);

    const char *t = (res->flags & STR) ? res->strval : "";
    const char *rs = getsval(y);
    if (pmatch(pfa, t)) {
        for (const char *p = rs; *p != '\0'; p++)
            if (*p == '\\' && isdigit(static_cast<uschar>(p[1])))
                FATAL("gensub doesn't support backreferences (subst \"%s\")", rs);
        Repl r = makerepl(rs);
        Workbuf w("gensub");
        int i = 0;
        scanmatches(w, pfa, t, [&](const char *mbeg, int mlen) {
            if (which == -1 || which == i)
                putrepl(w, r, mbeg, mlen);
            else
                w.put(mbeg, static_cast<size_t>(mlen));
            i++;
            return which == -1 || i <= which;
        });
        setsval(res, w.text());
    }
    tempfree(y);
    return res;
}

// ---- toupper, tolower ----

namespace {

using Casetab = std::array<uschar, 256>;

// The table of map over the bytes 1 to n - 1; the others map to 0.
template <typename F> Casetab casetab(int n, F map) {
    Casetab t{};
    for (int c = 1; c < n; c++)
        t[c] = static_cast<uschar>(map(c));
    return t;
}

// Byte mappings of the single-byte locale, made once: the locale is fixed
// at start-up.
const Casetab &bytetab(int how) {
    static const Casetab up = casetab(256, [](int c) { return toupper(c); });
    static const Casetab low = casetab(256, [](int c) { return tolower(c); });
    return how == FTOUPPER ? up : low;
}

// Do the tables map exactly the ASCII letters among the bytes below n, as
// the C locale does? Then a branch-free loop the compiler can vectorise
// serves.
bool plainascii(const Casetab &up, const Casetab &low, int n) {
    for (int c = 0; c < n; c++) {
        bool lower = c >= 'a' && c <= 'z', upper = c >= 'A' && c <= 'Z';
        if (up[c] != (lower ? c - 32 : c) || low[c] != (upper ? c + 32 : c))
            return false;
    }
    return true;
}

// Sixteen bytes at a time with the compiler's vector extension (dst and src
// must not overlap), then, for a string shorter than sixteen, eight at a
// time: within each byte the sums below set the high bit when the low
// seven bits lie at or above the first letter, and when they lie above the
// last; a byte is a letter to flip when it is ASCII and exactly one of the
// two holds. Flipping is toggling the 0x20 bit.
void asciicase(char *dst, const char *src, size_t len, int how) {
    typedef uschar v16 __attribute__((vector_size(16)));
    constexpr uint64_t ones = 0x0101010101010101u, high = 0x8080808080808080u;
    const uschar first = how == FTOUPPER ? 'a' : 'A';
    const uschar last = first + 25;
    const uint64_t ge_first = (0x80 - first) * ones, gt_last = (0x7f - last) * ones;
    size_t i = 0;
    auto block = [&](size_t at) {
        v16 x;
        memcpy(&x, src + at, 16);
        v16 letter = reinterpret_cast<v16>(x - first < 26);
        x ^= letter & 0x20;
        memcpy(dst + at, &x, 16);
    };
    for (; i + 16 <= len; i += 16)
        block(i);
    // The rest of a long string as one block that overlaps the last one:
    // each output byte depends on its input byte alone.
    if (i < len && len >= 16) {
        block(len - 16);
        return;
    }
    for (; i + 8 <= len; i += 8) {
        uint64_t x;
        memcpy(&x, src + i, 8);
        uint64_t low7 = x & ~high;
        uint64_t letter = ~x & ((low7 + ge_first) ^ (low7 + gt_last)) & high;
        x ^= letter >> 2;
        memcpy(dst + i, &x, 8);
    }
    for (; i < len; i++) {
        uschar c = static_cast<uschar>(src[i]);
        dst[i] = static_cast<char>(static_cast<uschar>(c - first) < 26 ? c ^ 0x20 : c);
    }
}

// The end of the run of ASCII bytes that begins at p.
const char *asciirun(const char *p, const char *end) {
#ifdef __SSE2__
    for (; end - p >= 16; p += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        if (unsigned m = static_cast<unsigned>(_mm_movemask_epi8(v)))
            return p + __builtin_ctz(m);
    }
#endif
    while (p < end && static_cast<uschar>(*p) < 128)
        p++;
    return p;
}

size_t mbmax() {
    static const size_t n = MB_CUR_MAX;
    return n;
}

// In a multibyte locale, the mapping of the ASCII bytes when the locale
// maps them to ASCII (0 where it does not, as some locales map i to a
// letter outside ASCII): those bytes skip the wide conversion.
const Casetab &asciitab(int how) {
    auto ascii = [](wint_t m) { return m < 128 ? m : 0; };
    static const Casetab up =
        casetab(128, [&](int c) { return ascii(towupper(static_cast<wint_t>(c))); });
    static const Casetab low =
        casetab(128, [&](int c) { return ascii(towlower(static_cast<wint_t>(c))); });
    return how == FTOUPPER ? up : low;
}

} // namespace

char *mapcase(const char *s, int how) {
    size_t len = strlen(s);
    size_t maxlen = mbmax();
    if (maxlen == 1) {
        char *buf = xmalloc(len + 1, "mapcase");
        static const bool plain = plainascii(bytetab(FTOUPPER), bytetab(FTOLOWER), 256);
        if (plain) {
            asciicase(buf, s, len, how);
        } else {
            const Casetab &tab = bytetab(how);
            for (size_t i = 0; i < len; i++)
                buf[i] = static_cast<char>(tab[static_cast<uschar>(s[i])]);
        }
        buf[len] = '\0';
        return buf;
    }

    if (len > (SIZE_MAX - 1) / maxlen)
        FATAL("out of memory in mapcase");
    char *buf = xmalloc(len * maxlen + 1, "mapcase");
    const Casetab &fast = asciitab(how);
    static const bool plain = plainascii(asciitab(FTOUPPER), asciitab(FTOLOWER), 128);
    mbstate_t ins{}, outs{};
    const char *p = s, *end = s + len;
    char *q = buf;
    while (p < end) {
        uschar c = static_cast<uschar>(*p);
        // A run of such bytes leaves both states as they are: they are
        // tested once for the run.
        if (c < 128 && fast[c] != 0 && mbsinit(&ins) && mbsinit(&outs)) {
            if (plain) {
                const char *r = asciirun(p, end);
                asciicase(q, p, static_cast<size_t>(r - p), how);
                q += r - p;
                p = r;
            }
            for (; p < end && (c = static_cast<uschar>(*p)) < 128 && fast[c] != 0; p++)
                *q++ = static_cast<char>(fast[c]);
            continue;
        }
        // Bytes that are no character of the locale (a Latin-1 name in
        // UTF-8 text), and a character whose mapping cannot be written
        // back, are copied as they stand: one bad byte of input must not
        // end the run. The conversion starts afresh after them.
        wchar_t wc;
        size_t n = mbrtowc(&wc, p, static_cast<size_t>(end - p), &ins);
        if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) {
            *q++ = *p++;
            ins = mbstate_t{};
            continue;
        }
        if (n == 0)
            break;
        wc = static_cast<wchar_t>(how == FTOUPPER ? towupper(static_cast<wint_t>(wc))
                                                   : towlower(static_cast<wint_t>(wc)));
        size_t m = wcrtomb(q, wc, &outs);
        if (m == static_cast<size_t>(-1)) {
            memcpy(q, p, n);
            m = n;
            outs = mbstate_t{};
        }
        q += m;
        p += n;
    }
    *q = '\0';
    return buf;
}
