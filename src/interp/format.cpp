// printf and sprintf: expanding a format with its arguments into a
// growable buffer, one conversion item at a time.
#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "awk.h"

// How an item is converted. Each item ("%", flags, width, precision, the
// conversion letter) is rewritten before the platform's formatter sees it:
// length modifiers are dropped and integer conversions get "j", so that
// every integer is passed as a 64-bit value whatever the program wrote;
// "*" is replaced by the decimal text of its argument. Only the letters of
// the table below ever reach the formatter. Any other letter (%n, %p, %F,
// ...) is an odd item, whose text is written literally followed by its
// argument's string: a format taken from data can never make the
// formatter read or write memory of its own choosing.
//
// Integer conversions of values that no 64-bit integer holds are defined
// here, not left to the machine: NaN converts to INT64_MIN (the value the
// hardware conversion has always produced), values beyond either end of the
// range saturate to INT64_MAX or INT64_MIN, and for the unsigned letters a
// negative value wraps modulo 2^64 from its (saturated) signed conversion,
// while values from 2^64 up give UINT64_MAX.
//
// The output goes straight into the caller's buffer: each conversion is
// formatted at the output position, and when it did not fit, the buffer
// grows to the size the formatter reported and the item is formatted
// again. Simple %s, %d, %f and %e items, the common ones, are expanded
// here, to the bytes the platform's formatter would give.

