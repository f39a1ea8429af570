// The interpreter's own buffered input stream: every input (main input,
// getline < file, cmd | getline) is read through it with large read(2)
// calls, never byte by byte through the C library.
//
// Invariant: buf[pos, end) holds the bytes read from fd and not yet
// consumed; pos <= end <= cap. instream_fill moves that tail to the front
// before reading more, so a caller scanning buf[pos, end) for a separator
// may consume it in chunks.
#include "awk.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t INBUFSIZE = 64 * 1024;   // bytes asked of each read(2)

// The state of a stream with nothing read yet (its buffer and csvrecs kept).
void reset(Instream *s) {
    s->pos = s->end = 0;
    s->eof = false;
    s->err = 0;
    s->sawnul = s->nulrec = s->nulwarned = false;
    s->nrec = 0;
}

Instream *newstream(int fd, FILE *pfp) {
    Instream *s = static_cast<Instream *>(malloc(sizeof(Instream)));
    char *b = static_cast<char *>(malloc(INBUFSIZE));
    if (s == nullptr || b == nullptr)
        FATAL("out of space for input buffer");
    s->fd = fd;
    s->pfp = pfp;
    s->buf = b;
    s->cap = INBUFSIZE;
    s->csvrecs = 0;
    reset(s);
    return s;
}

} // namespace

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
    return newstream(fd, nullptr);
}

Instream *instream_popen(const char *cmd) {
    FILE *fp = popen(cmd, "re");
    if (fp == nullptr)
        return nullptr;
    // Only the descriptor is read; the FILE is kept for pclose.
    return newstream(fileno(fp), fp);
}

Instream *instream_stdin() {
    static Instream *s = newstream(0, nullptr);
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
            char *nb = static_cast<char *>(realloc(s->buf, 2 * s->cap));
            if (nb == nullptr)
                FATAL("out of space for input buffer");
            s->buf = nb;
            s->cap *= 2;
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

int instream_close(Instream *s) {
    if (s == instream_stdin()) {
        // The one standard input stream is never closed, only reset: what
        // was buffered is dropped, and a later read tries descriptor 0
        // again (which close() of "/dev/stdin" reopens on /dev/null).
        reset(s);
        return 0;
    }
    int r = 0;
    if (s->pfp != nullptr)
        r = pclose(s->pfp);
    else
        r = close(s->fd);
    free(s->buf);
    free(s);
    return r;
}
