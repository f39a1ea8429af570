// Cells and their values: assignment with its record and field side
// effects, number/string conversion with its cache, the test of when a text
// is a number, and the small string helpers.
#include "awk.h"
#include "block.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>

char EMPTY[] = "";

// The number/string rules. A cell holds a number (NUM), a string (STR) or
// both. Both without CONVC/CONVO means a text that is also a number, such as
// an input field "12": its text is kept as received. Both with CONVC or
// CONVO means the string was produced from the number with the format in
// cvtfmt; it is reused while that format is in force, and produced again
// after CONVFMT or OFMT changes (see curfmt below). Fields and $0 are
// brought up to date with the record before they are read.

namespace {

inline void update(Cell *vp) {
    if (vp->flags & FLD) {
        if (!donefld) fldbld();
    } else if (vp->flags & REC) {
        if (!donerec) recbld();
    }
}


// The field number that a field cell's name spells.
int fldnum(const char *s) {
    long long n = 0;
    for (; *s >= '0' && *s <= '9'; s++)
        if (n < INT_MAX) n = n * 10 + (*s - '0');
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

// Side effects of an assignment that concern the record and its fields.
// nfvalue is the new number for setfval, null for setsval.
void assigneffects(Cell *vp, const Awkfloat *nfvalue) {
    if ((vp->flags & (NUM | STR)) == 0) funnyvar(vp, "assign to");
    if (vp == fsloc || vp == rsloc) sepchanges++;   // record reading notices by this
    if (vp->flags & FLD) {
        donerec = false;
        int n = fldnum(vp->name ? vp->name : "");
        if (n > *NF) newfld(n);
        if (dbg) {
            if (nfvalue)
                printf("setting field %d to %g\n", n, *nfvalue);
        }
    } else if (nfvalue && vp == nfloc) {
        donerec = false;
        setlastfld(toint(*nfvalue));
        if (dbg) printf("setting NF to %g\n", *nfvalue);
    } else if (vp->flags & REC) {
        donefld = false;
        donerec = true;
        savefs();
    } else if (vp == ofsloc) {
        if (!donerec) recbld();
    }
}

// The format that cached conversions are checked against. cvtfmt must
// never point at a released string (a new format could be allocated at the
// same address and pass for the old one), so it points at a private copy
// of the format text that is kept for the whole run, one per distinct text.
// Equal texts give equal strings, so sharing a copy between assignments of
// the same text changes no result. curfmt[] caches the copy for the
// current CONVFMT and OFMT; setfval and setsval forget it when they assign
// either variable.
// What "%.30g" gives for f when f is an integer of at most 19 digits,
// written backwards to end (not terminated); null for any other number.
const char *wholetext(char *end, Awkfloat f) {
    if (!(f > -9.2e18 && f < 9.2e18)) return nullptr;
    long long i = static_cast<long long>(f);
    if (static_cast<double>(i) != f) return nullptr;
    bool neg = std::signbit(f);
    char *p = digits(end, neg ? 0ULL - static_cast<unsigned long long>(i)
                              : static_cast<unsigned long long>(i));
    if (neg) *--p = '-';
    return p;
}

} // namespace
const char *curfmt[2];

// A string that does not fit where the cell's string lives goes where the
// least work is: a donor's buffer, taken whole, else the cell's area or a
// new buffer. s may point into the cell's string, released afterwards.
unsigned storerest(Cell *vp, const char *s, size_t len, Cell *donor) {
    char *old = ownsstr(vp) ? vp->sbuf : nullptr;
    if (donor != nullptr) {
        putstr(vp, donor->sbuf, len, donor->cap);
        putstrflags(donor, EMPTY, 0, donor->flags | DONTFREE);
        free(old);
        return 0;
    }
    // A cell assigned again and again (a getline variable, a growing text)
    // gets room to spare, so that longer values do not each need a new
    // buffer; a first string is stored in exactly its size (an area is no
    // room to grow from).
    size_t cap, have = old != nullptr ? vp->cap : 0;
    char *area = ownarea(vp, &cap), *p = area;
    if (area == nullptr || len >= cap) {
        cap = std::max(len + 1, have + have / 2);
        p = static_cast<char *>(malloc(cap));
        if (p == nullptr) FATAL("out of space in tostring on %s", s);
    }
    memmove(p, s, len);
    p[len] = '\0';
    putstr(vp, p, len, cap);
    free(old);
    return p == area ? DONTFREE : 0u;
}

const char *numkey(Cell *c, char (&buf)[24]) {
    if (!fastpaths() || (c->flags & (NUM | STR | FLD | REC)) != NUM) return nullptr;
    buf[23] = '\0';
    return wholetext(buf + 23, c->numval);
}
namespace {

const char *internfmt(const char *text) {
    static char **kept = nullptr;
    static size_t nkept = 0, maxkept = 0;
    for (size_t i = 0; i < nkept; i++)
        if (strcmp(kept[i], text) == 0) return kept[i];
    if (nkept == maxkept) {
        size_t n = maxkept ? 2 * maxkept : 8;
        void *p = realloc(kept, n * sizeof *kept);
        if (p == nullptr) FATAL("out of space for format %.20s", text);
        kept = static_cast<char **>(p);
        maxkept = n;
    }
    return kept[nkept++] = tostring(text);
}

inline const char *fmtof(char *const *handle, int which) {
    if (handle == nullptr) return internfmt("%.6g"); // before the variables exist
    if (curfmt[which] == nullptr)
        curfmt[which] = internfmt(*handle ? *handle : "%.6g");
    return curfmt[which];
}

inline void forgetfmt(Cell *vp) {
    if (CONVFMT && &vp->strval == CONVFMT) curfmt[0] = nullptr;
    if (OFMT && &vp->strval == OFMT) curfmt[1] = nullptr;
}

void tracegetsval(const Cell *vp) {
    printf("getsval %p: %s = \"%s (%p)\", t=%o\n", static_cast<const void *>(vp), nn(vp->name),
           nn(vp->strval), static_cast<void *>(vp->strval), vp->flags);
}

char *getstrval(Cell *vp, char *const *handle) {
    if ((vp->flags & (NUM | STR)) == 0) funnyvar(vp, "read value of");
    update(vp);
    // Strings, fields and texts received as numbers keep the text they have.
    unsigned fl = vp->flags;
    if ((fl & STR) && ((fl & (NUM | FLD)) != NUM || !(fl & (CONVC | CONVO)))) {
        if (dbg) tracegetsval(vp);
        return vp->strval;
    }
    const bool output = handle == OFMT;
    const char *fmt = fmtof(handle, output);
    bool convert = (fl & STR) == 0;
    if (!convert && (!(fl & DONTFREE) || vp->cap != 0)) {   // (its own, or its area)
        if (output)
            convert = (fl & CONVC) || ((fl & CONVO) && vp->cvtfmt != fmt);
        else
            convert = (fl & CONVO) || ((fl & CONVC) && vp->cvtfmt != fmt);
    }
    if (convert) {
        char buf[256];
        int n = numtostr(buf, vp->numval, fmt);
        unsigned dontfree = storestring(vp, buf, static_cast<size_t>(n), nullptr);
        vp->flags &= ~(STR | DONTFREE | CONVC | CONVO);
        vp->flags |= STR | dontfree | (output ? CONVO : CONVC);
        vp->cvtfmt = const_cast<char *>(fmt);
    }
    if (dbg) tracegetsval(vp);
    return vp->strval;
}

// The powers of ten that a double holds exactly.
constexpr double pow10tab[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Plain decimal text ([sign] digits [. digits]) with at most 2^53 as its
// digit string and at most 22 fraction digits: the value is one correctly
// rounded IEEE operation on two exact operands, so it equals strtod's.
// Returns the end of the number, or null when the platform routine is needed.
const char *fastdecimal(const char *s, double *out) {
    const char *p = s;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = *p++ == '-';
    unsigned long long m = 0;
    int ndig = 0, nfrac = 0;
    constexpr unsigned long long LIMIT = 1ULL << 53;
    while (*p >= '0' && *p <= '9') {
        m = m * 10 + static_cast<unsigned>(*p++ - '0');
        if (m > LIMIT) return nullptr;
        ndig++;
    }
    if (*p == '.') {
        p++;
        while (*p >= '0' && *p <= '9') {
            m = m * 10 + static_cast<unsigned>(*p++ - '0');
            if (m > LIMIT || ++nfrac > 22) return nullptr;
            ndig++;
        }
    }
    if (ndig == 0) return nullptr;
    // strtod would go on with an exponent or a hexadecimal form.
    if (*p == 'e' || *p == 'E' || *p == 'x' || *p == 'X') return nullptr;
    double d = static_cast<double>(m);
    if (nfrac) d /= pow10tab[nfrac];
    *out = neg ? -d : d;
    return p;
}

// "%.Pg" for 1 <= P <= 8 and a finite, non-zero, non-integral value,
// without the platform formatter when the answer is certain. The value is
// scaled by an exact power of ten into [10^(P-1), 10^P) with one correctly
// rounded operation, whose error is below 2^-25 there; only when the scaled
// value lies that close to a rounding boundary (a half) is the decision left
// to snprintf, which rounds the exact binary value. Returns the length, or
// -1 for the fallback.
int fastg(char *buf, double f, int prec) {
    double a = std::fabs(f);
    if (!(a >= 1e-15 && a < 1e15)) return -1;
    int e = static_cast<int>(std::floor(std::log10(a)));
    const double lo = pow10tab[prec - 1], hi = pow10tab[prec];
    double r = 0;
    for (int tries = 0; tries < 3; tries++) {
        int k = prec - 1 - e;
        if (k > 22 || k < -22) return -1;
        r = k >= 0 ? a * pow10tab[k] : a / pow10tab[-k];
        if (r < lo)
            e--;
        else if (r >= hi)
            e++;
        else
            break;
    }
    if (!(r >= lo && r < hi)) return -1;
    double fl = std::floor(r);
    double frac = r - fl;
    if (std::fabs(frac - 0.5) < 1e-6) return -1;
    unsigned long digits = static_cast<unsigned long>(fl) + (frac > 0.5 ? 1 : 0);
    if (digits >= static_cast<unsigned long>(hi)) {
        digits /= 10;
        e++;
    }
    char d[12];
    for (int i = prec - 1; i >= 0; i--) {
        d[i] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    int nd = prec;
    char *p = buf;
    if (f < 0) *p++ = '-';
    if (e < -4 || e >= prec) {
        while (nd > 1 && d[nd - 1] == '0') nd--;
        *p++ = d[0];
        if (nd > 1) {
            *p++ = '.';
            memcpy(p, d + 1, static_cast<size_t>(nd - 1));
            p += nd - 1;
        }
        *p++ = 'e';
        *p++ = e < 0 ? '-' : '+';
        int ae = e < 0 ? -e : e;
        *p++ = static_cast<char>('0' + ae / 10);
        *p++ = static_cast<char>('0' + ae % 10);
    } else {
        // Fixed notation: P-1-e decimals, trailing zeros removed.
        int intdigits = e + 1; // may be 0 or negative
        int last = nd;
        while (last > (intdigits > 0 ? intdigits : 0) && d[last - 1] == '0') last--;
        if (intdigits > 0) {
            memcpy(p, d, static_cast<size_t>(intdigits));
            p += intdigits;
            if (last > intdigits) {
                *p++ = '.';
                memcpy(p, d + intdigits, static_cast<size_t>(last - intdigits));
                p += last - intdigits;
            }
        } else {
            *p++ = '0';
            *p++ = '.';
            for (int i = intdigits; i < 0; i++) *p++ = '0';
            memcpy(p, d, static_cast<size_t>(last));
            p += last;
        }
    }
    *p = '\0';
    return static_cast<int>(p - buf);
}

// The precision P of a format that is exactly "%.Pg" with 1 <= P <= 8, else 0.
inline int plaing(const char *fmt) {
    if (fmt[0] == '%' && fmt[1] == '.' && fmt[2] >= '1' && fmt[2] <= '8' && fmt[3] == 'g' &&
        fmt[4] == '\0')
        return fmt[2] - '0';
    return 0;
}

// isspace without its call for the bytes that are white space in no
// locale: NUL and the visible ASCII characters.
inline bool space(char c) {
    return !(c > ' ' && c < 0x7f) && c != '\0' && isspace(static_cast<uschar>(c));
}
inline bool isdigitc(char c) { return c >= '0' && c <= '9'; }

bool nanorinf(const char *p) {
    unsigned c = static_cast<uschar>(*p) | 0x20;
    if (c != 'n' && c != 'i') return false;
    return (strncasecmp(p, "nan", 3) == 0 || strncasecmp(p, "inf", 3) == 0) &&
           (p[3] == '\0' || isspace(static_cast<uschar>(p[3])));
}

} // namespace

Awkfloat setfval(Cell *vp, Awkfloat f) {
    // Most assignments go to cells without side effects: skip the checks.
    if (!(vp->flags & (NUM | STR)) || (vp->flags & (FLD | REC)) || vp == nfloc ||
        vp == ofsloc || vp == fsloc || vp == rsloc) {
        assigneffects(vp, &f);
    }
    forgetfmt(vp);
    if (ownsstr(vp)) {
        dropstr(vp);
    } else if (CONVFMT && (&vp->strval == CONVFMT || &vp->strval == OFMT)) {
        putstr(vp, nullptr, NOLEN);   // a number is no format: conversions fall back
    }
    vp->flags &= ~(NUM | STR | CONVC | CONVO);
    vp->flags |= NUM;
    vp->cvtfmt = nullptr;
    if (f == 0) f = 0; // no negative zero in a cell
    vp->numval = f;
    if (dbg)
        printf("setfval %p: %s = %g, t=%o\n", static_cast<void *>(vp), nn(vp->name), f,
               vp->flags);
    return f;
}

namespace {

// setsval of the n bytes at s (null: the empty string); donor as for
// storestring.
char *setstring(Cell *vp, const char *s, size_t n, Cell *donor) {
    if (dbg)
        printf("starting setsval %p: %s = \"%s\", t=%o, r,f=%d,%d\n", static_cast<void *>(vp),
               nn(vp->name), nn(s), vp->flags, donerec, donefld);
    // As in setfval: only these cells have side effects to check.
    if (!(vp->flags & (NUM | STR)) || (vp->flags & (FLD | REC)) || vp == ofsloc ||
        vp == fsloc || vp == rsloc)
        assigneffects(vp, nullptr);
    forgetfmt(vp);
    if (dbg && (vp->flags & FLD))
        printf("setting field %d to %s (%p)\n", fldnum(vp->name ? vp->name : ""), nn(s),
               static_cast<const void *>(s));
    unsigned dontfree = storestring(vp, s != nullptr ? s : EMPTY, n, donor);
    char *t = vp->strval;
    vp->flags &= ~(NUM | STR | DONTFREE | CONVC | CONVO);
    vp->flags |= STR | dontfree;
    vp->cvtfmt = nullptr;
    if (dbg)
        printf("setsval %p: %s = \"%s (%p) \", t=%o r,f=%d,%d\n", static_cast<void *>(vp),
               nn(vp->name), t, static_cast<void *>(t), vp->flags, donerec, donefld);
    if (vp == nfloc) {
        donerec = false;
        Awkfloat f = getfval(vp);
        setlastfld(toint(f));
        if (dbg) printf("setting NF to %g\n", f);
    }
    return vp->strval;
}

} // namespace

char *setsval(Cell *vp, const char *s, size_t n) {
    return setstring(vp, s, s == nullptr ? 0 : n != NOLEN ? n : strlen(s), nullptr);
}

bool copyrest(Cell *x, Cell *y) {
    if (copyvalue<false, true>(x, y)) return true;
    unsigned f = y->flags & (NUM | STR);
    if (f == NUM) {
        setfval(x, getfval(y));
        return true;
    }
    if (f == 0) return false;
    double v = f == (NUM | STR) ? getfval(y) : 0;
    const char *s = getsval(y);
    // A temporary's own buffer may become x's (the caller releases y next).
    bool give = ownsstr(y) && y->subkind == SUBTEMP && fastpaths();
    setstring(x, s, strlength(y), give ? y : nullptr);
    if (f == (NUM | STR)) {
        x->numval = v;
        x->flags |= NUM;
    }
    return true;
}

Awkfloat getfval(Cell *vp) {
    if ((vp->flags & (NUM | STR)) == 0) funnyvar(vp, "read value of");
    update(vp);
    if (!(vp->flags & NUM)) {
        double d = 0;
        bool no_trailing = false;
        const char *s = (vp->flags & STR) && vp->strval ? vp->strval : EMPTY;
        if (is_valid_number(s, true, &no_trailing, &d)) {
            vp->numval = d;
            if (no_trailing && !(vp->flags & CON)) vp->flags |= NUM;
        } else {
            vp->numval = 0;
        }
    }
    if (dbg)
        printf("getfval %p: %s = %g, t=%o\n", static_cast<void *>(vp), nn(vp->name),
               vp->numval, vp->flags);
    return vp->numval;
}

char *getsval(Cell *vp) { return getstrval(vp, CONVFMT); }
char *getpssval(Cell *vp) { return getstrval(vp, OFMT); }

void funnyvar(Cell *vp, const char *verb) {
    if (vp->flags & ARR) FATAL("can't %s %s; it's an array name.", verb, nn(vp->name));
    if (vp->flags & FCN) FATAL("can't %s %s; it's a function.", verb, nn(vp->name));
    WARNING("funny variable %p: n=%s s=\"%s\" f=%g t=%o", static_cast<void *>(vp),
            nn(vp->name), nn(vp->strval), vp->numval, vp->flags);
}

bool checkfmt(const char *fmt) {
    int conversions = 0;
    for (const char *p = fmt; *p; p++) {
        if (*p != '%') continue;
        if (*++p == '%') continue;
        while (*p && strchr("-+ #0'", *p)) p++;
        while (isdigit(static_cast<uschar>(*p))) p++;
        if (*p == '.') {
            p++;
            while (isdigit(static_cast<uschar>(*p))) p++;
        }
        if (*p == '\0' || !strchr("efgEGaA", *p)) return false;
        conversions++;
    }
    return conversions == 1;
}

int numtostr(char *buf, Awkfloat f, const char *fmt) {
    constexpr int BUFSZ = 256;
    if (std::isinf(f)) return static_cast<int>(stpcpy(buf, f > 0 ? "+inf" : "-inf") - buf);
    if (std::isnan(f))
        return static_cast<int>(stpcpy(buf, std::signbit(f) ? "-nan" : "+nan") - buf);
    {
        char tmp[24];
        char *end = tmp + sizeof tmp;
        if (const char *p = wholetext(end, f)) {
            int n = static_cast<int>(end - p);
            memcpy(buf, p, static_cast<size_t>(n));
            buf[n] = '\0';
            return n;
        }
    }
    int n;
    if (std::floor(f) == f)
        n = snprintf(buf, BUFSZ, "%.30g", f);
    else if (int prec = plaing(fmt); prec && (n = fastg(buf, f, prec)) >= 0)
        return n;
    else if (checkfmt(fmt))
        n = snprintf(buf, BUFSZ, fmt, f);
    else
        n = fmtnum(buf, BUFSZ, fmt, f);   // "%d" and the like, as printf has them
    if (n < 0) n = snprintf(buf, BUFSZ, "%.6g", f);
    return n >= BUFSZ ? BUFSZ - 1 : n;
}

bool is_valid_number(const char *s, bool trailing_stuff_ok, bool *no_trailing,
                     double *result) {
    if (no_trailing) *no_trailing = false;
    while (space(*s)) s++;
    const char *start = s;
    bool special = false;
    if (*s == '+' || *s == '-') {
        if (nanorinf(s + 1))
            special = true;
        else if (!isdigitc(s[1]) && s[1] != '.')
            return false;
    } else if (!isdigitc(*s) && *s != '.') {
        return false;
    }
    double r;
    const char *ep = special ? nullptr : fastdecimal(start, &r);
    if (ep == nullptr) {
        char *end;
        errno = 0;
        r = strtod(start, &end);
        if (end == start || errno == ERANGE) return false;
        ep = end;
        if (std::isnan(r) && *start == '-' && !std::signbit(r)) r = -r;
    }
    if (result) *result = r;
    while (space(*ep)) ep++;
    bool at_end = *ep == '\0';
    if (no_trailing) *no_trailing = at_end;
    return at_end || trailing_stuff_ok;
}

char *tostring(const char *s) {
    size_t n = strlen(s) + 1;
    char *p = static_cast<char *>(malloc(n));
    if (p == nullptr) FATAL("out of space in tostring on %s", s);
    memcpy(p, s, n);
    return p;
}

char *tostringN(const char *s, size_t n) {
    char *p = static_cast<char *>(malloc(n ? n : 1));
    if (p == nullptr) FATAL("out of space in tostring on %s", s);
    size_t len = strnlen(s, n ? n - 1 : 0);
    memcpy(p, s, len);
    p[len] = '\0';
    return p;
}

// The parser joins a run of adjacent literals "a" "b" "c" pair by pair,
// handing back what the last call returned while the run goes on. Entering
// each partial join in symtab would keep every prefix of the run: n
// literals would cost n^2 memory and time. Instead a run is one constant
// of its own, outside symtab, whose text grows in place geometrically;
// when b continues the run that made a, it is only appended.
Cell *catstr(Cell *a, Cell *b) {
    static Cell *run = nullptr;   // the constant of the run being joined
    static size_t runlen = 0, runcap = 0;
    const char *sb = getsval(b);
    size_t lb = strlen(sb);
    if (a != run) {
        const char *sa = getsval(a);
        size_t la = strlen(sa);
        Cell *c = static_cast<Cell *>(calloc(1, sizeof(Cell)));
        runcap = 2 * (la + lb) + 1;
        char *t = static_cast<char *>(malloc(runcap));
        if (c == nullptr || t == nullptr)
            FATAL("out of space concatenating %s and %s", sa, sb);
        memcpy(t, sa, la + 1);
        c->kind = CELLVAL;
        c->subkind = SUBNEW;
        putstrflags(c, t, la, CON | STR | DONTFREE);
        run = c;
        runlen = la;
    }
    if (runlen + lb + 1 > runcap) {
        size_t ncap = std::max(2 * runcap, runlen + lb + 1);
        char *t = static_cast<char *>(realloc(run->strval, ncap));
        if (t == nullptr)
            FATAL("out of space concatenating %s and %s", run->strval, sb);
        putstr(run, t, runlen);
        runcap = ncap;
    }
    memcpy(run->strval + runlen, sb, lb + 1);
    runlen += lb;
    setstrlen(run, runlen);
    return run;
}

int escletter(int c) {
    static const char from[] = "abfnrtv", to[] = "\a\b\f\n\r\t\v";
    const char *p = c != 0 ? strchr(from, c) : nullptr;
    return p != nullptr ? to[p - from] : c;
}

char *qstring(const char *is, int delim) {
    const uschar *s = reinterpret_cast<const uschar *>(is);
    char *buf = static_cast<char *>(malloc(strlen(is) + 3));
    if (buf == nullptr) FATAL("out of space in qstring(%s)", is);
    char *bp = buf;
    for (int c; (c = *s) != delim; s++) {
        if (c == '\0') break;
        if (c == '\n') {
            SYNTAX("newline in string %.20s...", is);
        } else if (c != '\\') {
            *bp++ = static_cast<char>(c);
        } else {
            c = *++s;
            if (c == '\0') {
                *bp++ = '\\';
                break;
            }
            if (c >= '0' && c <= '9') {
                int n = c - '0';
                if (s[1] >= '0' && s[1] <= '9') {
                    n = 8 * n + *++s - '0';
                    if (s[1] >= '0' && s[1] <= '9') n = 8 * n + *++s - '0';
                }
                *bp++ = static_cast<char>(n & 0xff);
            } else {
                *bp++ = static_cast<char>(escletter(c));
            }
        }
    }
    *bp = '\0';
    return buf;
}

char *tempstring(Cell *r, size_t n, const char *who) {
    if (n < TEMPAREA && r->slot) {
        char *area = reinterpret_cast<TempSlot *>(r)->area;
        putstrflags(r, area, n, STR | DONTFREE, TEMPAREA);
        return area;
    }
    char *p = xmalloc(n + 1, who);
    putstrflags(r, p, n, STR, n + 1);
    return p;
}

char *xmalloc(size_t n, const char *who) {
    char *p = static_cast<char *>(malloc(n));
    if (p == nullptr) FATAL("out of memory in %s", who);
    return p;
}

char *reservestr(Cell *c, size_t n, bool keep) {
    size_t len = keep ? strlength(c) : 0, have = c->cap, cap = have;
    char *p = c->sbuf;
    unsigned dontfree = c->flags & DONTFREE;   // (set exactly for the area, as room is known)
    if (have <= n) {
        char *old = ownsstr(c) ? c->sbuf : nullptr;
        char *area = ownarea(c, &cap);
        dontfree = area != nullptr && n < cap ? DONTFREE : 0u;
        if (dontfree) {
            if (len > 0 && c->strval != area) memmove(area, c->strval, len);
            p = area;
        } else {
            cap = std::max(n + 1, 2 * have + 16);
            char *from = keep ? old : nullptr;   // (realloc keeps its text)
            p = static_cast<char *>(realloc(from, cap));
            if (p == nullptr) FATAL("out of space in tostring on %.30s", keep ? c->strval : "");
            if (from == nullptr && len > 0) memcpy(p, c->strval, len);
            if (from != nullptr) old = nullptr;   // released by realloc
        }
        if (old != nullptr) free(old);
    }
    putstr(c, p, len, cap);
    p[len] = '\0';
    c->flags = (c->flags & ~(NUM | DONTFREE | CONVC | CONVO)) | STR | dontfree;
    c->cvtfmt = nullptr;
    return p;
}
