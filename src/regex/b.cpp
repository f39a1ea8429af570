// The regular-expression engine: the parser of the expression text, the
// lazily built deterministic automaton with its cache of compiled
// expressions, and the four matchers.

#include <algorithm>
#include <cassert>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "awk.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

const char *patbeg;
int patlen;

namespace {

// ---------------------------------------------------------------------------
// Limits. None of them is reached by a realistic expression; each exists so
// that hostile input ends with a message instead of exhausting the stack or
// memory.
constexpr int MAXREP = 255;            // largest bound of a {m,n} repetition
constexpr size_t MAXREWRITE = 1 << 16; // longest text a repetition may produce
constexpr int MAXNEST = 1000;          // deepest nesting of groups
constexpr int MAXSTATES = 2048;        // states of one automaton before a flush
constexpr size_t MAXSETINTS = 1 << 22; // their position lists' size before a flush
constexpr size_t MAXFOLLOW = 1 << 24;  // follow-list entries of one automaton
constexpr size_t MAXLIT = 64;          // longest literal the prefilter looks for
constexpr size_t MEMOWORK = 1 << 16;   // steps of pmatch before runs are remembered

// ---------------------------------------------------------------------------
// Parser state; one expression is parsed at a time. Offsets rather than
// pointers are kept into curre because a repetition replaces the text.
int rtok;                     // the current token
int rlxval;                   // character code of the last CHAR token
char *classtext;              // collected text of the last bracket expression
const char *origre;           // text handed to mkdfa (the caller's)
char *curre;                  // text being lexed: origre or a rewritten copy
size_t lexpos;                // cursor of relex in curre
const char *retext;           // the text as given to reparse, for messages
size_t tokstart;              // where the last token began
long atomstart;               // where the last atom began; -1 when there is none
int parendepth;               // "(" tokens not yet closed
char *classbuf;               // bracket expressions are collected here
int classbufsz;
char *cclbuf;                 // cclenter builds its member list here
int cclbufsz;

// Work sets of the construction and of cgoto.
int *setvec;                  // 1 for each position in the set being built
int *tmpset;                  // the set: count, then positions (maxsetvec+1 ints)
int maxsetvec;                // capacity of setvec
int nset;                     // positions marked in setvec
int npos;                     // positions numbered so far

// The cache of automata compiled at run time.
Dfa *fatab[NFA];
int nfatab;
uint32_t fahash[NFA];         // keyhash of each cached automaton's text and flag
int useclock = 1;
} // namespace
// Bumped whenever the cache frees an automaton, so that a caller keeping a
// Dfa* from makedfa between calls can tell whether it may still be valid.
unsigned long dfaevictions;
namespace {

struct Charclass {
    const char *cc_name;
    int cc_namelen;
    int (*cc_func)(int);
};

int xisblank(int c) { return c == ' ' || c == '\t'; }

const Charclass charclasses[] = {
    {"alnum", 5, isalnum}, {"alpha", 5, isalpha}, {"blank", 5, xisblank},
    {"cntrl", 5, iscntrl}, {"digit", 5, isdigit}, {"graph", 5, isgraph},
    {"lower", 5, islower}, {"print", 5, isprint}, {"punct", 5, ispunct},
    {"space", 5, isspace}, {"upper", 5, isupper}, {"xdigit", 6, isxdigit},
    {nullptr, 0, nullptr},
};

} // namespace

bool isclassname(const char *name, size_t n) {
    for (const Charclass *cc = charclasses; cc->cc_name != nullptr; cc++)
        if (static_cast<size_t>(cc->cc_namelen) == n && strncmp(name, cc->cc_name, n) == 0)
            return true;
    return false;
}

