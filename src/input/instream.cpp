// The interpreter's own buffered input stream: every input (main input,
// getline < file, cmd | getline) is read through it with large read(2)
// calls, never byte by byte through the C library.
//
// Invariant: buf[pos, end) holds the bytes read from fd and not yet
// consumed; pos <= end <= cap. instream_fill moves that tail to the front
// before reading more, so a caller scanning buf[pos, end) for a separator
// may consume it in chunks. instream_unread puts bytes back in front of
// pos, growing the buffer only when more bytes come back than were taken
// from the current buffer (the regular-expression record reader gives
// back what it read beyond a match, normally a byte or two).
#include "awk.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t INBUFSIZE = 64 * 1024;   // bytes asked of each read(2)

Instream *newstream(int fd, FILE *pfp, bool own) {
    Instream *s = static_cast<Instream *>(malloc(sizeof(Instream)));
    char *b = static_cast<char *>(malloc(INBUFSIZE));
    if (s == nullptr || b == nullptr)
        FATAL("out of space for input buffer");
    s->fd = fd;
    s->pfp = pfp;
    s->buf = b;
    s->pos = s->end = 0;
    s->cap = INBUFSIZE;
    s->eof = false;
    s->err = 0;
    s->sawnul = s->nulrec = s->nulwarned = false;
    s->nrec = 0;
    s->own_fd = own;
    s->csvrecs = 0;
    return s;
}

void freestream(Instream *s) {
    free(s->buf);
    free(s);
}

// Make room for at least need bytes in buf (contents kept).
void growbuf(Instream *s, size_t need) {
    size_t ncap = s->cap;
    while (ncap < need)
        ncap *= 2;
    char *nb = static_cast<char *>(realloc(s->buf, ncap));
    if (nb == nullptr)
        FATAL("out of space for input buffer");
    s->buf = nb;
    s->cap = ncap;
}

} // namespace

Instream *instream_fdopen(int fd, bool own) {
    return newstream(fd, nullptr, own);
}

Instream *instream_open(const char *path) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // A directory opens but cannot be read as a file of records.
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        errno = EISDIR;
        return nullptr;
    }
    return newstream(fd, nullptr, true);
}

Instream *instream_popen(const char *cmd) {
    FILE *fp = popen(cmd, "re");
    if (fp == nullptr)
        return nullptr;
    // Only the descriptor is read; the FILE is kept for pclose.
    return newstream(fileno(fp), fp, false);
}

Instream *instream_stdin() {
    static Instream *s = newstream(0, nullptr, false);
    return s;
}

const char *instream_name(const Instream *s, const char *name) {
    return s == instream_stdin() ? "standard input" : name;
}

int instream_fill(Instream *s) {
    if (s->pos == s->end) {
        s->pos = s->end = 0;
    } else if (s->end == s->cap) {
        if (s->pos > 0) {
            memmove(s->buf, s->buf + s->pos, s->end - s->pos);
            s->end -= s->pos;
            s->pos = 0;
        } else {
            growbuf(s, s->cap + 1);
        }
    }
    if (!s->eof) {
        ssize_t r;
        do
            r = read(s->fd, s->buf + s->end, s->cap - s->end);
        while (r < 0 && errno == EINTR);
        if (r < 0)
            s->err = errno;   // the stream ends here; its reader reports it
        if (r <= 0)
            s->eof = true;
        else {
            // Noted once per block, so that record readers look for NUL
            // bytes only in a stream that has some.
            if (!s->sawnul && memchr(s->buf + s->end, '\0', static_cast<size_t>(r)) != nullptr)
                s->sawnul = true;
            s->end += static_cast<size_t>(r);
        }
    }
    return static_cast<int>(s->end - s->pos);
}

void instream_unread(Instream *s, const char *p, size_t n) {
    if (n == 0)
        return;
    if (n <= s->pos) {
        s->pos -= n;
        memmove(s->buf + s->pos, p, n);
        return;
    }
    // More comes back than fits before pos: shift the unconsumed tail up.
    // p may point into buf, so keep a copy of it first.
    char *copy = static_cast<char *>(malloc(n));
    if (copy == nullptr)
        FATAL("out of space for input buffer");
    memcpy(copy, p, n);
    size_t tail = s->end - s->pos;
    if (n + tail > s->cap)
        growbuf(s, n + tail);
    memmove(s->buf + n, s->buf + s->pos, tail);
    memcpy(s->buf, copy, n);
    free(copy);
    s->pos = 0;
    s->end = n + tail;
}

int instream_close(Instream *s) {
    if (s == instream_stdin()) {
        // The one standard input stream is never closed, only reset: what
        // was buffered is dropped, and a later read tries descriptor 0
        // again (which close() of "/dev/stdin" reopens on /dev/null).
        s->pos = s->end = 0;
        s->eof = false;
        s->err = 0;
        s->sawnul = s->nulrec = s->nulwarned = false;
        s->nrec = 0;
        return 0;
    }
    int r = 0;
    if (s->pfp != nullptr)
        r = pclose(s->pfp);
    else if (s->own_fd)
        r = close(s->fd);
    freestream(s);
    return r;
}
