// Record input: walking the operands in ARGV, command-line assignments
// between files, reading one record at a time for every kind of RS, and
// keeping FILENAME, NR and FNR current.
//
// Reading a record. For a single-byte RS (and paragraph mode) the stream's
// buffer is searched for the separator (16 bytes at a time while copying
// for short records, memchr beyond) and each run of bytes up to it is
// copied once, straight into the caller's record buffer; a record longer
// than what the stream holds is copied chunk by chunk as the stream is
// refilled. The record buffer only grows (doubling, through adjbuf), so
// memory stays at the size of the longest record. A regular-expression RS
// is searched for by the regex subsystem over the stream's buffer in place.
// The record may contain NUL bytes; as a string it ends at the first.
// Most records of a stream already begun are read by a short path at the
// top of getrec, without its walk over the operands. Under --csv, RS has
// no say: readrec reads with readcsv (csv.cpp) instead.
#include "awk.h"

#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

char *record;                 // text of $0
int recsize = 8192;           // size of record; growth quantum of record buffers
Instream *infile;             // the input operand being read
const char *file = EMPTY;     // name of the current input operand
int argno = 1;                // index in ARGV of the operand being read
bool innew;                   // a stream was just opened
char *inputFS;                // FS saved when the current record was read
size_t inputFSsize;           // capacity of inputFS
unsigned long fsseen = ~0UL;
const char *recnumtest;       // $0 as read, number test pending

namespace {

bool initdone;                // the operands before the first file were examined
char *filecopy;               // owned copy behind file, so it outlives ARGV edits

Cell *argcloc;                // the ARGC cell, found when the input starts
Instream *stdinstream;        // instream_stdin(), found when the input starts

// ARGC as a number, read afresh: the program may have assigned it.
inline double argc() {
    Cell *c = argcloc;
    if (c == nullptr)
        return *ARGC;
    return (c->flags & NUM) ? c->numval : getfval(c);
}

void setfilename(const char *s) {
    Cell *c = lookup("FILENAME", symtab);
    if (c != nullptr)
        setsval(c, s);
}

// NR and FNR advance by one per record; on a short path (fast) a plain
// number is bumped in place, anything else goes through the assignment.
inline void bump(Cell *c, bool fast) {
    if (fast && (c->flags & (NUM | STR | CONVC | CONVO)) == NUM)
        c->numval += 1;
    else
        setfval(c, getfval(c) + 1);
}

// readupto beyond its first look: refilling the stream, records that
// reach past the buffer or past 256 bytes.
[[gnu::noinline]] bool readmore(Instream *s, int sep, char **pbuf, int *psize, size_t *plen, bool *got) {
    for (;;) {
        if (s->pos == s->end && instream_fill(s) == 0)
            return false;
        *got = true;
        char *start = s->buf + s->pos;
        size_t avail = s->end - s->pos;
        char *q = static_cast<char *>(memchr(start, sep, avail));
        size_t take = q != nullptr ? static_cast<size_t>(q - start) : avail;
        growrec(pbuf, psize, *plen + take + 1, "readrec 1");
        memcpy(*pbuf + *plen, start, take);
        *plen += take;
        s->pos += take;
        if (q != nullptr) {
            s->pos++;
            return true;
        }
    }
}

// Append bytes of s up to the separator sep (consumed, not stored) or the
// end of the stream. Returns true when the separator was found; else *got
// is set when any byte was read.
[[gnu::always_inline]] inline bool readupto(Instream *s, int sep, char **pbuf, int *psize, size_t *plen, bool *got) {
#ifdef __SSE2__
    // Most records are short and lie in the buffer: look for the separator
    // and copy in the same pass, 16 bytes at a time, for the first 256.
    const char *start = s->buf + s->pos;
    if (s->end - s->pos >= 256 && static_cast<size_t>(*psize) > *plen + 256) {
        const __m128i vs = _mm_set1_epi8(static_cast<char>(sep));
        char *dst = *pbuf + *plen;
        for (size_t k = 0; k < 256; k += 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(start + k));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + k), v);
            unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, vs)));
            if (m != 0) {
                size_t take = k + static_cast<size_t>(__builtin_ctz(m));
                *plen += take;
                s->pos += take + 1;
                return true;
            }
        }
        *plen += 256;
        s->pos += 256;
        *got = true;
    }
#endif
    return readmore(s, sep, pbuf, psize, plen, got);
}

