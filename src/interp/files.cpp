// Output streams and getline: the table of every stream a program names
// (files, appended files, pipes to and from commands, the standard
// streams), print, close, fflush and all forms of getline.
#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "awk.h"
#include "cellops.h"

FileEntry *files;
size_t nfiles;

// The table holds output streams (mode GT or '|', `stream` set) and input
// streams (mode LT or LE, `in` set; for a command `stream` is also its
// popen handle, for "/dev/stdin" and "-" it is stdin). A slot is free when
// both are null. Names are matched byte for byte together with the mode,
// so `print > "f"` and `getline < "f"` are two streams, while `>` and `>>`
// share one.
//
// When output is written matters as much as what: standard output is not
// flushed per print but before any stream is opened (so a command started
// now sees earlier output first), before every getline (so a prompt shows
// before the read), by system, by the reporters and at the end. A print or
// printf with a redirection flushes its stream at once. At the end,
// closeall goes through the table in slot order, so standard output
// (slot 1) is flushed before any command's pipe is closed and the
// command's output follows the program's own.

namespace {

constexpr size_t FOPEN_GROW = 20;
size_t filehit;   // the slot found last (see getslot): tried first, checked before use

// Standard output has a buffer of its own: print and printf without a
// redirection copy their bytes into outbuf, and the bytes go on to stdout
// (with one fwrite) when the buffer is full and at every point where
// standard output is flushed. Nothing else writes to stdout while the
// buffer is in use, so the order of the output is the order of the
// writes. On a terminal, and with -d (whose traces go to stdout through
// the library), outroom is 0 and every write goes to stdout at once,
// through the library's own buffering.
char outbuf[1 << 16];
size_t outlen;      // bytes waiting in outbuf
size_t outroom;     // sizeof outbuf, or 0 while writes go to stdout at once

// outbuf's bytes handed to stdout (without flushing it).
void outdrain() {
    if (outlen != 0) fwrite_unlocked(outbuf, 1, outlen, stdout);
    outlen = 0;
}

[[gnu::noinline]] void outslow(const char *s, size_t n) {
    outdrain();
    if (n < outroom) {
        memcpy(outbuf, s, n);
        outlen = n;
    } else {
        fwrite_unlocked(s, 1, n, stdout);
    }
}

// n bytes of standard output.
[[gnu::always_inline]] inline void outbytes(const char *s, size_t n) {
    if (n < outroom - outlen) {
        memcpy(outbuf + outlen, s, n);
        outlen += n;
        return;
    }
    outslow(s, n);
}

// A separator of print: OFS and ORS are mostly one byte.
[[gnu::always_inline]] inline void outsep(const char *s) {
    if (s[0] != '\0' && s[1] == '\0' && outlen < outroom) {
        outbuf[outlen++] = s[0];
        return;
    }
    outslow(s, strlen(s));
}

bool inuse(const FileEntry &f) { return f.stream != nullptr || f.in != nullptr; }

bool isstd(FILE *fp) { return fp == stdin || fp == stdout || fp == stderr; }

bool isoutput(int mode) { return mode == GT || mode == '|'; }

// Flush standard output when it holds anything: getline does this on every
// call, and an empty flush still costs a locked library call. While outbuf
// is in use, stdout itself is unbuffered and holds nothing.
[[gnu::always_inline]] inline void flushstdout() {
    if (outlen != 0 || outroom == 0) stdoutflush();
}

void cloexec(int fd) {
    if (fd >= 0) fcntl(fd, F_SETFD, FD_CLOEXEC);
}

bool matches(const FileEntry &f, int a, const char *s) {
    if (f.name == nullptr || strcmp(s, f.name) != 0) return false;
    return a == f.mode || (a == APPEND && f.mode == GT) || a == FFLUSH;
}

// Counts the streams closed by close, so that print notices when the
// evaluation of its items closed the stream it writes to.
unsigned closings;

// Index of a free slot, growing the table when every slot is taken.
size_t freeslot(const char *s) {
    for (size_t i = 0; i < nfiles; i++)
        if (!inuse(files[i])) return i;
    size_t nnf = nfiles + FOPEN_GROW;
    auto *nf = static_cast<FileEntry *>(realloc(files, nnf * sizeof(FileEntry)));
    if (nf == nullptr) FATAL("cannot grow files for %s and %zu files", s, nnf);
    memset(nf + nfiles, 0, FOPEN_GROW * sizeof(FileEntry));
    files = nf;
    size_t i = nfiles;
    nfiles = nnf;
    return i;
}

// getslot past the slot found last: the first slot that matches, else a
// new stream opened in a free one.
[[gnu::noinline]] FileEntry *findslot(int a, const char *us, bool *pnewflag) {
    if (*us == '\0') FATAL("null file name in print or getline");
    for (size_t i = 0; i < nfiles; i++) {
        if (matches(files[i], a, us)) {
            if (a != FFLUSH) filehit = i;
            if (pnewflag) *pnewflag = false;
            return &files[i];
        }
    }
    if (a == FFLUSH) return nullptr;
    size_t i = freeslot(us);
    // Output already written must come before anything the new stream or
    // command does.
    flushstdout();
    FILE *fp = nullptr;
    Instream *in = nullptr;
    int mode = a;
    switch (a) {
    case '|':
        fp = popen(us, "w");
        break;
    case APPEND:
        fp = fopen(us, "a");
        mode = GT;
        break;
    case GT:
        fp = fopen(us, "w");
        break;
    case LE:
        in = instream_popen(us);
        if (in) fp = in->pfp;
        break;
    case LT:
        if (strcmp(us, "-") == 0) {
            fp = stdin;
            in = instream_stdin();
        } else {
            in = instream_open(us);
        }
        break;
    default:
        FATAL("illegal redirection %d", a);
    }
    if (fp == nullptr && in == nullptr) return nullptr;
    FileEntry &f = files[i];
    f.name = tostring(us);
    f.stream = fp;
    f.in = in;
    f.mode = mode;
    if (pnewflag) *pnewflag = true;
    if (fp != nullptr && !isstd(fp)) cloexec(fileno(fp));
    if (in != nullptr && in->fd != 0) cloexec(in->fd);
    return &f;
}

// The slot that answers a request for name us in mode a (the fflush lookup
// takes the first slot of the name in any mode), opened when none does
// (never for the fflush lookup); null when it cannot be opened. filehit,
// the slot found last, is tried first, inline: a loop of getline or print
// on one name finds it at once, and no other slot can answer the same
// request, since a stream is opened only when none does.
[[gnu::always_inline]] inline FileEntry *getslot(int a, const char *us, bool *pnewflag) {
    if (a != FFLUSH && filehit < nfiles && matches(files[filehit], a, us)) {
        if (pnewflag) *pnewflag = false;
        return &files[filehit];
    }
    return findslot(a, us, pnewflag);
}

// The output stream of a redirection to name in mode a (never null).
FILE *outstream(int a, const char *name) {
    FileEntry *f = getslot(a, name, nullptr);
    if (f == nullptr || f->stream == nullptr) FATAL("can't open file %s", name);
    return f->stream;
}

int closestream(FileEntry &f) {
    if (f.in != nullptr) return instream_close(f.in) == -1 ? EOF : 0;
    if (f.mode == '|') return pclose(f.stream) == -1 ? EOF : 0;
    return fclose(f.stream);
}

// Before a stream is closed (by close or at the end): an output stream is
// flushed, and an error it met is reported.
void checkerror(const FileEntry &f) {
    if (isoutput(f.mode) && f.stream != nullptr) flushfile(f.stream);
    if (f.stream == nullptr || f.in != nullptr || !ferror(f.stream)) return;
    if (f.mode == '|' || (f.mode == GT && f.stream != stderr))
        FATAL("write error on %s", f.name);
    WARNING("i/o error occurred on %s", f.name);
}

// A buffer of recsize bytes for getline, kept between calls so that a
// getline loop does not allocate for every record (a nested getline, from
// a function called while the target is evaluated, allocates its own).
SpareBuf linespare;

struct GetlineBuf : SpareUse {
    GetlineBuf() : SpareUse(linespare, recsize, "getline") { buf[0] = '\0'; }
};

// A line just stored as x's string is a number too when the whole of it
// reads as one (a line that starts with a letter, as most do, is not).
inline void numtest(Cell *x, const char *s) {
    if (static_cast<unsigned>((s[0] | 0x20) - 'a') < 26) return;
    double result;
    if (is_valid_number(s, false, nullptr, &result)) {
        x->numval = result;
        addflags(x, NUM);
    }
}

// The line in gb becomes the string of the plain variable y without a
// copy: y takes gb's buffer as it lies, and the buffer y owned, if any,
// serves the next read. The effect is storeline's. Only a variable that the
// program names (a leaf of the tree) comes here, never an array element,
// so the record-sized buffers kept this way are bounded by the program
// text, not by the data.
[[gnu::always_inline]] inline void takeline(Cell *y, GetlineBuf &gb) {
    char *old = (y->flags & (STR | DONTFREE)) == STR ? y->strval : nullptr;
    size_t have = old != nullptr ? y->cap : 0;
    unsigned fl = (y->flags & ~(NUM | STR | DONTFREE | CONVC | CONVO)) | STR;
    putstrflags(y, gb.buf, NOLEN, fl, static_cast<size_t>(gb.size));
    y->cvtfmt = nullptr;
    numtest(y, y->strval);
    if (have < 2) {
        free(old);
        old = nullptr;
        have = 0;
    }
    gb.buf = old;
    gb.size = static_cast<int>(std::min<size_t>(have, INT_MAX));
}

// Store the line in gb in the target of getline (null for $0): a string,
// and a number too when the whole line reads as one.
[[gnu::always_inline]] inline void storeline(Node *target, GetlineBuf &gb) {
    if (target != nullptr && target->opcode == 0 && target->nkind == NODEVAL) {
        Cell *y = reinterpret_cast<Cell *>(target->opnd[0]);
        if (plainvar(y)) {
            curnode = target;
            takeline(y, gb);
            return;
        }
    }
    Cell *y = target == nullptr ? fldtab[0] : eval(target);
    setsval(y, gb.buf);
    numtest(y, gb.buf);
    tempfree(y);
}

// The results 1, 0 and -1 of getline are these cells, which no routine
// changes (like True and False, they are never released), so that a
// getline loop takes and releases no temporary per line. Other results,
// and every result with -d (for the traces), are temporaries.
Cell readresults[3] = {
    {CELLVAL, SUBCONST, 0, 0, nullptr, {EMPTY}, -1.0, NUM | DONTFREE, 0, nullptr, nullptr},
    {CELLVAL, SUBCONST, 0, 0, nullptr, {EMPTY}, 0.0, NUM | DONTFREE, 0, nullptr, nullptr},
    {CELLVAL, SUBCONST, 0, 0, nullptr, {EMPTY}, 1.0, NUM | DONTFREE, 0, nullptr, nullptr},
};

// What getline does; its result as a plain number.
int getlinecount(Node **a) {
    flushstdout();
    if (a[0] == nullptr && a[1] == nullptr) return getrec(&record, &recsize, true);
    GetlineBuf gb;
    int n;
    Cell *x = nullptr;
    if (a[1] == nullptr) {
        n = getrec(&gb.buf, &gb.size, false);
    } else {
        // The name is mostly a variable or ARGV[1].
        x = eval(a[2]);
        int mode = ptoi(a[1]);
        if (mode == '|') mode = LE;
        bool newflag = false;
        const char *name = getsvalfast(x);
        FileEntry *f = getslot(mode, name, &newflag);
        Instream *in = f != nullptr ? f->in : nullptr;
        n = in == nullptr ? -1 : readrec(&gb.buf, &gb.size, in, newflag, name);
        if (n > 0 && in->nulrec) nulwarning(in, in->nrec, name);
    }
    if (n > 0) {
        storeline(a[0], gb);
    } else if (a[0] != nullptr) {
        // The target is evaluated all the same, once, as when a line is
        // stored, so that its side effects happen whatever the read gave
        // (getline a[n++] < f counts every call); it is not assigned.
        tempfree(eval(a[0]));
    }
    if (x != nullptr) tempfree(x);
    return n;
}

} // namespace

