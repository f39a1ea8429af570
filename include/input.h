// Input: the interpreter's own buffered input stream, record reading for
// every RS and for comma-separated values, operands and command-line
// assignments, field splitting and rebuilding of $0.
#pragma once

#include <climits>

// A buffered input stream read with large read(2) calls. Bytes in
// buf[pos, end) are not yet consumed.
struct Instream {
    int fd;             // descriptor read from
    FILE *pfp;          // the popen handle for a command, else null
    char *buf;          // buffer
    size_t pos, end;    // unconsumed bytes are buf[pos..end)
    size_t cap;         // size of buf
    bool eof;           // read(2) returned 0 (or failed)
    int err;            // errno of a failed read(2), else 0
    bool sawnul;        // a NUL byte has been read into buf
    bool nulrec;        // the record readrec just read held a NUL byte (nulwarning clears it)
    bool nulwarned;     // nulwarning has reported this stream
    long nrec;          // records readrec has read from the stream
    long csvrecs;       // records read by readcsv since the stream began
};

Instream *instream_open(const char *path);   // open a file; null (errno set) on failure
Instream *instream_popen(const char *cmd);   // run cmd through /bin/sh, read its output; null on failure
Instream *instream_stdin();                  // the one stream of descriptor 0
const char *instream_name(const Instream *s, const char *name); // s as messages name it: name, or "standard input"
int instream_fill(Instream *s);              // read more; returns bytes now unconsumed, 0 at end (or error: err set)
int instream_close(Instream *s);             // close (pclose status for commands); stdin is only reset (buffer dropped)
// Next byte or EOF.
inline int instream_getc(Instream *s) {
    if (s->pos < s->end) return (unsigned char)s->buf[s->pos++];
    if (instream_fill(s) == 0) return EOF;
    return (unsigned char)s->buf[s->pos++];
}

// The text of $0 as getrec left it, while its number test is still to be
// made (null once made): the test waits until fieldadr hands $0 out.
extern const char *recnumtest;

// Make room for need bytes in a record buffer (*pbuf of *psize bytes).
// Growth doubles, so that a record of any length costs a bounded number of
// copies; beyond INT_MAX bytes, FATAL "out of memory in %s" with tag.
inline void growrec(char **pbuf, int *psize, size_t need, const char *tag) {
    if (need <= static_cast<size_t>(*psize))
        return;
    constexpr size_t most = static_cast<size_t>(INT_MAX);
    if (need > most)
        FATAL("out of memory in %s", tag);
    size_t twice = 2 * static_cast<size_t>(*psize);
    size_t want = twice < most ? twice : most;
    if (want < need)
        want = need;
    adjbuf(pbuf, psize, static_cast<int>(want), recsize, nullptr, tag);
}

void recinit(unsigned n);
// Is RS empty (paragraph mode), where a newline also separates fields and
// split's pieces? A number assigned to RS never is, whatever its stale
// string slot holds.
inline bool paragraphmode() { return (rsloc->flags & STR) && rsloc->strval[0] == '\0'; }
// Read the next record of the main input into *pbuf; 1 if read, 0 at end.
int getrec(char **pbuf, int *pbufsize, bool isrecord);
// Read one record from s with the current RS (as CSV under --csv); 1 if
// read, 0 at end of file, -1 when reading failed (what was read of the
// record is dropped). name is the stream's name for messages.
int readrec(char **pbuf, int *pbufsize, Instream *s, bool newflag, const char *name);
// Read one CSV record from s into *pbuf as readrec does, its length to
// *plen; at the end of the file with nothing read, returns 0 and leaves
// *pbuf untouched. A quoted field still open at the end of the file ends
// there, with a WARNING that names the record's number in the stream and
// name.
int readcsv(char **pbuf, int *pbufsize, Instream *s, bool newflag, const char *name, size_t *plen);
// Split the CSV record rec[0, n) into the values of its fields, written to
// out one after another, each ended by a NUL (out needs n + 1 bytes and
// may be rec itself). Returns the number of fields, 0 for an empty record.
int csvsplit(const char *rec, size_t n, char *out);
// Warn, once per stream, that its record number nr (read from the input named
// name) held a NUL byte: the string ends there, and the loss must not be silent.
void nulwarning(Instream *s, long nr, const char *name);
char *getargv(int n);                        // ARGV[n]'s string, or null
bool isclvar(const char *arg);               // arg has the form name=value
void setclvar(char *arg);                    // perform name=value
void savefs();                               // inputFS = FS
// sepchanges when inputFS was last made FS, another number when FS is not
// a plain string or shortcuts are off (inputFS is then saved every time).
extern unsigned long fsseen;
// $0 is replaced: the fields are split anew when needed, with FS saved if it
// changed: the one test of "is FS unchanged?".
inline void newrecord() {
    donefld = false;
    donerec = true;
    if (fsseen != sepchanges)
        savefs();
}
void nextfile();                             // close the current input operand

// fields holds fieldssize + 2 + FIELDSPAD bytes: splitting reads whole
// 64-byte blocks, which may run past the end of the record.
constexpr int FIELDSPAD = 64;
void fldbld();                               // split $0 into fields with inputFS
void recbld();                               // rebuild $0 from the fields with OFS
void makefields(int n1, int n2);
void newfld(int n);
void setlastfld(int n);
Cell *fieldadr(int n);                       // FATAL for a negative or huge field number
// fieldadr(n) is fldtab[n], with nothing to fill, grow or note, for
// 1 <= n <= fieldsready.
extern int fieldsready;
// fieldadr, inline for those fields.
inline Cell *fieldref(int n) {
    if (static_cast<unsigned>(n) - 1u < static_cast<unsigned>(fieldsready))
        return fldtab[n];
    return fieldadr(n);
}
struct NumStart {
    bool t[256];
};
extern const NumStart numstart;   // t[c]: c may begin the text of a number
// fieldadr(0), inline: the call is made only while $0's number test is
// pending and a number may begin its text.
inline Cell *recordadr() {
    Cell *r = fldtab[0];
    if (recnumtest != nullptr &&
        (recnumtest != r->strval || numstart.t[static_cast<unsigned char>(*recnumtest)]))
        return fieldadr(0);
    recnumtest = nullptr;
    return r;
}
// Is the whole of s a number (is_valid_number with no trailing text)? The
// value goes to *v. Plain decimals are decided without strtod.
bool numtext(const char *s, double *v);