// Paragraph mode: blank lines separate records, and newlines before the
// first paragraph are skipped. The arguments are readupto's; returns
// whether any byte of a record was read.
inline bool readpara(Instream *s, char **pbuf, int *psize, size_t *plen) {
    while ((s->pos < s->end || instream_fill(s) != 0) && s->buf[s->pos] == '\n')
        s->pos++;
    bool got = false;
    while (readupto(s, '\n', pbuf, psize, plen, &got)) {
        got = true;
        int c = instream_getc(s);
        if (c == EOF || c == '\n')
            break;
        growrec(pbuf, psize, *plen + 3, "readrec 2");
        (*pbuf)[(*plen)++] = '\n';
        (*pbuf)[(*plen)++] = static_cast<char>(c);
    }
    return got;
}

// What reading a record needs of RS: its kind, its byte or its automaton
// with the automaton's scan tables. Kept while RS is the plain string it
// was (sepchanges counts assignments; a number's text depends on CONVFMT),
// made anew for every record otherwise and with shortcuts off (makedfa's
// traces then come as they always did); the automaton is asked for again
// once the cache of makedfa has freed anything (dfaevictions).
enum Rskind : uint8_t { RSBYTE, RSPARA, RSCSV, RSREGEX };
struct Rsnow {
    unsigned long seen = ~0UL; // sepchanges when made, another number when not kept
    Rskind kind;
    uschar sep;                // RSBYTE: the separator
    Dfa *f;                    // RSREGEX: the automaton
    Rsscan scan;               // f's scan tables, copied: runblock reads them with f gone
    unsigned long evictions;   // dfaevictions when f was made
} rsnow;

[[gnu::noinline]] const Rsnow *rsmake() {
    Rsnow *a = &rsnow;
    const char *rs = strof(rsloc);
    a->seen = fastpaths() && (rsloc->flags & (STR | NUM)) == STR ? sepchanges : sepchanges - 1;
    a->sep = static_cast<uschar>(rs[0]);
    a->kind = csvinput ? RSCSV : rs[0] == '\0' ? RSPARA : rs[1] == '\0' ? RSBYTE : RSREGEX;
    if (a->kind == RSREGEX) {
        a->f = makedfa(rs, true);
        a->scan = *streamscan(a->f);
        a->evictions = dfaevictions;
    }
    return a;
}

// A run RS (see Rsscan::isrun), not at a stream's start: when the record
// and its separator lie in the first 16 bytes of the buffer, as they mostly
// do, both ends come from the masks of one block, without a further look
// at the bytes. The record is stored and its length returned; SIZE_MAX
// means fnematch must decide (nothing consumed).
[[gnu::always_inline]] inline size_t runblock([[maybe_unused]] const Rsscan *a,
                                              [[maybe_unused]] char **pbuf,
                                              [[maybe_unused]] int *pbufsize,
                                              [[maybe_unused]] Instream *s) {
#ifdef __SSE2__
    if (a->nlive <= 4 && s->end - s->pos >= 16 && *pbufsize >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s->buf + s->pos));
        __m128i e = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, a->vlive[0]), _mm_cmpeq_epi8(v, a->vlive[1])),
            _mm_or_si128(_mm_cmpeq_epi8(v, a->vlive[2]), _mm_cmpeq_epi8(v, a->vlive[3])));
        unsigned live = static_cast<unsigned>(_mm_movemask_epi8(e));
        unsigned nul = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
        if (live != 0) {
            unsigned i = static_cast<unsigned>(__builtin_ctz(live));
            unsigned run = (live & ~nul) >> i;    // the set's bytes from i on
            unsigned j = i + static_cast<unsigned>(__builtin_ctz(~run));
            // Neither a NUL in the record or the run, nor a run that may
            // go on past the block.
            if ((run & 1) != 0 && ((nul >> j) & 1) == 0 && j < 16) {
                _mm_storeu_si128(reinterpret_cast<__m128i *>(*pbuf), v);
                (*pbuf)[i] = '\0';
                s->pos += j;
                return i;
            }
        }
    }
#endif
    return SIZE_MAX;
}

} // namespace

void recinit(unsigned n) {
    record = static_cast<char *>(malloc(n));
    fields = static_cast<char *>(calloc(static_cast<size_t>(n) + 2 + FIELDSPAD, 1));
    fldtab = static_cast<Cell **>(calloc(nfields + 2, sizeof(Cell *)));
    Cell *rec = static_cast<Cell *>(calloc(1, sizeof(Cell)));
    char *name = static_cast<char *>(malloc(2));
    if (record == nullptr || fields == nullptr || fldtab == nullptr || rec == nullptr ||
        name == nullptr)
        FATAL("out of space for $0 and fields");
    recsize = static_cast<int>(n);
    fieldssize = static_cast<int>(n);
    record[0] = '\0';
    strcpy(name, "0");
    rec->kind = CELLVAL;
    rec->subkind = SUBFIELD;
    rec->name = name;
    putstrflags(rec, record, 0, REC | STR | DONTFREE);
    rec->numval = 0.0;
    rec->cvtfmt = nullptr;
    rec->next = nullptr;
    fldtab[0] = rec;
    makefields(1, nfields);
}

