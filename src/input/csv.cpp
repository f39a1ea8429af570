// Comma-separated input (--csv): where a record ends in a stream, and how a
// record divides into the values of its fields.
//
// The grammar. Fields are separated by commas. A field that begins with a
// double quote is quoted: it runs to the matching closing quote, commas
// and newlines inside it are ordinary bytes, a doubled quote stands for
// one quote, and the enclosing quotes are not part of the value. Text
// after the closing quote, up to the next comma, is kept as it stands. A
// quote anywhere else is an ordinary byte. A record ends at a newline
// outside quotes; a carriage return right before that newline is dropped.
// An empty line is a record with no fields. The grammar is the transition
// csvstep, a machine of four states; the record reader and the splitter
// both take their decisions from it, and skip in bulk only over the bytes
// that it leaves in the same state.
//
// Reading a record. The record keeps its text as read, quotes included.
// Outside quotes only a newline (the end) and a quote matter; the state
// there, CSVSTART or CSVPLAIN, follows from the byte before the quote (a
// comma or nothing means CSVSTART), so the scan looks for two bytes, 16 at
// a time, copying as it goes: a record with no quote costs what a record
// of a single-byte RS does. Inside quotes it looks for the next quote
// alone. The stream's buffer is copied into the record buffer piece by
// piece, so a field of any length is held once by the reader, whatever
// the size of the stream's buffer.
#include "awk.h"

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

enum CsvState : uint8_t {
    CSVSTART,   // at the start of a field
    CSVPLAIN,   // inside a field that did not begin with a quote
    CSVQUOTED,  // inside the quotes of a quoted field
    CSVCLOSE,   // after a quote inside quotes: it closes unless a quote follows
};

// The state after byte c in state st. *keep tells whether c belongs to the
// field's value. A comma outside quotes ends the field: the state becomes
// CSVSTART with *keep false.
inline CsvState csvstep(CsvState st, uschar c, bool *keep) {
    *keep = true;
    if (st == CSVQUOTED) {
        if (c != '"')
            return CSVQUOTED;
        *keep = false;
        return CSVCLOSE;
    }
    if (c == '"') {
        if (st == CSVCLOSE)
            return CSVQUOTED;   // a doubled quote inside quotes: one quote
        if (st == CSVSTART) {
            *keep = false;
            return CSVQUOTED;
        }
    }
    if (c == ',') {
        *keep = false;
        return CSVSTART;
    }
    return CSVPLAIN;
}

// The first position in p[0, n) holding a newline or a quote, or n. The
// bytes before it are copied to dst as they are looked at (dst has room
// for n bytes).
inline size_t scanplain(const char *p, size_t n, char *dst) {
    size_t k = 0;
#ifdef __SSE2__
    const __m128i vn = _mm_set1_epi8('\n');
    const __m128i vq = _mm_set1_epi8('"');
    for (; k + 16 <= n; k += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + k), v);
        unsigned m = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, vn), _mm_cmpeq_epi8(v, vq))));
        if (m != 0)
            return k + static_cast<size_t>(__builtin_ctz(m));
    }
#endif
    for (; k < n; k++) {
        if (p[k] == '\n' || p[k] == '"')
            return k;
        dst[k] = p[k];
    }
    return n;
}

} // namespace

int readcsv(char **pbuf, int *pbufsize, Instream *s, bool newflag, const char *name, size_t *plen) {
    if (newflag)
        s->csvrecs = 0;
    size_t len = 0;
    bool got = false, ended = false;
    CsvState st = CSVSTART;   // inside quotes CSVQUOTED or CSVCLOSE; outside, see above
    for (;;) {
        if (s->pos == s->end && instream_fill(s) == 0)
            break;
        got = true;
        const char *p = s->buf + s->pos;
        size_t avail = s->end - s->pos;
        bool keep;
        if (st == CSVCLOSE) {
            // The byte after a quote inside quotes, which may have come
            // with the next read.
            st = csvstep(CSVCLOSE, static_cast<uschar>(p[0]), &keep);
            if (st == CSVQUOTED) {
                growrec(pbuf, pbufsize, len + 2, "readrec 1");
                (*pbuf)[len++] = '"';
                s->pos++;
            }
            continue;
        }
        if (st == CSVQUOTED) {
            const char *q = static_cast<const char *>(memchr(p, '"', avail));
            size_t take = q != nullptr ? static_cast<size_t>(q - p) + 1 : avail;
            growrec(pbuf, pbufsize, len + take + 1, "readrec 1");
            memcpy(*pbuf + len, p, take);
            len += take;
            s->pos += take;
            if (q != nullptr)
                st = csvstep(CSVQUOTED, '"', &keep);
            continue;
        }
        // A piece at a time, so that the record buffer grows with the record
        // and not with what the stream holds beyond it.
        size_t piece = avail < 256 ? avail : 256;
        growrec(pbuf, pbufsize, len + piece + 1, "readrec 1");
        size_t k = scanplain(p, piece, *pbuf + len);
        len += k;
        s->pos += k;
        if (k == piece)
            continue;
        s->pos++;
        if (p[k] == '\n') {
            ended = true;
            break;
        }
        // A quote: it opens a quoted field at the start of a field and is
        // an ordinary byte anywhere else.
        CsvState before = len == 0 || (*pbuf)[len - 1] == ',' ? CSVSTART : CSVPLAIN;
        st = csvstep(before, '"', &keep);
        (*pbuf)[len++] = '"';
    }
    if (!got)
        return 0;   // the buffer is left as it was: it may still hold $0
    if (ended && len > 0 && (*pbuf)[len - 1] == '\r')
        len--;
    (*pbuf)[len] = '\0';
    *plen = len;
    s->csvrecs++;
    // A field left open by a failed read is not the input's fault; the
    // caller reports the read error.
    if (st == CSVQUOTED && s->err == 0)
        WARNING("unterminated quoted field in input record %ld of %s", s->csvrecs,
                instream_name(s, name));
    return 1;
}

int csvsplit(const char *rec, size_t n, char *out) {
    if (n == 0)
        return 0;
    int count = 0;
    CsvState st = CSVSTART;
    char *o = out;
    const char *end = rec + n;
    for (const char *p = rec; p < end;) {
        // Runs that leave the state as it is: everything up to the next
        // quote inside quotes, up to the next comma in a plain field.
        const char *q = p;
        if (st == CSVQUOTED || st == CSVPLAIN) {
            q = static_cast<const char *>(
                memchr(p, st == CSVQUOTED ? '"' : ',', static_cast<size_t>(end - p)));
            if (q == nullptr)
                q = end;
        }
        memmove(o, p, static_cast<size_t>(q - p));
        o += q - p;
        p = q;
        if (p == end)
            break;
        bool keep;
        st = csvstep(st, static_cast<uschar>(*p), &keep);
        if (keep) {
            *o++ = *p;
        } else if (st == CSVSTART) {
            *o++ = '\0';
            count++;
        }
        p++;
    }
    *o = '\0';
    return count + 1;
}