namespace {

[[noreturn]] void overflo(const char *s) {
    FATAL("regular expression too big: out of space in %.30s...", s);
}

// ---------------------------------------------------------------------------
// Engine-private data of an automaton, hung on Dfa::index.
//
// The states are found by their position lists through an open-addressing
// hash table, so that discovering whether a list is already a state costs
// one probe sequence instead of a scan of all states. Lists are unique, so
// the first equal state a linear scan would find is the only one, and the
// numbering is the same as with a scan.
//
// The table of states is bounded: when MAXSTATES would be passed, or the
// states' lists would outgrow MAXSETINTS, every state beyond those made by
// makeinit is dropped together with every transition, and construction
// starts again from there. Matching stays
// correct because a matcher holds only its current state, which cgoto hands
// back as a fresh state; the start states keep their numbers, so callers
// that switch initstate to 2 and back are unaffected.
//
// The prefilter data come from the tree: a literal that every match must
// contain, how many bytes a match can have before it (so that a search can
// start that far before its next occurrence), whether the expression is
// nothing but the literal, and the bytes that can begin a match from
// state 2.
struct Engine {
    int *slots;               // state numbers, 0 = empty; size nslots (a power of 2)
    int nslots;
    int used;
    uint32_t *hashes;         // hash of each state's list
    int nhashes;
    int nkeep;                // states made by makeinit (kept by a flush)
    int flushes;              // flushes so far (state numbers change at each)
    size_t setints;           // size of the lists of the states beyond nkeep
    char *lit;                // required literal, or null
    int litlen;
    int litk;                 // offset in lit of its rarest byte, searched first
    int maxpre;               // most bytes a match can have before lit; -1: no bound
    bool purelit;             // the expression is exactly lit
    bool skipok;              // state 2 does not accept; skip[] is valid
    int single;               // the only byte in which a match can begin (0: none), or -1
    bool skip[256];           // byte cannot begin a match from state 2
    Rsscan *scan;             // made by streamscan when first asked for, or null
};

Engine *eng(Dfa *f) { return static_cast<Engine *>(f->index); }

uint32_t sethash(const int *set) {
    uint64_t h = 0x9e3779b97f4a7c15ull;
    for (int i = 0; i <= set[0]; i++)
        h = (h ^ static_cast<uint32_t>(set[i])) * 0x100000001b3ull;
    return static_cast<uint32_t>(h ^ (h >> 32));
}

bool sameset(const int *a, const int *b) {
    return a[0] == b[0] && memcmp(a + 1, b + 1, sizeof(int) * a[0]) == 0;
}

void index_put(Dfa *f, int st) {
    Engine *e = eng(f);
    if (st >= e->nhashes) {
        int n = std::max(st + 1, e->nhashes * 2);
        auto *h = static_cast<uint32_t *>(realloc(e->hashes, sizeof(uint32_t) * n));
        if (h == nullptr) overflo("cgoto");
        e->hashes = h;
        e->nhashes = n;
    }
    if (2 * (e->used + 1) > e->nslots) {
        int n = e->nslots ? e->nslots * 2 : 64;
        auto *sl = static_cast<int *>(calloc(n, sizeof(int)));
        if (sl == nullptr) overflo("cgoto");
        for (int i = 0; i < e->nslots; i++) {
            int t = e->slots[i];
            if (t == 0) continue;
            unsigned k = e->hashes[t] & (n - 1);
            while (sl[k] != 0) k = (k + 1) & (n - 1);
            sl[k] = t;
        }
        free(e->slots);
        e->slots = sl;
        e->nslots = n;
    }
    uint32_t h = sethash(f->stateset[st]);
    e->hashes[st] = h;
    unsigned k = h & (e->nslots - 1);
    while (e->slots[k] != 0) k = (k + 1) & (e->nslots - 1);
    e->slots[k] = st;
    e->used++;
}

// The state whose list equals set, or 0.
int index_find(Dfa *f, const int *set) {
    Engine *e = eng(f);
    if (e->nslots == 0) return 0;
    uint32_t h = sethash(set);
    for (unsigned k = h & (e->nslots - 1);; k = (k + 1) & (e->nslots - 1)) {
        int t = e->slots[k];
        if (t == 0) return 0;
        if (e->hashes[t] == h && sameset(f->stateset[t], set)) return t;
    }
}

void index_rebuild(Dfa *f) {
    Engine *e = eng(f);
    memset(e->slots, 0, sizeof(int) * e->nslots);
    e->used = 0;
    for (int t = 1; t <= f->laststate; t++) index_put(f, t);
}

// ---------------------------------------------------------------------------
// Regular-expression tree nodes. They are plain Nodes, allocated here so
// that freetr can release them. The construction keeps in nkind a leaf's
// position (in an inner node, whether it can match the empty string), in
// nlink the parent, in opnd[2] the top of the node's chain of OR parents
// and in opnd[3] the longest text the node can match.
//
// A tree lives only while its expression is compiled, so its nodes come
// from a pool that freetr empties for the next one: compiling the many
// expressions of a program that builds them from its data allocates no
// nodes once the pool has grown to the largest tree.
struct NodePool {
    static constexpr size_t CHUNK = 256;
    Node **chunks = nullptr;
    size_t nchunks = 0, used = 0;   // nodes handed out since the last freetr
    Node *take() {
        if (used == nchunks * CHUNK) {
            auto **nc = static_cast<Node **>(realloc(chunks, sizeof(Node *) * (nchunks + 1)));
            if (nc == nullptr) overflo("reparse");
            chunks = nc;
            chunks[nchunks] = static_cast<Node *>(malloc(sizeof(Node) * CHUNK));
            if (chunks[nchunks] == nullptr) overflo("reparse");
            nchunks++;
        }
        Node *x = &chunks[used / CHUNK][used % CHUNK];
        used++;
        memset(static_cast<void *>(x), 0, sizeof(Node));
        return x;
    }
};
NodePool nodepool;

Node *renode(int op, Node *l, Node *r) {
    Node *x = nodepool.take();
    x->opcode = op;
    x->opnd[0] = l;
    x->opnd[1] = r;
    return x;
}

bool isleaf(int op) {
    switch (op) {
    case CHAR: case DOT: case ALL: case EMPTYRE: case FINAL: case CCL: case NCCL:
        return true;
    default:
        return false;
    }
}

bool emptyclass(const Node *x) {
    return x->opcode == CCL && *reinterpret_cast<const char *>(x->opnd[1]) == 0;
}

// ---------------------------------------------------------------------------
// Escapes.

int hexstr(const char **pp) {
    const char *p = *pp;
    int n = 0;
    for (int i = 0; i < 2 && isxdigit(static_cast<uschar>(*p)); i++, p++) {
        int c = static_cast<uschar>(*p);
        n = 16 * n + (isdigit(c) ? c - '0' : tolower(c) - 'a' + 10);
    }
    *pp = p;
    return n;
}

// Decode the escape whose first byte (after the backslash) is at *pp. A
// backslash that ends the text stands for itself and nothing is consumed
// (relex refuses one; inside a bracket expression it cannot reach here).
int quoted(const char **pp) {
    const char *p = *pp;
    int c = static_cast<uschar>(*p);
    if (c == 0) return '\\';
    p++;
    if (c == 'x') {
        c = hexstr(&p);
    } else if (c >= '0' && c <= '7') {
        int n = c - '0';
        for (int i = 1; i < 3 && *p >= '0' && *p <= '7'; i++, p++)
            n = 8 * n + (*p - '0');
        c = n;
    } else {
        c = escletter(c);
    }
    *pp = p;
    return c;
}

// ---------------------------------------------------------------------------
// Bracket expressions.

// Store c at (*bi)++ in the buffer *buf of *size bytes, grown as needed.
void bufput(char **buf, int *size, int *bi, int c, const char *what) {
    if (*bi + 1 >= *size) adjbuf(buf, size, *bi + 2, 100, nullptr, what);
    (*buf)[(*bi)++] = static_cast<char>(c);
}

// Expand a collected bracket text into its member bytes; frees the text.
char *cclenter(char *text) {
    if (cclbuf == nullptr) {
        cclbuf = static_cast<char *>(malloc(100));
        if (cclbuf == nullptr)
            FATAL("out of space for character class [%.10s...] 1", text);
        cclbufsz = 100;
    }
    int bi = 0;
    const char *p = text;
    int c;
    while ((c = static_cast<uschar>(*p++)) != 0) {
        if (c == '\\') {
            c = quoted(&p);
        } else if (c == '-' && bi > 0 && cclbuf[bi - 1] != 0 && *p != 0) {
            int hi = static_cast<uschar>(*p++);
            if (hi == '\\') hi = quoted(&p);
            int lo = static_cast<uschar>(cclbuf[bi - 1]);
            if (hi > 255) hi = 255;
            if (hi < lo) {
                bi--;
            } else {
                for (int i = lo + 1; i <= hi; i++) bufput(&cclbuf, &cclbufsz, &bi, i, "cclenter1");
            }
            continue;
        }
        bufput(&cclbuf, &cclbufsz, &bi, c, "cclenter2");
    }
    cclbuf[bi] = 0;
    if (dbg) printf("cclenter: in = |%s|, out = |%s|\n", text, cclbuf);
    free(text);
    char *s = strdup(cclbuf);
    if (s == nullptr) FATAL("out of space for character class [%.10s...] 1", cclbuf);
    return s;
}

void classput(int *bi, int c, const char *what) { bufput(&classbuf, &classbufsz, bi, c, what); }

// Every byte from 1 to 255 for which pred holds, in increasing order,
// into classbuf at *bi, a backslash doubled for cclenter.
void classfill(int *bi, int (*pred)(int)) {
    for (int i = 1; i < 256; i++) {
        if (!pred(i)) continue;
        if (i == '\\') classput(bi, '\\', "relex2");
        classput(bi, i, "relex2");
    }
}

void classalloc() {
    if (classbuf == nullptr) {
        classbuf = static_cast<char *>(malloc(100));
        if (classbuf == nullptr) FATAL("out of space in reg expr %.10s..", retext);
        classbufsz = 100;
    }
}

int isword(int c) { return isalnum(c) || c == '_'; }

// \s and \w outside brackets: the class of blanks ([[:space:]]) and of
// word bytes ([[:alnum:]_]); \S and \W are their complements.
int relexescclass(int e) {
    classalloc();
    int bi = 0;
    classfill(&bi, e == 's' || e == 'S' ? isspace : isword);
    classbuf[bi] = 0;
    classtext = strdup(classbuf);
    if (classtext == nullptr) FATAL("out of space in reg expr %.10s..", retext);
    return e == 's' || e == 'w' ? CCL : NCCL;
}

// The bracket expression whose "[" has just been read.
int relexclass() {
    classalloc();
    bool negated = false;
    if (curre[lexpos] == '^') {
        negated = true;
        lexpos++;
    }
    size_t rest = strlen(curre + lexpos);
    if (rest > INT_MAX / 4) FATAL("out of space in reg expr %.10s..", retext);
    int want = 2 * static_cast<int>(rest) + 1;
    adjbuf(&classbuf, &classbufsz, want, want, nullptr, "relex1");
    int bi = 0;
    for (;;) {
        int c = static_cast<uschar>(curre[lexpos++]);
        if (c == '\\') {
            int d = static_cast<uschar>(curre[lexpos]);
            if (d == 0) FATAL("nonterminated character class %.20s...", retext);
            lexpos++;
            classput(&bi, '\\', "relex1");
            classput(&bi, d, "relex1");
        } else if (c == 0) {
            lexpos--;
            FATAL("nonterminated character class %.20s", retext);
        } else if (c == ']' && bi > 0) {
            classbuf[bi] = 0;
            classtext = strdup(classbuf);
            if (classtext == nullptr) FATAL("out of space in reg expr %.10s..", retext);
            return negated ? NCCL : CCL;
        } else if (c == '[' && curre[lexpos] == ':') {
            const char *name = curre + lexpos + 1;
            const Charclass *cc = charclasses;
            for (; cc->cc_name != nullptr; cc++) {
                int n = cc->cc_namelen;
                if (strncmp(name, cc->cc_name, n) == 0 && name[n] == ':' && name[n + 1] == ']')
                    break;
            }
            if (cc->cc_name == nullptr) {
                classput(&bi, '[', "relex1");
                continue;
            }
            lexpos += cc->cc_namelen + 3;
            classfill(&bi, cc->cc_func);
        } else if (c == '[' && (curre[lexpos] == '.' || curre[lexpos] == '=')) {
            int kind = static_cast<uschar>(curre[lexpos]);
            int x = static_cast<uschar>(curre[lexpos + 1]);
            if (x != 0 && curre[lexpos + 2] == kind && curre[lexpos + 3] == ']') {
                lexpos += 4;
                if (curre[lexpos] == ']') {
                    lexpos++;
                    rlxval = x;
                    return CHAR;
                }
            } else {
                lexpos += x != 0 ? 2 : 1;
            }
        } else {
            classput(&bi, c, "relex1");
        }
    }
}

// ---------------------------------------------------------------------------
// Bounded repetitions are rewritten in the text: the atom before "{" is
// copied as often as the bounds say, and lexing restarts right after the
// original atom so that the parser meets the copies as further atoms.

// Replace curre[brace, after) by ins (the atom's copies); lexing resumes at
// resume.
void rewriterep(size_t brace, size_t after, const char *ins, size_t inslen, size_t resume) {
    size_t tail = strlen(curre + after);
    size_t len = brace + inslen + tail;
    if (len > MAXREWRITE) overflo("rewriterep");
    char *s = static_cast<char *>(malloc(len + 1));
    if (s == nullptr) FATAL("out of space in reg expr %.10s..", retext);
    memcpy(s, curre, brace);
    memcpy(s + brace, ins, inslen);
    memcpy(s + brace + inslen, curre + after, tail + 1);
    if (curre != origre) free(curre);
    curre = s;
    lexpos = resume;
}

// The repetition whose "{" has just been read; -1 when the text was
// rewritten and lexing must start again at lexpos.
int relexrep() {
    size_t brace = tokstart;
    if (!isdigit(static_cast<uschar>(curre[lexpos]))) {
        rlxval = '{';
        return CHAR;
    }
    int m = 0, n = -1;        // n: -1 for {m}, -2 for {m,}
    int cur = 0;
    bool comma = false, digits = false, big = false;
    for (;;) {
        int c = static_cast<uschar>(curre[lexpos]);
        if (c == 0) FATAL("nonterminated character class %.20s", retext);
        lexpos++;
        if (isdigit(c)) {
            cur = 10 * cur + (c - '0');
            if (cur > MAXREP) {
                big = true;
                cur = MAXREP + 1;
            }
            digits = true;
        } else if (c == ',') {
            if (comma) FATAL("illegal repetition expression: class %.20s", retext);
            comma = true;
            m = cur;
            cur = 0;
            digits = false;
        } else if (c == '}') {
            if (!comma) {
                m = cur;
                n = -1;
            } else {
                n = digits ? cur : -2;
            }
            break;
        } else {
            FATAL("illegal repetition expression: class %.20s", retext);
        }
    }
    if (n == -1) n = m;
    if (big || (n >= 0 && n < m))
        FATAL("illegal repetition expression: class %.20s", retext);
    if (m == 0 && n == -2) return STAR;
    if (m == 1 && n == -2) return PLUS;
    if (m == 0 && n == 1) return QUEST;
    if (atomstart < 0) FATAL("illegal repetition expression: class %.20s", retext);

    size_t after = lexpos;
    size_t abeg = static_cast<size_t>(atomstart);
    size_t alen = brace - abeg;
    if (m == 0 && n == 0) {
        // The atom and its braces become an empty group.
        rewriterep(abeg, after, "()", 2, abeg);
        return ZERO;
    }
    size_t copies = n == -2 ? m - 1 : static_cast<size_t>(n - 1);
    size_t cap = copies * (alen + 1) + 2;
    if (brace + cap > MAXREWRITE) overflo("rewriterep");
    char *ins = static_cast<char *>(malloc(cap));
    if (ins == nullptr) FATAL("out of space in reg expr %.10s..", retext);
    size_t k = 0;
    auto copy = [&](bool optional) {
        memcpy(ins + k, curre + abeg, alen);
        k += alen;
        if (optional) ins[k++] = '?';
    };
    if (n == -2) {
        for (int i = 1; i < m; i++) copy(false);
        ins[k++] = '+';
    } else if (m == 0) {
        ins[k++] = '?';
        for (int i = 1; i < n; i++) copy(true);
    } else {
        for (int i = 1; i < m; i++) copy(false);
        for (int i = m; i < n; i++) copy(true);
    }
    rewriterep(brace, after, ins, k, brace);
    free(ins);
    return -1;
}

// ---------------------------------------------------------------------------
// The tokenizer and the recursive-descent parser.

int relex1();

int relex() {
    int t;
    while ((t = relex1()) == -1) {}
    return t;
}

int relex1() {
    tokstart = lexpos;
    int c = static_cast<uschar>(curre[lexpos++]);
    switch (c) {
    case 0:
        lexpos--;
        return 0;
    case '^':
        atomstart = -1;
        return c;
    case '$':
        return c;
    case '.': return DOT;
    case '*': return STAR;
    case '+': return PLUS;
    case '?': return QUEST;
    case '|':
        atomstart = -1;
        return OR;
    case '(':
        atomstart = -1;
        parendepth++;
        return '(';
    case ')':
        if (parendepth > 0) {
            parendepth--;
            return ')';
        }
        rlxval = ')';
        return CHAR;
    case '\\': {
        // A backslash must escape something: one that ends the text is a
        // fault, and the escape reader never looks past the end.
        if (curre[lexpos] == 0)
            FATAL("syntax error in regular expression %s at %s", retext, curre + tokstart);
        if (int e = curre[lexpos]; e == 's' || e == 'S' || e == 'w' || e == 'W') {
            lexpos++;
            return relexescclass(e);
        }
        const char *p = curre + lexpos;
        rlxval = quoted(&p);
        lexpos = p - curre;
        return CHAR;
    }
    case '[':
        return relexclass();
    case '{':
        return relexrep();
    default:
        rlxval = c;
        return CHAR;
    }
}

Node *regexp();

Node *unary(Node *np) {
    for (;;) {
        switch (rtok) {
        case STAR: case PLUS: case QUEST: case ZERO: {
            int op = rtok;
            rtok = relex();
            np = renode(op, np, nullptr);
            break;
        }
        default:
            return np;
        }
    }
}

Node *primary() {
    Node *np;
    switch (rtok) {
    case CHAR: case DOT:
        atomstart = static_cast<long>(tokstart);
        np = renode(rtok, nullptr, rtok == CHAR ? itonp(rlxval) : nullptr);
        rtok = relex();
        return unary(np);
    case CCL:
    case NCCL: {
        int op = rtok;
        char *members = cclenter(classtext);
        classtext = nullptr;
        if (op == CCL && *members == 0) {
            // An empty bracket expression ([z-a]) matches nothing; the empty
            // class stays reserved for the empty group, which matches "".
            free(members);
            members = static_cast<char *>(malloc(256));
            if (members == nullptr) overflo("reparse");
            for (int i = 1; i < 256; i++) members[i - 1] = static_cast<char>(i);
            members[255] = 0;
            op = NCCL;
        }
        np = renode(op, nullptr, reinterpret_cast<Node *>(members));
        atomstart = static_cast<long>(tokstart);
        rtok = relex();
        return unary(np);
    }
    case '^': case '$':   // the start (HAT) and the end (NUL) of the subject
        np = renode(CHAR, nullptr, itonp(rtok == '^' ? HAT : 0));
        rtok = relex();
        return unary(np);
    case '(': {
        if (parendepth > MAXNEST)
            FATAL("regular expression too big: groups nested more than %d deep in %.30s...",
                  MAXNEST, retext);
        size_t open = tokstart;
        rtok = relex();
        if (rtok == ')') {
            np = renode(CCL, nullptr, reinterpret_cast<Node *>(strdup("")));
            if (np->opnd[1] == nullptr) overflo("reparse");
        } else {
            np = regexp();
            if (rtok != ')')
                FATAL("syntax error in regular expression %s at %s", retext, curre + lexpos);
        }
        atomstart = static_cast<long>(open);
        rtok = relex();
        return unary(np);
    }
    default:
        FATAL("illegal primary in regular expression %s at %s", retext, curre + lexpos);
    }
}

Node *concat(Node *np) {
    for (;;) {
        switch (rtok) {
        case CHAR: case DOT: case CCL: case NCCL: case '$': case '(':
            np = renode(CAT, np, primary());
            break;
        default:
            return np;
        }
    }
}

Node *alt(Node *np) {
    while (rtok == OR) {
        rtok = relex();
        np = renode(OR, np, concat(primary()));
    }
    return np;
}

Node *regexp() { return alt(concat(primary())); }

Node *reparse(const char *p) {
    if (dbg) printf("reparse <%s>\n", p);
    lexpos = 0;
    retext = p;
    atomstart = -1;
    parendepth = 0;
    rtok = relex();
    if (rtok == 0) return renode(EMPTYRE, nullptr, nullptr);
    Node *np = regexp();
    if (rtok != 0)
        FATAL("syntax error in regular expression %s at %s", retext, curre + lexpos);
    return np;
}

// ---------------------------------------------------------------------------
// Positions and follow sets.
//
// The tree of the text r is wrapped as CAT(CAT(STAR(ALL), r), FINAL); its
// leaves, numbered left to right, are the positions (ALL is 0, FINAL the
// last). Each position's follow list holds the positions that may come
// right after it; a state of the automaton is the list of positions that
// may match the next byte. The walks over the tree are iterative, because
// long texts make deep trees (a long concatenation is a left spine).

void growsetvec(const char *name) {
    if (maxsetvec > INT_MAX / 8) overflo(name);
    int n = maxsetvec == 0 ? 22 : 4 * maxsetvec;
    int *sv = static_cast<int *>(realloc(setvec, sizeof(int) * n));
    if (sv == nullptr) overflo(name);
    setvec = sv;
    int *ts = static_cast<int *>(realloc(tmpset, sizeof(int) * (n + 1)));
    if (ts == nullptr) overflo(name);
    tmpset = ts;
    for (int i = maxsetvec; i < n; i++) setvec[i] = 0;
    maxsetvec = n;
}

// setvec is kept all zero between uses: the marked positions are listed in
// tmpset[1..nset], so that clearing costs the size of the set, not the
// number of positions.
void mark(int n) {
    if (!setvec[n]) {
        setvec[n] = 1;
        tmpset[++nset] = n;
    }
}

void clearset() {
    for (int i = 1; i <= nset; i++) setvec[tmpset[i]] = 0;
    nset = 0;
}

// Put the marked positions into tmpset in decreasing order, with the count.
void sortset(int finalpos) {
    if (nset > 32 && nset > finalpos / 8) {
        int k = 0;
        for (int i = finalpos; i >= 0; i--)
            if (setvec[i]) tmpset[++k] = i;
    } else {
        std::sort(tmpset + 1, tmpset + 1 + nset, [](int a, int b) { return a > b; });
    }
    tmpset[0] = nset;
}

// Whether the subtree can match the empty string (computed by penter).
bool nullable(const Node *x) {
    if (isleaf(x->opcode)) return x->opcode == EMPTYRE || emptyclass(x);
    return x->nkind != 0;
}

// Mark the positions that can begin a match of the subtree; 0 when it can
// match the empty string, else 1.
int first(Node *top) {
    Node *stackbuf[64];
    Node **stack = stackbuf;
    size_t cap = 64, sp = 0;
    stack[sp++] = top;
    while (sp > 0) {
        Node *x = stack[--sp];
        if (sp + 2 > cap) {
            size_t ncap = cap * 2;
            auto **ns = static_cast<Node **>(malloc(sizeof(Node *) * ncap));
            if (ns == nullptr) overflo("first");
            memcpy(ns, stack, sizeof(Node *) * sp);
            if (stack != stackbuf) free(stack);
            stack = ns;
            cap = ncap;
        }
        switch (x->opcode) {
        case EMPTYRE:
            break;
        case CHAR: case DOT: case ALL: case FINAL: case CCL: case NCCL:
            while (x->nkind >= maxsetvec) growsetvec("first");
            mark(x->nkind);
            break;
        case PLUS: case STAR: case QUEST:
            stack[sp++] = x->opnd[0];
            break;
        case CAT:
            if (nullable(x->opnd[0])) stack[sp++] = x->opnd[1];
            stack[sp++] = x->opnd[0];
            break;
        case OR:
            stack[sp++] = x->opnd[1];
            stack[sp++] = x->opnd[0];
            break;
        case ZERO:
            break;
        default:
            FATAL("can't happen: unknown type %d in first", x->opcode);
        }
    }
    if (stack != stackbuf) free(stack);
    return nullable(top) ? 0 : 1;
}

// Mark the positions that may follow the leaf, walking up from it: a
// repetition may start again (its first positions), and the right side of
// a concatenation may come next, and so on upwards while that side can be
// empty. Alternations add nothing and are jumped over at once (opnd[2]
// holds the node at the top of a node's chain of OR parents); a first set
// already marked by the previous step is not marked again, so that chains
// of repetitions cost one walk.
void follow(Node *v) {
    if (v->opcode == FINAL) return;
    const Node *marked = nullptr;     // a node whose first set is fully marked
    for (;;) {
        v = v->opnd[2];
        Node *p = v->nlink;
        if (p == nullptr) return;
        switch (p->opcode) {
        case QUEST:
            marked = marked == v ? p : nullptr;
            break;
        case STAR: case PLUS:
            if (marked != v) first(v);
            marked = p;
            break;
        case CAT:
            marked = nullptr;
            if (v == p->opnd[0] && first(p->opnd[1]) == 1) return;
            break;
        default:
            return;
        }
        v = p;
    }
}

// A list of tree nodes; a short expression's fit in the list itself.
struct NodeList {
    static constexpr size_t INLINE = 48;
    Node *inodes[INLINE];
    Node **nodes = inodes;
    size_t n = 0, cap = INLINE;
    NodeList() = default;
    NodeList(const NodeList &) = delete;
    NodeList &operator=(const NodeList &) = delete;
    ~NodeList() {
        if (nodes != inodes) free(nodes);
    }
    void push(Node *x, const char *what) {
        if (n == cap) {
            auto **nn = static_cast<Node **>(malloc(sizeof(Node *) * 2 * cap));
            if (nn == nullptr) overflo(what);
            memcpy(nn, nodes, sizeof(Node *) * n);
            if (nodes != inodes) free(nodes);
            nodes = nn;
            cap *= 2;
        }
        nodes[n++] = x;
    }
};

// Every node of the tree in pre-order (so leaves come left to right), with
// parents set; the nodes under a ZERO are listed too, with nkind -1.
void walktree(Node *top, NodeList *w, const char *what) {
    NodeList stack;
    stack.push(top, what);
    top->nlink = nullptr;
    while (stack.n > 0) {
        Node *x = stack.nodes[--stack.n];
        w->push(x, what);
        Node *up = x->nlink;
        x->opnd[2] = up != nullptr && up->opcode == OR ? up->opnd[2] : x;
        int z = x->nkind < 0 || x->opcode == ZERO ? -1 : 0;
        switch (x->opcode) {
        case CHAR: case DOT: case ALL: case EMPTYRE: case FINAL: case CCL: case NCCL:
            break;
        case CAT: case OR:
            x->opnd[1]->nlink = x;
            x->opnd[1]->nkind = z;
            stack.push(x->opnd[1], what);
            [[fallthrough]];
        case STAR: case QUEST: case PLUS: case ZERO:
            x->opnd[0]->nlink = x;
            x->opnd[0]->nkind = z;
            stack.push(x->opnd[0], what);
            break;
        default:
            FATAL("can't happen: unknown type %d in %s", x->opcode, what);
        }
    }
}

// The most bytes a subtree can match, kept in opnd[3]; UNBOUNDED for a
// repetition (or a sum too large to matter).
constexpr int UNBOUNDED = -1;

int maxlen(const Node *x) { return ptoi(x->opnd[3]); }

void setmaxlen(Node *x) {
    int n = 0;   // ZERO, EMPTYRE, FINAL
    switch (x->opcode) {
    case STAR: case PLUS: case ALL:
        n = UNBOUNDED;
        break;
    case QUEST:
        n = maxlen(x->opnd[0]);
        break;
    case CAT: {
        int a = maxlen(x->opnd[0]), b = maxlen(x->opnd[1]);
        n = a == UNBOUNDED || b == UNBOUNDED || a + b > (1 << 20) ? UNBOUNDED : a + b;
        break;
    }
    case OR: {
        int a = maxlen(x->opnd[0]), b = maxlen(x->opnd[1]);
        n = a == UNBOUNDED || b == UNBOUNDED ? UNBOUNDED : std::max(a, b);
        break;
    }
    case CHAR: {
        int c = ptoi(x->opnd[1]);
        n = c == 0 || c == HAT ? 0 : 1;
        break;
    }
    case DOT: case NCCL:
        n = 1;
        break;
    case CCL:
        n = emptyclass(x) ? 0 : 1;
        break;
    default:
        break;
    }
    x->opnd[3] = itonp(n);
}

// Number the positions and record, in each inner node, whether it can match
// the empty string (and in every node its longest match). Leaves under a
// ZERO take no part.
void penter(NodeList *w) {
    for (size_t i = 0; i < w->n; i++) {
        Node *x = w->nodes[i];
        if (isleaf(x->opcode) && x->nkind == 0) x->nkind = npos++;
    }
    for (size_t i = w->n; i-- > 0;) {
        Node *x = w->nodes[i];
        setmaxlen(x);
        switch (x->opcode) {
        case STAR: case QUEST: case ZERO:
            x->nkind = 1;
            break;
        case PLUS:
            x->nkind = nullable(x->opnd[0]);
            break;
        case CAT:
            x->nkind = nullable(x->opnd[0]) && nullable(x->opnd[1]);
            break;
        case OR:
            x->nkind = nullable(x->opnd[0]) || nullable(x->opnd[1]);
            break;
        default:
            break;
        }
    }
}

// Fill postab: each position's type, value and follow list.
// The follow lists of all positions go into one block (f->follows), as
// their positions are visited; compiling then takes one allocation for
// them, however many positions the expression has.
void cfoll(Dfa *f, NodeList *w) {
    size_t total = 0, cap = 0;
    int *all = nullptr;
    while (maxsetvec <= f->finalpos) growsetvec("cfoll");
    for (size_t i = 0; i < w->n; i++) {
        Node *x = w->nodes[i];
        if (!isleaf(x->opcode) || x->nkind < 0) continue;
        Position *pp = &f->postab[x->nkind];
        pp->ptype = x->opcode;
        if (x->opcode == CCL || x->opcode == NCCL)
            pp->pvalue.up = reinterpret_cast<uschar *>(x->opnd[1]);
        else
            pp->pvalue.i = ptoi(x->opnd[1]);
        clearset();
        follow(x);
        sortset(f->finalpos);
        size_t at = total;
        total += nset + 1;
        if (total > MAXFOLLOW) overflo("cfoll");
        if (total > cap) {
            cap = std::max(total, 2 * cap + 64);
            auto *q = static_cast<int *>(realloc(all, sizeof(int) * cap));
            if (q == nullptr) overflo("cfoll");
            all = q;
        }
        memcpy(all + at, tmpset, sizeof(int) * (nset + 1));
        pp->pfollow = reinterpret_cast<int *>(at);   // an offset until all stops moving
        clearset();
    }
    f->follows = all;
    for (int i = 0; i <= f->finalpos; i++)
        if (f->postab[i].ptype != 0)
            f->postab[i].pfollow = all + reinterpret_cast<uintptr_t>(f->postab[i].pfollow);
}

// Free the tree; class strings of numbered leaves now belong to the Dfa.
void freetr(NodeList *w) {
    for (size_t i = 0; i < w->n; i++) {
        Node *x = w->nodes[i];
        if ((x->opcode == CCL || x->opcode == NCCL) && x->nkind < 0) free(x->opnd[1]);
    }
    nodepool.used = 0;
}

// A rough rank of how common a byte is in text (higher is more common):
// the literal prefilter looks first for the literal's rarest byte.
int bytefreq(int c) {
    static const char order[] = "etaoinshrdlcumwfgypbvkjxqz";
    if (c == ' ') return 255;
    if (c >= 'a' && c <= 'z') return 200 - 3 * static_cast<int>(strchr(order, c) - order);
    if (c == '/' || c == '.' || c == ',' || c == '-' || c == ':') return 190;
    if (c >= '0' && c <= '9') return 185;
    if (c >= 'A' && c <= 'Z') return 100;
    if (c == '\n' || c == '\t') return 90;
    if (c > ' ' && c < 127) return 80;
    return 10;
}

// The first occurrence of the required literal in p, or null. The bytes
// before the rarest one are checked to exist first, and a comparison stops
// at the first difference, so nothing past the subject's NUL is read.
const char *findlit(const Engine *e, const char *p) {
    int k = e->litk;
    for (int i = 0; i < k; i++)
        if (p[i] == 0) return nullptr;
    const char *lit = e->lit;
    int c = static_cast<uschar>(lit[k]);
    for (const char *q = p + k;; q++) {
        q = strchr(q, c);
        if (q == nullptr) return nullptr;
        const char *b = q - k;
        int i = 0;
        while (i < e->litlen && b[i] == lit[i]) i++;
        if (i == e->litlen) return b;
    }
}

// The prefilter data: the longest run of literal bytes in the top-level
// concatenation of the tree (every match contains it), and whether the
// tree is nothing but that run.
void findliteral(Dfa *f, Node *tree) {
    Engine *e = eng(f);
    NodeList order;
    NodeList stack;
    stack.push(tree, "mkdfa");
    while (stack.n > 0) {        // the concatenated elements, left to right
        Node *x = stack.nodes[--stack.n];
        if (x->opcode == CAT) {
            stack.push(x->opnd[1], "mkdfa");
            stack.push(x->opnd[0], "mkdfa");
        } else {
            order.push(x, "mkdfa");
        }
    }
    size_t best = 0, bestlen = 0, run = 0, runlen = 0;
    bool pure = true;
    for (size_t i = 0; i <= order.n; i++) {
        int c = -1;
        if (i < order.n) {
            Node *x = order.nodes[i];
            if (x->opcode == CHAR) {
                c = ptoi(x->opnd[1]);
                if (c < 1 || c > 255) c = -1;
            } else if (x->opcode == CCL) {
                const char *m = reinterpret_cast<const char *>(x->opnd[1]);
                if (m[0] != 0 && m[1] == 0) c = static_cast<uschar>(m[0]);
            }
        }
        if (c >= 0) {
            if (runlen == 0) run = i;
            runlen++;
            continue;
        }
        if (i < order.n) pure = false;
        if (runlen > bestlen) {
            best = run;
            bestlen = runlen;
        }
        runlen = 0;
    }
    if (bestlen == 0) return;
    // A long run is cut to its start, which bounds the cost of comparing
    // one candidate; the expression is then no longer only the literal.
    if (bestlen > MAXLIT) {
        bestlen = MAXLIT;
        pure = false;
    }
    e->lit = static_cast<char *>(malloc(bestlen + 1));
    if (e->lit == nullptr) overflo("mkdfa");
    for (size_t i = 0; i < bestlen; i++) {
        Node *x = order.nodes[best + i];
        e->lit[i] = x->opcode == CHAR ? static_cast<char>(ptoi(x->opnd[1]))
                                      : reinterpret_cast<const char *>(x->opnd[1])[0];
    }
    e->lit[bestlen] = 0;
    e->litlen = static_cast<int>(bestlen);
    e->purelit = pure;
    int k = 0;
    for (int i = 1; i < e->litlen; i++)
        if (bytefreq(static_cast<uschar>(e->lit[i])) < bytefreq(static_cast<uschar>(e->lit[k]))) k = i;
    e->litk = k;
    long pre = 0;
    for (size_t i = 0; i < best && pre != UNBOUNDED; i++) {
        int n = maxlen(order.nodes[i]);
        pre = n == UNBOUNDED || pre + n > (1 << 20) ? UNBOUNDED : pre + n;
    }
    e->maxpre = static_cast<int>(pre);
}

// Whether position p accepts symbol c.
bool accepts(const Position *pp, int c) {
    switch (pp->ptype) {
    case FINAL:
        return false;
    case CHAR:
        return c == pp->pvalue.i;
    case DOT:
        return c != 0 && c != HAT;
    case ALL: case EMPTYRE:
        return c != 0;
    case CCL:
        return c != 0 && c != HAT && strchr(reinterpret_cast<char *>(pp->pvalue.up), c) != nullptr;
    case NCCL:
        return c != 0 && c != HAT && strchr(reinterpret_cast<char *>(pp->pvalue.up), c) == nullptr;
    default:
        FATAL("can't happen: unknown type %d in cgoto", pp->ptype);
    }
}

// The bytes that can begin a match from state 2 (for pmatch and nematch to
// skip start positions that would die at once).
void findstarts(Dfa *f) {
    Engine *e = eng(f);
    if (f->accepting[2]) return;
    const int *set = f->stateset[2];
    // Position by position, each marking the bytes it accepts (accepts'
    // rule, applied to a whole class at once): compiling is what a program
    // with many dynamic expressions spends its time on.
    bool ok[256] = {};
    for (int i = 1; i <= set[0]; i++) {
        const Position *pp = &f->postab[set[i]];
        switch (pp->ptype) {
        case CHAR:
            if (pp->pvalue.i > 0 && pp->pvalue.i < 256) ok[pp->pvalue.i] = true;
            break;
        case CCL:
            for (const uschar *m = pp->pvalue.up; *m; m++) ok[*m] = true;
            break;
        case NCCL: {
            bool member[256] = {};
            for (const uschar *m = pp->pvalue.up; *m; m++) member[*m] = true;
            for (int c = 1; c < 256; c++)
                if (!member[c]) ok[c] = true;
            break;
        }
        case FINAL:
            break;
        case ALL: case EMPTYRE: case DOT:   // every byte but NUL
            for (int c = 1; c < 256; c++) ok[c] = true;
            break;
        default:
            accepts(pp, 1);   // reports the unknown type
            break;
        }
    }
    int count = 0, last = -1;
    for (int c = 1; c < 256; c++) {
        e->skip[c] = !ok[c];
        if (ok[c]) {
            count++;
            last = c;
        }
    }
    e->skip[0] = false;
    // With no byte at all (an expression anchored by "^"), only the end is
    // left to try, and strchrnul finds it at once.
    e->single = count == 1 ? last : count == 0 ? 0 : -1;
    e->skipok = true;
}

// Drop every state beyond the start states, and every transition.
void flushstates(Dfa *f) {
    Engine *e = eng(f);
    for (int t = e->nkeep + 1; t <= f->laststate; t++) {
        free(f->stateset[t]);
        f->stateset[t] = nullptr;
    }
    for (int t = 1; t <= e->nkeep; t++) memset(f->trans[t], 0, sizeof(int) * NCHARS);
    f->laststate = e->nkeep;
    e->setints = 0;
    e->flushes++;
    index_rebuild(f);
}

int makeinit(Dfa *f, bool anchored) {
    f->laststate = 2;
    f->accepting[2] = 0;
    int *fl = f->postab[0].pfollow;
    free(f->stateset[2]);
    f->stateset[2] = static_cast<int *>(malloc(sizeof(int) * (fl[0] + 1)));
    if (f->stateset[2] == nullptr) overflo("makeinit");
    memcpy(f->stateset[2], fl, sizeof(int) * (fl[0] + 1));
    if (fl[0] > 0 && fl[1] == f->finalpos) f->accepting[2] = 1;
    memset(f->trans[2], 0, sizeof(int) * NCHARS);
    index_put(f, 1);
    index_put(f, 2);
    f->laststate = cgoto(f, 2, HAT);
    if (anchored) {
        f->stateset[2][0]--;
        if (f->laststate != 2) f->stateset[f->laststate][0]--;
    }
    index_rebuild(f);
    eng(f)->nkeep = f->laststate;
    return f->laststate;
}

} // namespace