char *getargv(int n) {
    char key[24];
    snprintf(key, sizeof key, "%d", n);
    // ARGV is looked up by name: delete of the whole array replaces its table.
    Cell *argv = lookup("ARGV", symtab);
    if (argv == nullptr || !(argv->flags & ARR))
        return nullptr;
    Cell *x = lookup(key, argv->arr);
    if (x == nullptr)
        return nullptr;
    char *s = getsval(x);
    if (dbg)
        printf("getargv(%d) returns |%s|\n", n, s);
    return s;
}

void savefs() {
    const char *fs = strof(fsloc);
    fsseen = fastpaths() && (fsloc->flags & (STR | NUM)) == STR ? sepchanges : sepchanges - 1;
    if (inputFS != nullptr && strcmp(fs, inputFS) == 0)
        return;   // FS is what it was when last saved
    size_t len = strlen(fs);
    if (len >= inputFSsize) {
        char *t = static_cast<char *>(realloc(inputFS, len + 1));
        if (t == nullptr)
            FATAL("field separator %.10s... is too long", fs);
        inputFS = t;
        inputFSsize = len + 1;
    }
    memcpy(inputFS, fs, len + 1);
}

namespace {

void initgetrec() {
    initdone = true;
    argcloc = lookup("ARGC", symtab);
    stdinstream = instream_stdin();
    for (int i = 1; i < argc(); i++) {
        char *p = getargv(i);
        if (p == nullptr || *p == '\0') {
            argno++;
            continue;
        }
        if (!isclvar(p)) {
            setfilename(p);
            return;
        }
        setclvar(p);
        argno++;
    }
    infile = instream_stdin();
    innew = true;
}

// $0 becomes the text just read into buf, of length len when that is
// known to be its string length (SIZE_MAX otherwise).
inline void setrecord(char *buf, size_t len) {
    Cell *r = fldtab[0];
    dropstr(r);
    putstrflags(r, buf, len, REC | STR | DONTFREE);
    r->cvtfmt = nullptr;
    recnumtest = buf;
}

// $0 (if isrecord) becomes buf, just read from s, of string length len
// (SIZE_MAX: not known); NR and FNR advance as bump says. Returns 1.
inline int tookrecord(char *buf, size_t len, bool isrecord, Instream *s, bool fast) {
    if (isrecord)
        setrecord(buf, len);
    bump(nrloc, fast);
    bump(fnrloc, fast);
    if (s->nulrec)
        nulwarning(s, toint(getfval(fnrloc)), file);
    return 1;
}

[[gnu::noinline]] int getrec_general(char **pbuf, int *pbufsize, bool isrecord) {
    if (!initdone)
        initgetrec();
    if (dbg)
        printf("RS=<%s>, FS=<%s>, ARGC=%g, FILENAME=%s\n", *RS, *FS, argc(), *FILENAME);
    if (isrecord)
        newrecord();
    char saveb0 = **pbuf;   // readrec empties the buffer
    while (argno < argc() || infile == stdinstream) {
        if (dbg)
            printf("argno=%d, file=|%s|\n", argno, file);
        if (infile == nullptr) {
            char *name = getargv(argno);
            if (name == nullptr || *name == '\0') {
                argno++;
                continue;
            }
            if (isclvar(name)) {
                setclvar(name);
                argno++;
                // The assignment comes before the next file's first record,
                // so an FS set here splits that record.
                if (isrecord)
                    savefs();
                continue;
            }
            char *t = tostring(name);
            free(filecopy);
            filecopy = t;
            file = t;
            setfilename(file);
            if (dbg)
                printf("opening file %s\n", file);
            if (file[0] == '-' && file[1] == '\0')
                infile = instream_stdin();
            else if ((infile = instream_open(file)) == nullptr)
                FATAL("can't open file %s", file);
            innew = true;
            setfval(fnrloc, 0.0);
        }
        int c = readrec(pbuf, pbufsize, infile, innew, file);
        innew = false;
        if (c < 0)
            FATAL("read error on %s", instream_name(infile, file));
        if (c != 0 || **pbuf != '\0')
            return tookrecord(*pbuf, SIZE_MAX, isrecord, infile, fastpaths());
        if (infile != stdinstream)
            instream_close(infile);
        infile = nullptr;
        argno++;
    }
    **pbuf = saveb0;
    return 0;
}

// readrec with RS as rs has it, inline in getrec's short path too. *plen
// gets the record's string length, SIZE_MAX when not known (a regex RS)
// or when a NUL byte ends the string sooner; the record is then marked
// for nulwarning. At the end of the file (0) *pbuf is left as it was.
[[gnu::always_inline]] inline int readrecord(char **pbuf, int *pbufsize, Instream *s, bool newflag,
                                             const char *name, const Rsnow *rs, size_t *plen) {
    size_t len = 0;
    int r = 1;
    if (rs->kind == RSCSV) {
        r = readcsv(pbuf, pbufsize, s, newflag, name, &len);
    } else if (rs->kind == RSREGEX) {
        r = fnematch(rs->evictions == dfaevictions ? rs->f : rsmake()->f, s, pbuf, pbufsize,
                     newflag);
        len = SIZE_MAX;
    } else {
        bool got = false;
        if (rs->kind == RSBYTE ? !readupto(s, rs->sep, pbuf, pbufsize, &len, &got) && !got
                               : !readpara(s, pbuf, pbufsize, &len))
            r = 0;
        else {
            growrec(pbuf, pbufsize, len + 1, "readrec 3");
            (*pbuf)[len] = '\0';
        }
    }
    s->nrec += r;
    if (s->err != 0)
        return -1;
    if (s->sawnul && len != SIZE_MAX && memchr(*pbuf, '\0', len) != nullptr) {
        s->nulrec = true;
        len = SIZE_MAX;
    }
    *plen = len;
    return r;
}

// getrec once it has the stream s: the record, unless runblock has read
// it (len: its length, else SIZE_MAX), then $0, the FS to split it with,
// NR and FNR.
[[gnu::noinline]] int getrec_read(char **pbuf, int *pbufsize, bool isrecord, Instream *s,
                                  size_t len) {
    if (len == SIZE_MAX && readrecord(pbuf, pbufsize, s, false, file, &rsnow, &len) <= 0)
        return getrec_general(pbuf, pbufsize, isrecord);
    if (isrecord)
        newrecord();
    return tookrecord(*pbuf, len, isrecord, s, true);
}

} // namespace