void stdoutflush() {
    outdrain();
    fflush(stdout);
}

void streamwrite(FILE *fp, const char *s, size_t n) {
    if (fp == stdout)
        outbytes(s, n);
    else
        fwrite_unlocked(s, 1, n, fp);
}

int flushfile(FILE *fp) {
    if (fp == stdout) outdrain();
    return fflush(fp);
}

void initstdfiles() {
    // A program whose output goes to a pipe closed early (`| head -1`) must
    // end quietly: the default action of SIGPIPE, not a write error.
    signal(SIGPIPE, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);

    stdoutflush();
    if (!isatty(fileno(stdout)) && !dbg) {
        // stdout itself buffers nothing then: each fwrite of outbuf is one
        // write to the descriptor.
        outroom = sizeof outbuf;
        setvbuf(stdout, nullptr, _IONBF, 0);
    }

    nfiles = FOPEN_GROW;
    files = static_cast<FileEntry *>(calloc(nfiles, sizeof(FileEntry)));
    if (files == nullptr) FATAL("can't allocate file memory for %zu files", nfiles);
    files[0] = FileEntry{stdin, instream_stdin(), tostring("/dev/stdin"), LT};
    files[1] = FileEntry{stdout, nullptr, tostring("/dev/stdout"), GT};
    files[2] = FileEntry{stderr, nullptr, tostring("/dev/stderr"), GT};
}

