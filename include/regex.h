// Regular expressions: parsing, the lazily built automaton with its cache,
// and the matchers.
#pragma once

#ifdef __SSE2__
#include <emmintrin.h>
#endif

constexpr int NCHARS = 256 + 3; // width of a transition row (bytes; 256..258 unused)
constexpr int HAT = NCHARS + 2; // pseudo-symbol for the start of the subject (261)
constexpr int NFA = 128;        // automata kept in the cache

struct Position {               // one leaf of the expression
    int ptype;                  // the leaf's operator (CHAR, DOT, CCL, ...)
    union {
        int i;                  // character code of a CHAR
        uschar *up;             // member bytes of a CCL or NCCL (owned)
    } pvalue;
    int *pfollow;               // count, then follow positions in decreasing order
};

struct Dfa {
    int **trans;                // trans[s][c]: next state, 0 = not yet computed
    uschar *accepting;          // 1 when state s holds the final position
    char *text;                 // copy of the expression (cache key with anchored)
    int **stateset;             // positions of each state: count, then positions
    int state_count;            // states for which the arrays have room
    int anchored;               // the anchoring flag given to makedfa
    int lastuse;                // cache stamp
    int initstate;              // state after HAT
    int laststate;              // highest state in use
    int finalpos;               // number of the FINAL position
    Position *postab;           // one entry per position
    int *follows;               // the positions' follow lists, one block (owned)
    void *index;                // engine-private: states by position set, prefilter data
};

// The only entry for other subsystems: compile text (cached at run time;
// a cached automaton stays valid until the next makedfa). A malformed text
// is fatal.
Dfa *makedfa(const char *s, bool anchor);
// Counts the automata the cache of makedfa has freed; while it is unchanged,
// a Dfa* makedfa returned earlier is still alive.
extern unsigned long dfaevictions;
// Whether name (n bytes) names a class of the bracket form [:name:]; the
// lexer asks it to find where a bracket expression of a literal ends.
bool isclassname(const char *name, size_t n);
Dfa *mkdfa(const char *s, bool anchor);      // compile, bypassing the cache
int cgoto(Dfa *f, int s, int c);             // compute and store one transition
void freefa(Dfa *f);                         // free an automaton (null is fine)

// Per byte value: whether a run begun in state 2 dies on that byte at its
// first step (trans[2][c] would be the dead state 1); the byte 0 is never
// marked. Null when state 2 accepts, so that every start matches at once.
// Fixed for the automaton's whole life: made once, when it is compiled.
const bool *startskips(Dfa *f);
// The bytes every match of f is an occurrence of, when the expression is
// nothing but a run of literal bytes: every match then has that one
// non-zero length, *len, and no empty match or anchor can arise. Null for
// any other expression.
const char *plainliteral(Dfa *f, size_t *len);
int match(Dfa *f, const char *p);            // 1 if p contains a match
int pmatch(Dfa *f, const char *p);           // leftmost-longest; sets patbeg/patlen
int nematch(Dfa *f, const char *p);          // same, non-empty matches only
// The matches gsub makes after a non-empty one, from p on: leftmost-longest
// matches begun in state 2 (so "^" does not match), each search starting
// where the match before it ended. Up to max non-empty ones go into beg[]
// and len[], and their number is returned. The run ends early after a
// match that reaches the end of the subject or when no match is left
// (*more = 0), and at an empty match, left in patbeg/patlen (*more = 1);
// *more = 2 when max were stored (the next search starts after the last).
int pmatchrun(Dfa *f, const char *p, const char **beg, int *len, int max, int *more);
// What reading records with the expression as RS needs besides the
// automaton, made once for it: the bytes on which a search from state 2
// dies at its first step, and whether the expression matches exactly the
// maximal runs of one set of bytes (as "[ \n]+" does), which a scan can
// then find without the automaton.
struct Rsscan {
    bool dead[256];             // a search from state 2 dies at once on this byte (never 0)
    int nlive;                  // bytes not dead (0 included) when at most 4, else 5
#ifdef __SSE2__
    __m128i vlive[4];           // those bytes, each in every lane, the last repeated to fill
#endif
    bool isrun;                 // the expression is the runs of one set of bytes
    bool inrun[256];            // the bytes of that set (never 0)
};
const Rsscan *streamscan(Dfa *f);           // kept with f, made when first asked for
// One record read from s up to the next non-empty match of f (the record
// separator, consumed, not stored) or the end of the input, into *pbuf
// with its NUL (grown as growrec does); atstart: s is at its first byte,
// where "^" matches. A NUL byte in the data ends the record and is dropped.
// Returns 1 when a record was read, 0 at the end of the input (*pbuf is
// then left as it was).
int fnematch(Dfa *f, Instream *s, char **pbuf, int *pbufsize, bool atstart);