// ---------------------------------------------------------------------------
// The automaton.
//
// States are built lazily: cgoto computes one transition the first time a
// matcher needs it and stores it in trans, so that afterwards a step is a
// single table lookup. State 1 is the dead state (empty list), state 2 the
// start before HAT, initstate the state after HAT; transitions on HAT are
// never stored, since HAT is fed only once, in makeinit.

namespace {

// Make room for states up to s and one more, growing by half but not past
// the flush limit: an automaton made for one or two matches needs only a
// few rows.
void resize_state(Dfa *f, int s) {
    if (s + 1 < f->state_count) return;
    int n = std::min(s + 2 + f->state_count / 2, std::max(s + 11, MAXSTATES + 2));
    auto **tr = static_cast<int **>(realloc(f->trans, sizeof(int *) * n));
    if (tr == nullptr) overflo("resize_state");
    f->trans = tr;
    auto *ac = static_cast<uschar *>(realloc(f->accepting, n));
    if (ac == nullptr) overflo("resize_state");
    f->accepting = ac;
    auto **ss = static_cast<int **>(realloc(f->stateset, sizeof(int *) * n));
    if (ss == nullptr) overflo("resize_state");
    f->stateset = ss;
    for (int i = f->state_count; i < n; i++) {
        f->accepting[i] = 0;
        f->stateset[i] = nullptr;
        f->trans[i] = static_cast<int *>(calloc(NCHARS, sizeof(int)));
        if (f->trans[i] == nullptr) overflo("resize_state");
        f->state_count = i + 1;
    }
}

} // namespace