FILE *redirect(int a, Node *b) {
    Cell *x = eval(b);
    FILE *fp = outstream(a, getsval(x));
    tempfree(x);
    return fp;
}

const char *filename(FILE *fp) {
    for (size_t i = 0; i < nfiles; i++)
        if (fp == files[i].stream) return files[i].name;
    return "???";
}

int flushstream(const char *name) {
    if (name != nullptr && *name != '\0') {
        const FileEntry *f = getslot(FFLUSH, name, nullptr);
        if (f == nullptr) return -1;
        if (!isoutput(f->mode) || f->stream == nullptr) return 0;
        return flushfile(f->stream) == 0 ? 0 : -1;
    }
    for (size_t i = 0; i < nfiles; i++)
        if (files[i].stream != nullptr && isoutput(files[i].mode)) flushfile(files[i].stream);
    return 0;
}

// The separator print writes after an item: the string value of ORS
// after the last one, of OFS otherwise. Either may hold a number (OFS = 7),
// whose text the conversion makes; a plain string is used as it stands.
static inline const char *separator(const Node *x) {
    Cell *c = x->nlink == nullptr ? orsloc : ofsloc;
    return (c->flags & (STR | CONVC | CONVO)) == STR ? c->strval : getsval(c);
}

Cell *printstat(Node **a, int) {
    if (a[1] == nullptr) {
        // The common print to standard output, which no item can close.
        for (Node *x = a[0]; x != nullptr; x = x->nlink) {
            if (x->valf == catchain) {   // a concatenation's pieces need no string of their own
                catwrite(x, [](const char *s, size_t n) { outbytes(s, n); });
            } else {
                Cell *y = eval(x);
                const char *s = getpssval(y);
                outbytes(s, strlen(s));
                tempfree(y);
            }
            outsep(separator(x));
        }
        if (ferror_unlocked(stdout)) FATAL("write error on %s", filename(stdout));
        return True;
    }
    unsigned gen = closings;
    Cell *n = eval(a[2]);
    std::string name = getsval(n);
    tempfree(n);
    FILE *fp = outstream(ptoi(a[1]), name.c_str());
    for (Node *x = a[0]; x != nullptr; x = x->nlink) {
        Cell *y = eval(x);
        if (closings != gen) {
            // An item closed streams (print close("f") > "f"): find or
            // open the stream again rather than write to a closed one.
            gen = closings;
            fp = outstream(ptoi(a[1]), name.c_str());
        }
        const char *s = getpssval(y);
        streamwrite(fp, s, strlen(s));
        tempfree(y);
        s = separator(x);
        streamwrite(fp, s, strlen(s));
    }
    flushfile(fp);
    if (ferror_unlocked(fp)) FATAL("write error on %s", filename(fp));
    return True;
}