// The next record of a stream already begun is mostly read here: what
// getrec_general would read, without its walk over the operands. At the
// end of the stream or after a failed read, the general way decides and
// reports; what the attempt consumed (blank lines before a paragraph)
// would be skipped there too, and $0, which *pbuf may hold, is kept for it.
// The short record of a run RS known unchanged, found in one block, is
// taken here in a small frame, when its bookkeeping needs no call.
int getrec(char **pbuf, int *pbufsize, bool isrecord) {
    Instream *s = infile;
    // ARGC read as argc() does, an ARGC that is not a plain number leaving
    // the decision to the general way, as does an RS not kept (which it
    // never is with shortcuts off).
    Cell *ac = argcloc;
    const Rsnow *rs = &rsnow;
    if (s == nullptr || innew || rs->seen != sepchanges || ac == nullptr || !(ac->flags & NUM) ||
        !(argno < ac->numval || s == stdinstream))
        return getrec_general(pbuf, pbufsize, isrecord);
    size_t len = SIZE_MAX;
    if (rs->kind == RSREGEX && rs->scan.isrun) {
        len = runblock(&rs->scan, pbuf, pbufsize, s);
        Cell *r = fldtab[0], *nr = nrloc, *fnr = fnrloc;
        constexpr unsigned kinds = NUM | STR | CONVC | CONVO;
        if (len != SIZE_MAX && isrecord && fsseen == sepchanges && !ownsstr(r) &&
            (nr->flags & kinds) == NUM && (fnr->flags & kinds) == NUM) {
            newrecord();
            setrecord(*pbuf, len);
            nr->numval += 1;
            fnr->numval += 1;
            return 1;
        }
    }
    return getrec_read(pbuf, pbufsize, isrecord, s, len);
}

int readrec(char **pbuf, int *pbufsize, Instream *s, bool newflag, const char *name) {
    size_t len;
    **pbuf = '\0';   // what reads no record leaves the buffer empty
    const Rsnow *rs = rsnow.seen == sepchanges ? &rsnow : rsmake();
    int r = readrecord(pbuf, pbufsize, s, newflag, name, rs, &len);
    if (dbg)
        printf("readrec saw <%s>, returns %d\n", *pbuf, r);
    return r;
}

void nulwarning(Instream *s, long nr, const char *name) {
    s->nulrec = false;
    if (!s->nulwarned)
        WARNING("input record %ld of %s holds a NUL byte; text after it is ignored", nr,
            instream_name(s, name));
    s->nulwarned = true;
}

void nextfile() {
    if (infile != nullptr && infile != instream_stdin())
        instream_close(infile);
    infile = nullptr;
    argno++;
}
