// Diagnostics: the three reporters with their phase-dependent context, the
// program excerpt and bracket balance report, math error checks, the one
// buffer-growth routine and the floating-point exception handler.
#include "awk.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The value of a built-in number without conversions that could report
// (and so re-enter the reporter).
double quietnum(const Cell *c) {
    if (c == nullptr) return 0;
    if (c->flags & NUM) return c->numval;
    if ((c->flags & (STR | ARR | FCN)) == STR && c->strval) {
        double d = 0;
        is_valid_number(c->strval, true, nullptr, &d);
        return d;
    }
    return 0;
}

// The text of FILENAME, or null when it holds no string.
const char *quietfilename() {
    if (FILENAME == nullptr || symtab == nullptr) return nullptr;
    Cell *c = lookup("FILENAME", symtab);
    if (c == nullptr || (c->flags & (ARR | FCN))) return nullptr;
    if (c->flags & STR) return c->strval;
    if (c->flags & NUM) return getsval(c);
    return nullptr;
}

// Program data quoted in a message (an argument, an operand, a regular
// expression, a record, a file name) is shown up to this many bytes, then
// "...": a 10 MB record must not land on the standard error stream.
constexpr size_t QUOTEMAX = 100;

// s as a message quotes it: at most QUOTEMAX bytes, cut before a UTF-8
// continuation byte so that no character is split, then "...".
void putquoted(const char *s) {
    size_t n = strnlen(s, QUOTEMAX + 1);
    if (n <= QUOTEMAX) {
        fputs(s, stderr);
        return;
    }
    n = QUOTEMAX;
    for (int k = 0; k < 3 && n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80; k++)
        n--;
    fwrite(s, 1, n, stderr);
    fputs("...", stderr);
}

// vfprintf to the standard error stream, with every plain "%s" argument
// written by putquoted. The formats are the callers' literals, checked by
// the compiler, so each conversion's argument type follows from its length
// modifier and letter. None takes a * width or precision: from one on, the
// format is written as it stands.
void putmessage(const char *fmt, va_list ap) {
    const char *p = fmt;
    while (*p != '\0') {
        const char *pct = strchr(p, '%');
        if (pct == nullptr) {
            fputs(p, stderr);
            return;
        }
        fwrite(p, 1, static_cast<size_t>(pct - p), stderr);
        const char *len = pct + 1 + strspn(pct + 1, "-+ #0123456789.");
        const char *q = len + strspn(len, "hlLqjzt");
        char conv = *q;
        if (conv == '\0' || conv == '*') {
            fputs(pct, stderr);
            return;
        }
        q++;
        const std::string item(pct, static_cast<size_t>(q - pct));
        const char *f = item.c_str();
        std::string_view mod(len, static_cast<size_t>(q - 1 - len));
        switch (conv) {
        case '%':
            putc('%', stderr);
            break;
        case 's': {
            const char *s = va_arg(ap, const char *);
            if (item == "%s")
                putquoted(nn(s));
            else
                fprintf(stderr, f, s);
            break;
        }
        case 'p':
            fprintf(stderr, f, va_arg(ap, void *));
            break;
        case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
            if (mod == "L")
                fprintf(stderr, f, va_arg(ap, long double));
            else
                fprintf(stderr, f, va_arg(ap, double));
            break;
        default:   // d i o u x X c
            if (mod == "l")
                fprintf(stderr, f, va_arg(ap, long));
            else if (mod == "ll" || mod == "q")
                fprintf(stderr, f, va_arg(ap, long long));
            else if (mod == "z")
                fprintf(stderr, f, va_arg(ap, size_t));
            else if (mod == "j")
                fprintf(stderr, f, va_arg(ap, intmax_t));
            else if (mod == "t")
                fprintf(stderr, f, va_arg(ap, ptrdiff_t));
            else
                fprintf(stderr, f, va_arg(ap, int));
            break;
        }
        p = q;
    }
}

// The excerpt shows the current program line as far as the lexer has read
// it, from the ring ebuf, with ">>> <<<" around the last word. The scan
// stays inside the ring's storage and never wraps round it; the line's
// remainder is then read (and consumed) through the lexer's input().
void eprint() {
    static int count = 0;
    if (compile_time != 1) return;
    if (count++ > 0 || ep == ebuf) return;
    char *const end = ebuf + sizeof ebuf;
    if (ep < ebuf || ep > end) return;
    char *p = ep - 1;
    if (p > ebuf && *p == '\n') p--;
    while (p > ebuf && *p != '\n' && *p != '\0') p--;
    while (p < ep && *p == '\n') p++;
    fprintf(stderr, " context is\n\t");
    char *mark = p;
    for (char *q = ep - 1; q >= p; q--) {
        if (*q == ' ' || *q == '\t' || *q == '\n') {
            mark = q;
            break;
        }
    }
    for (char *q = p; q < mark; q++)
        if (*q) putc(*q, stderr);
    fprintf(stderr, " >>> ");
    for (char *q = mark; q < ep; q++)
        if (*q) putc(*q, stderr);
    fprintf(stderr, " <<< ");
    if (ep < end && *ep != '\0') {
        // The rest of the line is consumed and counted whole, but quoted as
        // other program data is: a generated line may be megabytes long.
        int c;
        size_t n = 0;
        while ((c = input()) != '\n' && c != '\0' && c != EOF) {
            if (n < QUOTEMAX)
                putc(c, stderr);
            else if (n == QUOTEMAX)
                fputs("...", stderr);
            n++;
            bclass(c);
        }
    }
    putc('\n', stderr);
    ep = ebuf;
}