Cell *awkgetline(Node **a, int) {
    int n = getlinecount(a);
    if (fastpaths() && n >= -1 && n <= 1) return &readresults[n + 1];
    return numresult(gettemp(), n);
}

Cell *closefile(Node **a, int) {
    Cell *x = eval(a[0]);
    const char *s = getsval(x);
    int stat = -1;
    // The first slot of the name, in any mode.
    if (FileEntry *f = *s != '\0' ? getslot(FFLUSH, s, nullptr) : nullptr) {
        checkerror(*f);
        if (f->stream != nullptr && isstd(f->stream)) {
            // The standard streams stay open, on /dev/null: later output
            // to them is discarded, later input from them is at its end.
            if (f->stream == stdin && f->in != nullptr) instream_close(f->in);
            stat = freopen("/dev/null", "r+", f->stream) == nullptr ? -1 : 0;
        } else {
            stat = closestream(*f) == 0 ? 0 : -1;
            closings++;
        }
        if (stat == -1) WARNING("i/o error occurred closing %s", f->name);
        free(f->name);
        *f = FileEntry{nullptr, nullptr, nullptr, 0};
    }
    tempfree(x);
    return numresult(gettemp(), stat);
}

void closeall() {
    for (size_t i = 0; i < nfiles; i++) {
        FileEntry &f = files[i];
        if (!inuse(f)) continue;
        checkerror(f);
        if (f.stream != nullptr && isstd(f.stream)) continue;
        if (closestream(f) != 0) WARNING("i/o error occurred while closing %s", f.name);
        f.stream = nullptr;
        f.in = nullptr;
    }
}
