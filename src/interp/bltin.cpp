// bltin: the built-in functions that have no operation of their own, and
// the argument conventions they share (first argument always evaluated,
// the record Cell standing for a missing argument, surplus arguments
// evaluated for their side effects after one warning).
#include "awk.h"
#include "cellops.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/wait.h>

namespace {

// The bit functions work on 32-bit signed integers. A number is truncated
// toward zero and then reduced modulo 2^32 into the two's-complement range,
// so in-range values are unchanged, 2^32 + 5 is 5, 2^31 is -2^31, and
// every double has a defined result (NaN and the infinities give 0).
int32_t toint32(Awkfloat x) {
    if (!std::isfinite(x))
        return 0;
    double m = std::fmod(std::trunc(x), 4294967296.0); // exact, |m| < 2^32
    if (m < 0)
        m += 4294967296.0;
    return static_cast<int32_t>(static_cast<uint32_t>(m));
}

// The platform's system(3) status as the program sees it: the exit status,
// 256 + signal (512 + signal with a core image), 0 when stopped, -1 when
// the command could not be run at all.
Awkfloat waitstatus(int status) {
    if (status == -1)
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return WTERMSIG(status) + (WCOREDUMP(status) ? 512 : 256);
    return 0;
}

// Seven blank-separated decimal integers, as "%d %d %d %d %d %d %d" would
// read them, but with out-of-range values clamped instead of undefined.
Awkfloat awkmktime(const char *s) {
    long long v[7];
    int n = 0;
    for (char *end; n < 7; s = end) {
        v[n] = strtoll(s, &end, 10);
        if (end == s)
            break;
        n++;
    }
    errno = 0;
    if (n < 6)
        return -1;
    struct tm tm {};
    // Raise the lowest values before the offsets so they cannot overflow.
    tm.tm_year = toint(std::max(v[0], static_cast<long long>(INT_MIN)) - 1900);
    tm.tm_mon = toint(std::max(v[1], static_cast<long long>(INT_MIN)) - 1);
    tm.tm_mday = toint(v[2]);
    tm.tm_hour = toint(v[3]);
    tm.tm_min = toint(v[4]);
    tm.tm_sec = toint(v[5]);
    tm.tm_isdst = n == 7 ? toint(v[6]) : -1;
    return static_cast<Awkfloat>(mktime(&tm));
}

// strftime(3) returns 0 both when the buffer is too small and when the
// text is empty. Formatting "x" followed by the format removes the doubt:
// a fitting result is never empty, so the buffer doubles only while it is
// really too small, and the growth stops for good at STRFTIME_MAX (the
// result is then the empty text).
constexpr size_t STRFTIME_MAX = size_t(1) << 26;

Cell *awkstrftime(Cell *x, Node *nextarg) {
    time_t tv;
    if (nextarg) {
        Cell *y = execute(nextarg);
        Awkfloat v = getfval(y);
        tv = std::isnan(v) ? 0 : static_cast<time_t>(toint64(v));   // clamped at the ends of the range
        tempfree(y);
    } else {
        tv = time(nullptr);
    }
    struct tm tm;
    if (localtime_r(&tv, &tm) == nullptr)
        FATAL("bad time %ld", static_cast<long>(tv));

    const char *fmt = (x->flags & REC) ? "%a %b %d %H:%M:%S %Z %Y" : getsval(x);
    size_t flen = strlen(fmt);
    char *xfmt = xmalloc(flen + 2, "strftime");
    xfmt[0] = 'x';
    memcpy(xfmt + 1, fmt, flen + 1);
    tempfree(x);

    char *buf = nullptr;
    size_t len = 0;
    for (size_t size = 64; size <= STRFTIME_MAX; size *= 2) {
        char *nbuf = static_cast<char *>(realloc(buf, size));
        if (nbuf == nullptr)
            FATAL("out of memory in strftime");
        buf = nbuf;
        len = strftime(buf, size, xfmt, &tm);
        if (len > 0)
            break;
    }
    free(xfmt);

    Cell *r = gettemp();
    if (len > 0) {
        memmove(buf, buf + 1, len); // drop the "x", keep the NUL
        putstrflags(r, buf, len - 1, STR);
    } else {
        free(buf);
        setflags(r, STR | DONTFREE);
    }
    return r;
}

// Function t of two arguments: x, evaluated, and the one nextarg holds,
// which is evaluated and passed; without one, the warning and its value.
Awkfloat twoargs(int t, Cell *x, Node *&nextarg) {
    if (nextarg == nullptr) {
        switch (t) {
        case FATAN: WARNING("atan2 requires two arguments; returning 1.0"); return 1;
        case FAND: WARNING("and requires two arguments; returning 0"); break;
        case FFOR: WARNING("or requires two arguments; returning 0"); break;
        case FXOR: WARNING("xor requires two arguments; returning 0"); break;
        case FLSHIFT: WARNING("lshift requires two arguments; returning 0"); break;
        case FRSHIFT: WARNING("rshift requires two arguments; returning 0"); break;
        }
        return 0;
    }
    Cell *c = execute(nextarg);
    nextarg = nextarg->nlink;
    Awkfloat z = getfval(c);   // x's number is read after the second argument's
    Awkfloat y = getfval(x);
    tempfree(c);
    int32_t i = toint32(y), j = toint32(z);
    uint32_t ui = static_cast<uint32_t>(i);
    switch (t) {
    case FATAN: return atan2(y, z);
    case FAND: return static_cast<int32_t>(ui & static_cast<uint32_t>(j));
    case FFOR: return static_cast<int32_t>(ui | static_cast<uint32_t>(j));
    case FXOR: return static_cast<int32_t>(ui ^ static_cast<uint32_t>(j));
    case FLSHIFT: return static_cast<int32_t>(ui << (static_cast<uint32_t>(j) & 31));
    case FRSHIFT: return i >> (static_cast<uint32_t>(j) & 31); // arithmetic shift
    }
    return 0;
}

// The length of the value x: of its string, or the element count of an
// array.
inline Awkfloat lengthvalue(Cell *x) {
    if (x->flags & ARR)
        return x->arr->count;
    str(x);
    return static_cast<Awkfloat>(strlength(x));
}

} // namespace

