// Driver and diagnostics: the program-source reader and the one way in
// which errors, warnings and syntax errors leave the program.
#pragma once

#include <csignal>
#include <cstdlib>

extern bool refpath;   // evaluate by the reference path only: no resolving pass, no shortcuts

// May an evaluator take a shortcut (a recognised shape, a value read or
// stored without its routine)? Never with -d, whose traces come from the
// routines themselves, nor in the reference build (awk-ref), whose output
// the shortcuts must reproduce byte for byte.
extern bool slowpaths;  // dbg or refpath set, kept in step with both by awkmain
inline bool fastpaths() { return !slowpaths; }

// Report, print the error context, and end the process with status 2
// (abort at debug level 2 or more).
[[noreturn]] void FATAL(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Report with the error context and go on.
void WARNING(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Report a fault in the program text (first three only); sets errorflag = 2.
void SYNTAX(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void yyerror(const char *msg);          // the parser's hook: SYNTAX("%s", msg)
void bracecheck();                      // report unbalanced {} [] (), once per run
void bclass(int c);                     // count c into bracecnt/brackcnt/parencnt
double errcheck(double x, const char *s); // math errno -> WARNING, returns 1.0 then
// Grow *pbuf to at least minlen bytes, rounded up to quantum, keeping *pbptr
// (if given) pointing at the same offset. Returns 1, or 0 on failure when
// whatrtn is null (FATAL "out of memory in %s" otherwise).
int adjbuf(char **pbuf, int *psiz, int minlen, int quantum, char **pbptr,
           const char *whatrtn);
// A buffer kept between uses by a routine run once a record (getline,
// printf, substitutions), so that it does not allocate every time.
struct SpareBuf {
    char *buf = nullptr;
    int size = 0;
};
// One use of a SpareBuf: it takes the spare, or a fresh buffer of start
// bytes when there is none (a nested use holds it), and at its end keeps
// buf (null when handed on) for the next use unless one huge text grew it
// beyond 1 MiB and beyond start, and frees it then.
struct SpareUse {
    char *buf;
    int size;
    SpareUse(SpareBuf &s, int start, const char *who)
        : buf(s.buf), size(s.size), spare(s), start(start) {
        s.buf = nullptr;
        if (buf != nullptr)
            return;
        buf = static_cast<char *>(std::malloc(static_cast<size_t>(start)));
        if (buf == nullptr)
            FATAL("out of memory in %s", who);
        size = start;
    }
    ~SpareUse() {
        if (buf != nullptr && spare.buf == nullptr && (size <= (1 << 20) || size <= start)) {
            spare.buf = buf;
            spare.size = size;
        } else {
            std::free(buf);
        }
    }
    SpareUse(const SpareUse &) = delete;
    SpareUse &operator=(const SpareUse &) = delete;

  private:
    SpareBuf &spare;
    int start;
};
[[noreturn]] void fpetrap(int signo, siginfo_t *si, void *ctx);

int awkmain(int argc, char **argv);     // the whole start-up and run; the exit status
int startawk(int argc, char **argv);    // awkmain on a thread with a large stack; its status
int pgetc();                            // next byte of the -f files, or -1
const char *cursource();                // -f file being read, or null