// The context of a report: where in the input and the program it arose.
void error() {
    fprintf(stderr, "\n");
    if (compile_time == 2) return;
    if (quietnum(nrloc) > 0) {
        fprintf(stderr, " input record number %d", toint(quietnum(fnrloc)));
        const char *fn = quietfilename();
        if (fn == nullptr || strcmp(fn, "-") != 0) {
            fprintf(stderr, ", file ");
            putquoted(fn ? fn : "");
        }
        fprintf(stderr, "\n");
    }
    if (curnode != nullptr)
        fprintf(stderr, " source line number %d", curnode->nline);
    else if (lineno != 0)
        fprintf(stderr, " source line number %d", lineno);
    if (compile_time == 1 && cursource() != nullptr)
        fprintf(stderr, " source file %s", cursource());
    fprintf(stderr, "\n");
    eprint();
}

// One balance line for the closing character c, n being opened minus closed.
void bcheck2(int n, int c) {
    if (n == 1)
        fprintf(stderr, "\tmissing %c\n", c);
    else if (n > 1)
        fprintf(stderr, "\t%d missing %c's\n", n, c);
    else if (n == -1)
        fprintf(stderr, "\textra %c\n", c);
    else if (n < -1)
        fprintf(stderr, "\t%lld extra %c's\n", -static_cast<long long>(n), c);
}

void report(const char *fmt, va_list ap) {
    stdoutflush();
    fprintf(stderr, "%s: ", cmdname);
    putmessage(fmt, ap);
    error();
}

} // namespace

void FATAL(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    report(fmt, ap);
    va_end(ap);
    if (dbg > 1) abort();
    exit(2);
}

void WARNING(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    report(fmt, ap);
    va_end(ap);
}

void SYNTAX(const char *fmt, ...) {
    static int c = 0;
    if (c++ > 2) return;
    va_list ap;
    va_start(ap, fmt);
    fprintf(stderr, "%s: ", cmdname);
    putmessage(fmt, ap);
    va_end(ap);
    fprintf(stderr, " at source line %d", lineno);
    if (curfname != nullptr) fprintf(stderr, " in function %s", curfname);
    if (compile_time == 1 && cursource() != nullptr)
        fprintf(stderr, " source file %s", cursource());
    fprintf(stderr, "\n");
    errorflag = 2;
    eprint();
}

void yyerror(const char *msg) { SYNTAX("%s", msg); }

void bracecheck() {
    static int count = 0;
    if (count++ > 0) return;
    int c;
    while ((c = input()) != EOF && c != '\0') bclass(c);
    bcheck2(bracecnt, '}');
    bcheck2(brackcnt, ']');
    bcheck2(parencnt, ')');
}

void bclass(int c) {
    switch (c) {
    case '{': bracecnt++; break;
    case '}': bracecnt--; break;
    case '[': brackcnt++; break;
    case ']': brackcnt--; break;
    case '(': parencnt++; break;
    case ')': parencnt--; break;
    }
}

double errcheck(double x, const char *s) {
    const char *msg;
    if (errno == EDOM)
        msg = "%s argument out of domain";
    else if (errno == ERANGE)
        msg = "%s result out of range";
    else
        return x;
    errno = 0;
    WARNING(msg, s);
    return 1.0;
}

int adjbuf(char **pbuf, int *psiz, int minlen, int quantum, char **pbptr,
           const char *whatrtn) {
    if (minlen <= *psiz) return 1;
    auto round = [quantum](long long n) {
        return quantum > 0 && n % quantum != 0 ? n + quantum - n % quantum : n;
    };
    // At least twice the old size: a buffer filled a little at a time (a
    // long literal, a record, sprintf output) then costs linear time under
    // any allocator, not one copy of the whole per quantum.
    long long want = round(minlen);
    long long twice = round(2LL * *psiz);
    if (twice > want) want = twice < INT_MAX ? twice : INT_MAX;
    ptrdiff_t off = pbptr ? *pbptr - *pbuf : 0;
    char *tbuf = want > INT_MAX ? nullptr
                                : static_cast<char *>(realloc(*pbuf, static_cast<size_t>(want)));
    if (dbg)
        printf("adjbuf %s: %d %d (pbuf=%p, tbuf=%p)\n", nn(whatrtn), *psiz,
               static_cast<int>(want > INT_MAX ? INT_MAX : want), static_cast<void *>(*pbuf),
               static_cast<void *>(tbuf));
    if (tbuf == nullptr) {
        if (whatrtn) FATAL("out of memory in %s", whatrtn);
        return 0;
    }
    *psiz = static_cast<int>(want);
    *pbuf = tbuf;
    if (pbptr) *pbptr = tbuf + off;
    return 1;
}

void fpetrap(int, siginfo_t *si, void *) {
    const char *text;
    switch (si ? si->si_code : 0) {
    case FPE_FLTDIV: text = "Floating point divide by zero"; break;
    case FPE_FLTOVF: text = "Floating point overflow"; break;
    case FPE_FLTUND: text = "Floating point underflow"; break;
    case FPE_FLTRES: text = "Floating point inexact result"; break;
    case FPE_FLTINV: text = "Invalid Floating point operation"; break;
    case FPE_FLTSUB: text = "Subscript out of range"; break;
    case FPE_INTDIV: text = "Integer divide by zero"; break;
    case FPE_INTOVF: text = "Integer overflow"; break;
    default: text = "Unknown error"; break;
    }
    FATAL("floating point exception: %s", text);
}