int cgoto(Dfa *f, int s, int c) {
    assert(c == HAT || (c >= 0 && c < NCHARS));
    while (maxsetvec <= f->finalpos) growsetvec("cgoto");
    nset = 0;
    resize_state(f, s);
    const int *p = f->stateset[s];
    for (int i = 1; i <= p[0]; i++) {
        const Position *pp = &f->postab[p[i]];
        if (!accepts(pp, c)) continue;
        const int *q = pp->pfollow;
        for (int k = 1; k <= q[0]; k++) mark(q[k]);
    }
    bool fin = setvec[f->finalpos] != 0;
    sortset(f->finalpos);
    clearset();
    nset = tmpset[0];
    resize_state(f, std::max(f->laststate, s));
    int t = index_find(f, tmpset);
    Engine *e = eng(f);
    if (t == 0 && e->nkeep != 0 &&
        (f->laststate + 1 >= MAXSTATES || e->setints + nset > MAXSETINTS)) {
        flushstates(f);
        if (s > f->laststate) s = 0;      // gone: its transition is not stored
        t = index_find(f, tmpset);
    }
    if (t == 0) {
        t = ++f->laststate;
        resize_state(f, t);
        memset(f->trans[t], 0, sizeof(int) * NCHARS);
        free(f->stateset[t]);
        f->stateset[t] = static_cast<int *>(malloc(sizeof(int) * (nset + 1)));
        if (f->stateset[t] == nullptr) overflo("cgoto");
        memcpy(f->stateset[t], tmpset, sizeof(int) * (nset + 1));
        if (e->nkeep != 0) e->setints += nset + 1;
        f->accepting[t] = fin;
        index_put(f, t);
    }
    if (c != HAT && s != 0) f->trans[s][c] = t;
    return t;
}