int64_t toint64(double d) {
    if (std::isnan(d)) return INT64_MIN;
    if (d >= 9223372036854775808.0) return INT64_MAX;
    if (d < -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(d);
}

namespace {

enum ItemKind { KSIGNED, KUNSIGNED, KFLOAT, KCHAR, KSTRING, KODD };

ItemKind classify(int c) {
    switch (c) {
    case 'd': case 'i':
        return KSIGNED;
    case 'o': case 'u': case 'x': case 'X':
        return KUNSIGNED;
    case 'e': case 'f': case 'g': case 'E': case 'G': case 'a': case 'A':
        return KFLOAT;
    case 'c':
        return KCHAR;
    case 's':
        return KSTRING;
    default:
        return KODD;
    }
}

bool islength(int c) {
    return c == 'h' || c == 'j' || c == 'L' || c == 'l' || c == 'q' || c == 't' || c == 'z';
}

uint64_t touint64(double d) {
    if (d >= 18446744073709551616.0) return UINT64_MAX;
    if (d >= 0) return static_cast<uint64_t>(d);
    return static_cast<uint64_t>(toint64(d));
}

// Truncate to an int whose absolute value exists; NaN gives 0.
int clampint(double d) { return std::max(toint(d), -INT_MAX); }

// atoi without its undefined overflow: blanks, a sign, digits; the
// absolute value, clamped to INT_MAX.
int itemwidth(const char *s) {
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) s++;
    if (*s == '-' || *s == '+') s++;
    long long v = 0;
    for (; *s >= '0' && *s <= '9'; s++) {
        v = v * 10 + (*s - '0');
        if (v > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(v);
}

// The precision of an item, clamped to INT_MAX; 0 without one. Numeric
// conversions produce at least that many bytes (%g excepted), so the room
// is reserved before the formatter runs: a precision that cannot be met
// fails at once instead of after the formatter has counted its way
// through gigabytes of digits.
int precision(const char *item) {
    const char *dot = strchr(item, '.');
    return dot == nullptr ? 0 : itemwidth(dot + 1);
}

// The output buffer of one format call and the write position in it.
struct Out {
    char **pbuf;
    int *psize;
    long long off;

    char *p() const { return *pbuf + off; }
    // Make n more bytes available after the write position.
    void need(long long n, const char *what) {
        long long want = off + n;
        if (want > INT_MAX) FATAL("out of memory in %s", what);
        if (want > *psize) adjbuf(pbuf, psize, static_cast<int>(want), recsize, nullptr, what);
    }
    void put(const char *s, size_t n) {
        need(static_cast<long long>(n) + 1, "format");
        memcpy(p(), s, n);
        off += n;
    }
};

// The text of the item being handled. Items are short; a long one (a
// format with hundreds of flag bytes) moves to the heap.
struct ItemBuf {
    char small[128];
    char *buf = small;
    int size = sizeof small;
    int len = 0;
    ItemBuf() = default;
    ItemBuf(const ItemBuf &) = delete;
    ItemBuf &operator=(const ItemBuf &) = delete;
    ~ItemBuf() {
        if (buf != small) free(buf);
    }
    void add(char c) {
        if (len + 51 >= size) {
            if (buf == small) {
                // The first growth moves the item to the heap, where adjbuf grows it.
                buf = static_cast<char *>(malloc(size));
                if (buf == nullptr) FATAL("out of memory in %s", "format3");
                memcpy(buf, small, len);
            }
            adjbuf(&buf, &size, len + 52, recsize, nullptr, "format3");
        }
        buf[len++] = c;
        buf[len] = '\0';
    }
};

// Copy the item from s (past its "%") into item up to its conversion
// letter, dropping length modifiers. Returns the byte it stops at, s
// pointing to it: the letter, a "*" or "$", or the NUL ending the format.
int scanitem(const char *&s, ItemBuf &item) {
    for (const char *p = s;; p++) {   // p, not s: the item's stores may alias s
        unsigned char c = static_cast<unsigned char>(*p);
        if (islength(c)) continue;
        if ((c < 0x80 ? static_cast<unsigned>((c | 0x20) - 'a') < 26 : isalpha(c) != 0) || c == 0 ||
            c == '*' || c == '$') {
            s = p;
            return c;
        }
        item.add(static_cast<char>(c));
    }
}

// End the item with its conversion letter (0 for none), an integer one
// preceded by "j"; returns its kind.
ItemKind enditem(ItemBuf &item, int letter) {
    if (letter == 0) return KODD;
    ItemKind kind = classify(letter);
    if (kind == KSIGNED || kind == KUNSIGNED) item.add('j');
    item.add(static_cast<char>(letter));
    return kind;
}

// Format one item with the platform's formatter at the output position,
// growing the buffer until the whole result fits.
template <typename T> int emit(Out &o, const char *item, T v) {
    for (;;) {
        long long room = *o.psize - o.off;
        int n = snprintf(o.p(), static_cast<size_t>(room), item, v);
        if (n < 0) FATAL("out of memory in %s", "format");
        if (n < room) return n;
        o.need(static_cast<long long>(n) + 1, "format");
    }
}

// The parts of an item of the simple shape "%", optional "-", width
// digits, optional "." and precision digits, and the letter.
struct Simple {
    bool left = false;
    int width = 0;
    int prec = -1;
};

bool simpleitem(const char *item, int len, Simple &sp) {
    int i = 1;
    if (item[i] == '-') {
        sp.left = true;
        i++;
    }
    if (item[i] == '0') return false;
    long long w = 0;
    for (; item[i] >= '0' && item[i] <= '9'; i++)
        if ((w = w * 10 + (item[i] - '0')) > 100000) return false;
    sp.width = static_cast<int>(w);
    if (item[i] == '.') {
        // A precision beyond INT_MAX means no more than INT_MAX does: no
        // string is that long, and numeric items have failed to reserve it.
        long long pr = 0;
        for (i++; item[i] >= '0' && item[i] <= '9'; i++)
            pr = std::min<long long>(pr * 10 + (item[i] - '0'), INT_MAX);
        sp.prec = static_cast<int>(pr);
    }
    return i == len - 1;
}

// s, n bytes, padded with blanks to sp.width.
void putpadded(Out &o, const char *s, size_t n, const Simple &sp) {
    size_t pad = static_cast<size_t>(sp.width) > n ? sp.width - n : 0;
    o.need(static_cast<long long>(n + pad) + 1, "format7");
    char *p = o.p();
    memset(p, ' ', n + pad);
    memcpy(sp.left ? p : p + pad, s, n);
    o.off += static_cast<long long>(n + pad);
}

void putint(Out &o, int64_t v, const Simple &sp) {
    char tmp[24];
    char *e = tmp + sizeof tmp;
    char *q = digits(e, v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v), 1);
    if (v < 0) *--q = '-';
    putpadded(o, q, e - q, sp);
}

typedef unsigned __int128 u128;

// The text of "%f" for |v| = m * 2^e with prec digits after the point,
// written backwards to end at t, computed exactly as the platform's
// formatter does: |v| * 10^prec is the integer m * 10^prec shifted by e,
// rounded to nearest with ties to even on the exact remainder. Null for
// magnitudes whose scaled value outgrows 128 bits, and values so small
// that the shift does.
char *fixedtext(char *t, uint64_t m, int e, int prec, uint64_t p10) {
    u128 q = static_cast<u128>(m) * p10;         // below 2^110
    if (m == 0) {
        q = 0;
    } else if (e >= 0) {
        if (e > 17) return nullptr;              // keeps q below 2^127
        q <<= e;
    } else {
        int sh = -e;
        if (sh >= 120) return nullptr;
        u128 rest = q & ((static_cast<u128>(1) << sh) - 1);
        u128 half = static_cast<u128>(1) << (sh - 1);
        q >>= sh;
        if (rest > half || (rest == half && (q & 1) != 0)) q++;
    }
    u128 ip;
    uint64_t fp;
    if ((q >> 64) == 0) {   // the usual case, without 128-bit division
        ip = static_cast<uint64_t>(q) / p10;
        fp = static_cast<uint64_t>(q) % p10;
    } else {
        ip = q / p10;
        fp = static_cast<uint64_t>(q % p10);
    }
    t = digits(t, fp, prec);
    if (prec > 0) *--t = '.';
    for (; (ip >> 64) != 0; ip /= 10) *--t = static_cast<char>('0' + static_cast<int>(ip % 10));
    return digits(t, static_cast<uint64_t>(ip), 1);
}

// a * b, or false when the product does not fit in 127 bits.
bool mul127(u128 a, u128 b, u128 *out) {
    constexpr u128 lim = ~static_cast<u128>(0) >> 1;
    if (a != 0 && b > lim / a) return false;
    *out = a * b;
    return true;
}

// The text of "%e" (of "%E" when upper) for |v| = av = m * 2^e, as fixedtext
// writes "%f": with the decimal exponent x, the digits are |v| *
// 10^(prec - x) rounded to nearest with ties to even, computed as one
// exact division of integers; x starts from log10 and moves until the
// digits number prec + 1. Null for operands that outgrow 127 bits.
char *exptext(char *t, double av, uint64_t m, int e, int prec, uint64_t p10, bool upper) {
    u128 q = 0;   // the digits, in [p10, 10 * p10)
    int x = 0;
    if (m != 0) {
        x = static_cast<int>(std::floor(std::log10(av)));
        for (int tries = 0;; tries++) {
            if (tries == 3) return nullptr;
            int k = prec - x;
            // q = round(num / den), num = m * 10^max(k,0) * 2^max(e,0),
            // den = 10^max(-k,0) * 2^max(-e,0).
            u128 num = m, den = 1;
            for (int i = 0; i < k; i++)
                if (!mul127(num, 10, &num)) return nullptr;
            for (int i = 0; i < -k; i++)
                if (!mul127(den, 10, &den)) return nullptr;
            if (e > 0 && !mul127(num, static_cast<u128>(1) << (e > 126 ? 126 : e), &num))
                return nullptr;
            if (e > 126) return nullptr;
            if (e < 0) {
                if (-e > 126 || !mul127(den, static_cast<u128>(1) << -e, &den)) return nullptr;
            }
            // The exponent is the unrounded value's; a rounding that carries
            // into a new digit then moves it up by one.
            q = num / den;
            u128 r = num % den;
            if (q >= 10 * p10) {
                x++;
            } else if (q < p10) {
                x--;
            } else {
                if (r > den - r || (r == den - r && (q & 1) != 0)) q++;
                if (q == 10 * p10) {
                    q = p10;
                    x++;
                }
                break;
            }
        }
    }
    t = digits(t, static_cast<uint64_t>(x < 0 ? -x : x), 2);
    *--t = x < 0 ? '-' : '+';
    *--t = upper ? 'E' : 'e';
    uint64_t d = static_cast<uint64_t>(q);   // below 10^18
    t = digits(t, d % p10, prec);
    if (prec > 0) *--t = '.';
    *--t = static_cast<char>('0' + d / p10);
    return t;
}

// "%f", "%e" or "%E" (letter) of v with sp.prec digits (6 without a
// precision) after the point, exactly as the platform's formatter gives
// it. Returns false, having written nothing, for what it does not cover
// (NaN, infinities, precisions beyond 17, and what the texts decline).
bool putfloat(Out &o, double v, const Simple &sp, int letter) {
    int prec = sp.prec < 0 ? 6 : sp.prec;
    if (!std::isfinite(v) || prec > 17) return false;
    int e;
    double av = std::fabs(v);
    double f = std::frexp(av, &e);             // |v| = f * 2^e, f in [0.5, 1) or 0
    uint64_t m = static_cast<uint64_t>(std::ldexp(f, 53));
    e -= 53;                                     // |v| = m * 2^e exactly
    uint64_t p10 = 1;
    for (int i = 0; i < prec; i++) p10 *= 10;
    char tmp[64];
    char *end = tmp + sizeof tmp;
    char *t = letter == 'f' ? fixedtext(end, m, e, prec, p10)
                            : exptext(end, av, m, e, prec, p10, letter == 'E');
    if (t == nullptr) return false;
    if (std::signbit(v)) *--t = '-';
    putpadded(o, t, static_cast<size_t>(end - t), sp);
    return true;
}

// Evaluate the next argument; a conversion without one is fatal.
Cell *nextarg(Node *&a, const char *fmt) {
    if (a == nullptr) FATAL("not enough args in printf(%s)", fmt);
    Cell *x = eval(a);
    a = a->nlink;
    return x;
}

// The output buffer of printf and sprintf: 3 * recsize bytes, kept between
// calls (a nested call made while arguments are evaluated allocates its
// own).
SpareBuf outspare;

struct OutBuf : SpareUse {
    explicit OutBuf(const char *who) : SpareUse(outspare, 3 * recsize, who) {}
};

// Format the list x (the format, then its arguments) into ob; returns the
// bytes produced.
[[gnu::always_inline]] inline int formatlist(OutBuf &ob, Node *x) {
    Cell *y = eval(x);
    const char *s = getsval(y);
    // The format string stays valid while the arguments are evaluated: a
    // constant or a temporary cannot change, anything else (a variable, a
    // field, $0) might be assigned by an argument, so it is copied.
    std::string copy;
    if (!istemp(y) && (y->flags & (CON | NUM)) != CON) {
        copy = s;
        s = copy.c_str();
    }
    int len = format(&ob.buf, &ob.size, s, x->nlink);
    tempfree(y);
    return len;
}

} // namespace

int format(char **pbuf, int *pbufsize, const char *s, Node *a) {
    const char *fmt = s;
    Out o{pbuf, pbufsize, 0};
    ItemBuf item;
    while (*s) {
        o.need(51, "format1");
        if (*s != '%') {
            // A run of ordinary bytes, copied at once.
            size_t n = static_cast<size_t>(strchrnul(s, '%') - s);
            o.put(s, n);
            s += n;
            continue;
        }
        if (s[1] == '%') {
            o.put("%", 1);
            s += 2;
            continue;
        }

        // Read the item up to its conversion letter.
        int width = itemwidth(s + 1);
        o.need(static_cast<long long>(width) + 1, "format2");
        item.len = 0;
        item.add(*s++);
        int letter;
        while ((letter = scanitem(s, item)) == '*') {
            s++;
            Cell *x = nextarg(a, fmt);
            int v = clampint(getfval(x));
            tempfree(x);
            bool isprecision = item.len > 0 && item.buf[item.len - 1] == '.';
            if (v < 0 && isprecision) {
                // A negative precision is as if none were given; pasted
                // as text it would make an invalid conversion.
                item.buf[--item.len] = '\0';
                continue;
            }
            char num[16];
            snprintf(num, sizeof num, "%d", v);   // a negative width reads as the '-' flag
            for (const char *t = num; *t != '\0'; t++) item.add(*t);
            // A precision reserves nothing here: it only shortens a
            // string, and numeric conversions reserve it below.
            if (!isprecision) {
                width = v < 0 ? -v : v;
                o.need(static_cast<long long>(width) + 1, "format");
            }
        }
        if (letter == '$') FATAL("'$' not permitted in awk formats");
        ItemKind kind = enditem(item, letter);
        if (letter != 0) s++;
        if (kind == KODD) WARNING("weird printf conversion %s", item.buf);

        Cell *x = nextarg(a, fmt);
        long long least = width;
        if (letter != 0 && strchr("diouxXeEfaA", letter) != nullptr && precision(item.buf) > least)
            least = precision(item.buf);
        o.need(least >= 51 ? least + 1 : 51, "format5");
        Simple sp;
        int n = 0;
        switch (kind) {
        case KSIGNED: {
            int64_t v = toint64(getfval(x));
            if (simpleitem(item.buf, item.len - 1, sp) && sp.prec < 0)
                putint(o, v, sp);
            else
                n = emit(o, item.buf, static_cast<intmax_t>(v));
            break;
        }
        case KUNSIGNED:
            n = emit(o, item.buf, static_cast<uintmax_t>(touint64(getfval(x))));
            break;
        case KFLOAT: {
            double v = getfval(x);
            bool done = false;
            if ((letter == 'f' || letter == 'e' || letter == 'E') && simpleitem(item.buf, item.len, sp))
                done = putfloat(o, v, sp, letter);
            if (!done) n = emit(o, item.buf, v);
            break;
        }
        case KCHAR: {
            bool isnum = x->flags & NUM;
            int c = isnum ? clampint(getfval(x)) : static_cast<unsigned char>(getsval(x)[0]);
            if (isnum && c == 0) {
                *o.p() = '\0';   // one NUL byte, whatever the width
                n = 1;
            } else {
                n = emit(o, item.buf, c);
                // The empty string's NUL ends the item's text: only the
                // padding before it is output.
                if (c == 0) n = static_cast<int>(strnlen(o.p(), n));
            }
            break;
        }
        case KSTRING: {
            const char *t = getsval(x);
            size_t len = strlen(t);
            if (simpleitem(item.buf, item.len, sp)) {
                if (sp.prec >= 0 && static_cast<size_t>(sp.prec) < len) len = sp.prec;
                putpadded(o, t, len, sp);
            } else {
                o.need(static_cast<long long>(len > static_cast<size_t>(width) ? len : width) + 1,
                       "format7");
                n = emit(o, item.buf, t);
            }
            break;
        }
        case KODD: {
            const char *t = getsval(x);
            size_t len = strlen(t);
            o.need(static_cast<long long>(len > static_cast<size_t>(width) ? len : width) + 1,
                   "format6");
            o.put(item.buf, item.len);
            o.put(t, len);
            break;
        }
        }
        o.off += n;
        tempfree(x);
    }
    o.need(1, "format");
    *o.p() = '\0';
    // Arguments no conversion used are still evaluated, for their effects.
    for (; a != nullptr; a = a->nlink)
        tempfree(eval(a));
    return static_cast<int>(o.off);
}

Cell *awksprintf(Node **a, int) {
    OutBuf ob("awksprintf");
    formatlist(ob, a[0]);
    // The result ends at the first NUL; it gets a buffer of its own size
    // so that the large working buffer can serve the next call.
    Cell *r = gettemp();
    putstrflags(r, tostring(ob.buf), NOLEN, STR);
    return r;
}

Cell *awkprintf(Node **a, int) {
    OutBuf ob("awkprintf");
    int len = formatlist(ob, a[0]);
    FILE *fp = a[1] == nullptr ? stdout : redirect(ptoi(a[1]), a[2]);
    streamwrite(fp, ob.buf, static_cast<size_t>(len));
    if (a[1] == nullptr) {
        if (ferror_unlocked(stdout)) FATAL("write error on stdout");
    } else {
        flushfile(fp);
        if (ferror(fp)) FATAL("write error on %s", filename(fp));
    }
    return True;
}

int fmtnum(char *buf, int size, const char *fmt, double v) {
    // fmt with its item rewritten, for one call of the platform's formatter.
    ItemBuf whole;
    ItemKind kind = KODD;
    int at = -1;   // where the item starts in whole
    for (const char *s = fmt; *s; s++) {
        whole.add(*s);
        if (*s != '%') continue;
        if (s[1] == '%') {
            whole.add(*++s);
            continue;
        }
        if (at >= 0) return -1;
        at = whole.len - 1;
        int letter = scanitem(++s, whole);
        if (letter == 0 || letter == '*' || letter == '$') return -1;
        kind = enditem(whole, letter);
    }
    int r;
    switch (kind) {
    case KSIGNED:
        r = snprintf(buf, size, whole.buf, static_cast<intmax_t>(toint64(v)));
        break;
    case KUNSIGNED:
        r = snprintf(buf, size, whole.buf, static_cast<uintmax_t>(touint64(v)));
        break;
    case KCHAR:
        if (clampint(v) == 0)
            whole.buf[at] = '\0';   // the NUL printf writes ends the text
        r = snprintf(buf, size, whole.buf, clampint(v));
        break;
    case KSTRING: {
        char g[32];
        snprintf(g, sizeof g, "%.6g", v);
        r = snprintf(buf, size, whole.buf, g);
        break;
    }
    case KFLOAT:
        r = snprintf(buf, size, whole.buf, v);
        break;
    default:   // no conversion, or a letter printf does not define
        return -1;
    }
    if (r < 0) return -1;
    return r < size - 1 ? r : size - 1;
}