Cell *bltin(Node **a, int) {
    int t = ptoi(a[0]);
    Cell *x = eval(a[1]);
    if (t < FLENGTH || t > FMKTIME)
        FATAL("illegal function type %d", t);
    Node *nextarg = a[1]->nlink;
    Awkfloat u = 0;

    switch (t) {
    case FLENGTH:
        u = lengthvalue(x);
        break;
    case FSQRT:
    case FEXP:
    case FLOG: {
        Awkfloat v = getfval(x);
        errno = 0;
        u = t == FSQRT ? sqrt(v) : t == FEXP ? exp(v) : log(v);
        u = errcheck(u, t == FSQRT ? "sqrt" : t == FEXP ? "exp" : "log");
        break;
    }
    case FINT:
        u = std::trunc(getfval(x));
        break;
    case FSYSTEM:
        stdoutflush();
        u = waitstatus(system(getsval(x)));
        break;
    case FRAND:
        // Draw from random(3) until the quotient lies in [0, 1).
        do {
            u = static_cast<Awkfloat>(random()) / 2147483648.0;
        } while (u >= 1.0);
        break;
    case FSRAND: {
        Awkfloat seed = (x->flags & REC) ? static_cast<Awkfloat>(time(nullptr)) : getfval(x);
        srandom(static_cast<uint32_t>(toint32(seed)));
        u = srand_seed;
        srand_seed = seed;
        break;
    }
    case FSIN:
        u = sin(getfval(x));
        break;
    case FCOS:
        u = cos(getfval(x));
        break;
    case FATAN:
    case FAND:
    case FFOR:
    case FXOR:
    case FLSHIFT:
    case FRSHIFT:
        u = twoargs(t, x, nextarg);
        break;
    case FCOMPL:
        u = static_cast<int32_t>(~static_cast<uint32_t>(toint32(getfval(x))));
        break;
    case FTOUPPER:
    case FTOLOWER: {
        char *buf = mapcase(getsval(x), t);
        tempfree(x);
        Cell *r = gettemp();
        putstrflags(r, buf, NOLEN, STR);
        return r;
    }
    case FFLUSH:
        if ((x->flags & REC) || *getsval(x) == '\0')
            u = flushstream(nullptr);
        else
            u = flushstream(getsval(x));
        break;
    case FSYSTIME:
        u = static_cast<Awkfloat>(time(nullptr));
        break;
    case FSTRFTIME:
        return awkstrftime(x, nextarg);
    case FMKTIME:
        u = awkmktime(getsval(x));
        break;
    }

    tempfree(x);
    Cell *r = numresult(gettemp(), u);
    if (nextarg != nullptr) {
        WARNING("warning: function has too many arguments");
        for (; nextarg != nullptr; nextarg = nextarg->nlink)
            tempfree(execute(nextarg));
    }
    return r;
}

double lengthof(Node **a) {
    Cell *x = eval(a[1]);
    double u = lengthvalue(x);
    tempfree(x);
    return u;
}