Dfa *mkdfa(const char *s, bool anchor) {
    origre = s;
    curre = const_cast<char *>(s);
    Node *tree = reparse(s);
    Node *all = renode(STAR, renode(ALL, nullptr, nullptr), nullptr);
    Node *top = renode(CAT, renode(CAT, all, tree), renode(FINAL, nullptr, nullptr));
    NodeList w;
    walktree(top, &w, "penter");
    npos = 0;
    penter(&w);
    auto *f = static_cast<Dfa *>(calloc(1, sizeof(Dfa)));
    if (f == nullptr) overflo("mkdfa");
    f->postab = static_cast<Position *>(calloc(npos + 1, sizeof(Position)));
    if (f->postab == nullptr) overflo("mkdfa");
    f->finalpos = npos - 1;
    auto *e = static_cast<Engine *>(calloc(1, sizeof(Engine)));
    if (e == nullptr) overflo("mkdfa");
    e->single = -1;
    f->index = e;
    cfoll(f, &w);
    findliteral(f, tree);
    freetr(&w);
    resize_state(f, 1);
    f->stateset[0] = static_cast<int *>(calloc(1, sizeof(int)));
    f->stateset[1] = static_cast<int *>(calloc(1, sizeof(int)));
    if (f->stateset[0] == nullptr || f->stateset[1] == nullptr) overflo("mkdfa");
    f->initstate = makeinit(f, anchor);
    f->anchored = anchor;
    f->text = strdup(s);
    if (f->text == nullptr) overflo("mkdfa");
    findstarts(f);
    if (curre != origre) free(curre);
    curre = nullptr;
    return f;
}

namespace {

int lasthit;                  // slot of the automaton makedfa returned last

// The cache's hash of an expression's text and anchoring flag.
inline uint32_t keyhash(const char *s, bool anchor) {
    uint32_t h = anchor ? 0x9e3779b9u : 0;
    for (; *s; s++) h = (h ^ static_cast<uschar>(*s)) * 0x01000193u;
    return h;
}

// strcmp(a, b) == 0, inline: cache keys are short.
inline bool sametext(const char *a, const char *b) {
    for (;; a++, b++) {
        if (*a != *b) return false;
        if (*a == '\0') return true;
    }
}

} // namespace

// A text and flag are in the cache at most once, so the search may begin
// with the slot found last: a program that uses one dynamic expression
// over and over (a regular-expression RS or FS for each record) finds it
// at once. The other slots are searched by a hash of text and flag, so a
// program with many distinct expressions compares few texts.
Dfa *makedfa(const char *s, bool anchor) {
    if (setvec == nullptr) growsetvec("makedfa");
    if (compile_time != 0) return mkdfa(s, anchor);
    if (lasthit < nfatab) {
        Dfa *f = fatab[lasthit];
        if (f->anchored == anchor && sametext(f->text, s)) {
            f->lastuse = useclock++;
            return f;
        }
    }
    uint32_t h = keyhash(s, anchor);
    for (int i = 0; i < nfatab; i++) {
        if (fahash[i] == h && fatab[i]->anchored == anchor && sametext(fatab[i]->text, s)) {
            fatab[i]->lastuse = useclock++;
            lasthit = i;
            return fatab[i];
        }
    }
    Dfa *f = mkdfa(s, anchor);
    int slot = nfatab;
    if (nfatab < NFA) {
        nfatab++;
    } else {
        // The cache is full: the automaton used least recently goes. (The
        // oldest stamp is kept in a register: std::min_element reloads it.)
        int use = fatab[0]->lastuse;
        slot = 0;
        for (int i = 1; i < nfatab; i++) {
            if (fatab[i]->lastuse < use) {
                use = fatab[i]->lastuse;
                slot = i;
            }
        }
        freefa(fatab[slot]);
        dfaevictions++;
    }
    fatab[slot] = f;
    fahash[slot] = h;
    f->lastuse = useclock++;
    lasthit = slot;
    return f;
}

void freefa(Dfa *f) {
    if (f == nullptr) return;
    for (int i = 0; i < f->state_count; i++) {
        free(f->trans[i]);
        free(f->stateset[i]);
    }
    for (int i = 0; i <= f->finalpos; i++)
        if (f->postab[i].ptype == CCL || f->postab[i].ptype == NCCL) free(f->postab[i].pvalue.up);
    free(f->follows);
    free(f->postab);
    free(f->text);
    free(f->accepting);
    free(f->stateset);
    free(f->trans);
    Engine *e = eng(f);
    if (e != nullptr) {
        free(e->slots);
        free(e->hashes);
        free(e->lit);
        free(e->scan);
        free(e);
    }
    free(f);
}

// ---------------------------------------------------------------------------
// Matching. The subject's terminating NUL is fed as a last symbol, the end
// marker "$" matches. With anchoring 0 the ALL loop lets one left-to-right
// run find a match that begins anywhere; the locating matchers use anchored
// automata and try each start position in turn, the first in initstate and
// every later one in state 2, so that "^" matches only at the first.
//
// Prefilters never change a result: a subject without the required literal
// holds no match, an expression that is only that literal matches exactly
// at its first occurrence, and a start position whose byte no position of
// state 2 accepts would die at its first step.

const char *plainliteral(Dfa *f, size_t *len) {
    const Engine *e = eng(f);
    if (e->lit == nullptr || !e->purelit) return nullptr;
    *len = static_cast<size_t>(e->litlen);
    return e->lit;
}

const bool *startskips(Dfa *f) {
    const Engine *e = eng(f);
    return e->skipok ? e->skip : nullptr;
}

int match(Dfa *f, const char *p) {
    int s = f->initstate;
    if (f->accepting[s]) return 1;
    const Engine *e = eng(f);
    const char *next = nullptr;   // the next occurrence of the literal
    if (e->lit != nullptr) {
        next = findlit(e, p);
        if (next == nullptr) return 0;
        if (e->purelit) return 1;
    }
    int **tr = f->trans;
    const uschar *acc = f->accepting;
    for (;;) {
        // In state 2 no match is under way: the next one must contain an
        // occurrence of the literal at or after p and begin at most maxpre
        // bytes before it.
        if (s == 2 && next != nullptr) {
            if (next < p && (next = findlit(e, p)) == nullptr) return 0;
            if (e->maxpre != UNBOUNDED && next - p > e->maxpre) p = next - e->maxpre;
        }
        int c = static_cast<uschar>(*p);
        int t = tr[s][c];
        if (t == 0) {
            t = cgoto(f, s, c);
            tr = f->trans;
            acc = f->accepting;
        }
        s = t;
        if (acc[s]) return 1;
        if (c == 0) return 0;
        p++;
    }
}

namespace {

// The next position at which a match can begin (or the end; skip[0] is
// false).
[[gnu::always_inline]] inline const char *skipstarts(const Engine *e, const char *p) {
    if (e->single >= 0) return strchrnul(p, e->single);
    const bool *skip = e->skip;
    for (;;) {
        if (!skip[static_cast<uschar>(p[0])]) return p;
        if (!skip[static_cast<uschar>(p[1])]) return p + 1;
        if (!skip[static_cast<uschar>(p[2])]) return p + 2;
        if (!skip[static_cast<uschar>(p[3])]) return p + 3;
        p += 4;
    }
}

// The states in which earlier runs of one locate call stood after each
// byte, kept once the runs cost much more than the text they cover: a run
// from a later start that stands in the same state after the same byte
// continues exactly as that run did, which never accepted again (else the
// call would have returned), so it can stop there. That bounds the work to
// the number of states times the length of the subject, where runs that
// each read to the end of a long subject would be quadratic.
struct RunMemo {
    int *seen = nullptr;      // per byte offset: a state, 0 for none
    size_t n = 0;
    ~RunMemo() {
        if (seen != nullptr) free(seen);
    }
    void start(const char *p0) {
        n = strlen(p0) + 1;
        seen = static_cast<int *>(calloc(n, sizeof(int)));
        if (seen == nullptr) overflo("pmatch");
    }
    void clear() { memset(seen, 0, n * sizeof(int)); }
};

// pmatch (nonempty false) and nematch (nonempty true), the first run begun
// in state start. The length of the match found so far lives in a local
// while the runs go on (for nematch it carries over from one start to the
// next, as patlen would) and reaches patlen on every return. Inline in
// each matcher, so that pmatchrun's loop over it makes no call per match.
[[gnu::always_inline]] inline int locate(Dfa *f, const char *p0, bool nonempty, int start) {
    patbeg = p0;
    patlen = -1;
    if (nonempty && *p0 == 0) return 0;
    const Engine *e = eng(f);
    const char *p = p0;
    int s = start;
    const char *next = nullptr;   // the next occurrence of the literal
    if (e->lit != nullptr) {
        next = findlit(e, p0);
        if (next == nullptr) return 0;
        if (e->purelit) {
            patbeg = next;
            patlen = e->litlen;
            return 1;
        }
    }
    const int minlen = nonempty ? 1 : 0;
    int plen = -1;
    RunMemo memo;
    int flushes = e->flushes;
    size_t work = 0;
    for (;;) {
        if (s == 2) {
            // A match from p contains an occurrence of the literal at or
            // after p, at most maxpre bytes after its start.
            if (next != nullptr) {
                if (next < p && (next = findlit(e, p)) == nullptr) {
                    patlen = plen;
                    return 0;
                }
                if (e->maxpre != UNBOUNDED && next - p > e->maxpre) p = next - e->maxpre;
            }
            if (e->skipok) {
                p = skipstarts(e, p);
                if (nonempty && *p == 0) {
                    patlen = plen;
                    return 0;
                }
            }
        }
        int **tr = f->trans;
        const uschar *acc = f->accepting;
        [[maybe_unused]] int nstates = f->state_count;   // for the asserts
        assert(s < nstates);
        const char *q = p;
        for (;;) {
            if (acc[s]) plen = static_cast<int>(q - p);
            int c = static_cast<uschar>(*q);
            int t = tr[s][c];
            if (t == 0) {
                t = cgoto(f, s, c);
                tr = f->trans;
                acc = f->accepting;
                nstates = f->state_count;
                if (memo.seen != nullptr && e->flushes != flushes) {
                    memo.clear();
                    flushes = e->flushes;
                }
            }
            assert(t < nstates);
            if (t == 1) break;
            bool loops = t == s;
            s = t;
            if (c == 0) {
                if (acc[s]) plen = static_cast<int>(q - p);
                break;
            }
            if (memo.seen != nullptr) {
                int &m = memo.seen[q - p0];
                if (m == s) break;
                m = s;
            } else if (loops) {
                // A state that loops on this byte (inside a run of
                // [0-9]+): while it loops on the next bytes too, the run
                // stays in s and only where that ends matters. The row
                // stays the same, so each byte costs one lookup that does
                // not wait for the one before. A byte on which s dies
                // (known already) ends the run here.
                const int *row = tr[s];
                int u = 0;
                while (q[1] != 0 && (u = row[static_cast<uschar>(q[1])]) == s)
                    q++;
                if (u == 1 && q[1] != 0) {
                    q++;
                    if (acc[s]) plen = static_cast<int>(q - p);
                    break;
                }
            }
            q++;
        }
        if (plen >= minlen) {
            patbeg = p;
            patlen = plen;
            return 1;
        }
        if (*p == 0 || (nonempty && p[1] == 0)) {
            patlen = plen;
            return 0;
        }
        work += q - p + 1;
        if (memo.seen == nullptr && work > MEMOWORK + 8 * static_cast<size_t>(q - p0))
            memo.start(p0);
        p++;
        s = 2;
    }
}

} // namespace

int pmatch(Dfa *f, const char *p) { return locate(f, p, false, f->initstate); }

int nematch(Dfa *f, const char *p) { return locate(f, p, true, f->initstate); }

int pmatchrun(Dfa *f, const char *p, const char **beg, int *len, int max, int *more) {
    int k = 0;
    *more = 0;
    while (k < max) {
        if (!locate(f, p, false, 2))
            return k;
        if (patlen == 0) {
            *more = 1;
            return k;
        }
        beg[k] = patbeg;
        len[k] = patlen;
        k++;
        p = patbeg + patlen;
        if (*p == 0)
            return k;
    }
    *more = 2;
    return k;
}

// ---------------------------------------------------------------------------
// Reading records with a regular-expression RS. The separator is the
// leftmost non-empty match, there the longest; runs from the second start
// on begin in state 2, so "^" matches only at a stream's very first byte;
// the end of the file is fed as a 0 symbol, and a NUL byte in the data ends
// a search as the end of the file does and is dropped. The search runs over
// the stream's buffer in place: the bytes read beyond the separator need no
// giving back, and the record is copied once. Bytes before the current
// start position can no longer hold a separator, so they are moved to the
// record whenever the buffer must be refilled; the buffer holds no more
// than the look-ahead of one run.
//
// Most start positions fail at their first byte. Which bytes make the step
// from state 2 go to the dead state depends only on the expression
// (Rsscan::dead), and the scan steps over such bytes without running the
// automaton; when few bytes can begin a match (RS = "[ \n]+"), it looks for
// them 16 at a time.

namespace {

// Does f, whose state-2 dead bytes are dead, recognise the runs of one set
// of bytes (see Rsscan::isrun)? The set goes to inrun.
bool runset(Dfa *f, const bool *dead, bool *inrun) {
    auto step = [f](int st, int c) {
        int t = f->trans[st][c];
        return t != 0 ? t : cgoto(f, st, c);
    };
    int acc = 0;
    for (int c = 1; c < 256; c++) {
        inrun[c] = !dead[c];
        if (dead[c]) continue;
        int t = step(2, c);
        if (acc == 0) acc = t;
        if (t != acc) return false;
    }
    inrun[0] = false;
    if (acc <= 1 || !f->accepting[acc]) return false;
    for (int c = 1; c < 256; c++)
        if (step(acc, c) != (inrun[c] ? acc : 1)) return false;
    return true;
}

} // namespace

const Rsscan *streamscan(Dfa *f) {
    Engine *e = eng(f);
    if (e->scan != nullptr) return e->scan;
    auto *a = static_cast<Rsscan *>(calloc(1, sizeof(Rsscan)));
    if (a == nullptr) overflo("streamscan");
    if (e->skipok) {
        memcpy(a->dead, e->skip, sizeof a->dead);
    } else {
        // State 2 accepts the empty string, which a separator never is:
        // a start whose first step dies still cannot begin one.
        a->dead[0] = false;   // the end of the file and NUL end the search
        for (int c = 1; c < 256; c++) {
            int st = f->trans[2][c];
            if (st == 0) st = cgoto(f, 2, c);
            a->dead[c] = st == 1;
        }
    }
    uschar live[4] = {};
    a->nlive = 0;
    for (int c = 0; c < 256; c++)
        if (!a->dead[c]) {
            if (a->nlive == 4) {
                a->nlive = 5;   // too many for the vector search
                break;
            }
            live[a->nlive++] = static_cast<uschar>(c);
        }
    for (int k = a->nlive; k > 0 && k < 4; k++) live[k] = live[a->nlive - 1];
#ifdef __SSE2__
    for (int k = 0; k < 4; k++) a->vlive[k] = _mm_set1_epi8(static_cast<char>(live[k]));
#endif
    a->isrun = runset(f, a->dead, a->inrun);
    e->scan = a;
    return a;
}

namespace {

// The first position from i in p[0, n) whose byte is not dead, or n.
size_t skipdead(const Rsscan *a, const char *p, size_t i, size_t n) {
    const bool *dead = a->dead;
#ifdef __SSE2__
    if (a->nlive <= 4) {
        for (; i + 16 <= n; i += 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            __m128i e = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(v, a->vlive[0]), _mm_cmpeq_epi8(v, a->vlive[1])),
                _mm_or_si128(_mm_cmpeq_epi8(v, a->vlive[2]), _mm_cmpeq_epi8(v, a->vlive[3])));
            unsigned m = static_cast<unsigned>(_mm_movemask_epi8(e));
            if (m != 0) return i + static_cast<size_t>(__builtin_ctz(m));
        }
    }
#endif
    while (i < n && dead[static_cast<uschar>(p[i])]) i++;
    return i;
}

} // namespace

int fnematch(Dfa *f, Instream *s, char **pbuf, int *pbufsize, bool atstart) {
    const Rsscan *rsa = streamscan(f);
    if (rsa->isrun && !atstart) {
        // The first byte of the set in the buffer starts the separator,
        // which is the run from there, when the buffer shows where it ends
        // and no NUL ends the record or the run; otherwise the automaton
        // decides.
        const char *p = s->buf + s->pos;
        size_t avail = s->end - s->pos;
        size_t i = skipdead(rsa, p, 0, avail), j = i + 1;
        while (j < avail && rsa->inrun[static_cast<uschar>(p[j])]) j++;
        if (i < avail && p[i] != '\0' && j < avail && p[j] != '\0') {
            growrec(pbuf, pbufsize, i + 1, "readrec 1");
            memcpy(*pbuf, p, i);
            (*pbuf)[i] = '\0';
            s->pos += j;
            return 1;
        }
    }
    char *buf = *pbuf;
    int bufsize = *pbufsize;
    size_t len = 0;        // record bytes already moved into buf
    size_t i = 0;          // current start position, from s->pos
    int plen = 0;
    bool eof = false;      // the buffer ends where the file ends
    size_t nulat = SIZE_MAX; // a NUL byte read at this position
    // The byte at position j, or -1 when j lies at the end of the file.
    // Refilling first moves the bytes before the start position to the
    // record, which shifts positions: j, i and nulat are adjusted.
    auto byteat = [&](size_t &j) -> int {
        if (s->pos + j < s->end) return static_cast<uschar>(s->buf[s->pos + j]);
        if (eof) return -1;
        if (i > 0) {
            size_t d = i;
            growrec(&buf, &bufsize, len + d + 1, "readrec 1");
            memcpy(buf + len, s->buf + s->pos, d);
            len += d;
            s->pos += d;
            j -= d;
            if (nulat != SIZE_MAX) nulat -= d;
            i = 0;
        }
        if (static_cast<size_t>(instream_fill(s)) <= j) {
            eof = true;
            return -1;
        }
        return static_cast<uschar>(s->buf[s->pos + j]);
    };
    if (!atstart) i = skipdead(rsa, s->buf + s->pos, i, s->end - s->pos);
    for (;;) {
        int st = atstart ? f->initstate : 2;
        int n = 0;
        for (size_t j = i;; j++) {
            int b = byteat(j);
            int c = b < 0 ? 0 : b;
            if (b == 0) nulat = j;
            int t = f->trans[st][c];
            if (t == 0) t = cgoto(f, st, c);
            if (f->accepting[t]) plen = c != 0 ? n + 1 : n;
            if (t == 1 || c == 0) break;
            n++;
            st = t;
        }
        size_t at = i;
        int b = byteat(at);
        if (b <= 0 || plen != 0) break;
        i++;
        atstart = false;
        i = skipdead(rsa, s->buf + s->pos, i, s->end - s->pos);
    }
    if (len + i == 0 && plen == 0 && nulat != 0)
        return 0;   // the end of the input: *pbuf is left as it was
    growrec(&buf, &bufsize, len + i + 1, "readrec 1");
    memcpy(buf + len, s->buf + s->pos, i);
    len += i;
    buf[len] = '\0';
    *pbuf = buf;
    *pbufsize = bufsize;
    if (plen != 0) {
        size_t after = i + static_cast<size_t>(plen);
        if (nulat != SIZE_MAX && nulat >= after) {
            // The NUL that ended the look-ahead goes; the bytes before it stay.
            char *b0 = s->buf + s->pos;
            memmove(b0 + after + 1, b0 + after, nulat - after);
            after++;
        }
        s->pos += after;
        return 1;
    }
    if (nulat == i) {
        s->pos += i + 1;
        return 1;   // a NUL ends this record, not the rest of the file
    }
    s->pos += i;
    return 1;
}
