// The execution core: the dispatch table of execution routines, the tree
// evaluator, the pool of temporary cells, the static truth and jump cells,
// and the routines of the program's outer structure and of the statements.
#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <iterator>

#include "awk.h"
#include "cellops.h"

// ---- static cells ----
// Tests yield True or False and control flow travels as one of the jump
// cells, so neither a comparison nor a break ever allocates.
static Cell truecell = {CELLBOOL, SUBTRUE, 0, 0, nullptr, {nullptr}, 1.0, NUM, 0, nullptr, nullptr};
static Cell falsecell = {CELLBOOL, SUBFALSE, 0, 0, nullptr, {nullptr}, 0.0, NUM, 0, nullptr, nullptr};
static Cell breakcell = {CELLJUMP, JUMPBREAK, 0, 0, nullptr, {nullptr}, 0.0, NUM, 0, nullptr, nullptr};
static Cell contcell = {CELLJUMP, JUMPCONT, 0, 0, nullptr, {nullptr}, 0.0, NUM, 0, nullptr, nullptr};
static Cell nextcell = {CELLJUMP, JUMPNEXT, 0, 0, nullptr, {nullptr}, 0.0, NUM, 0, nullptr, nullptr};
static Cell nextfilecell = {CELLJUMP, JUMPNEXTFILE, 0, 0, nullptr, {nullptr}, 0.0, NUM, 0, nullptr, nullptr};
static Cell retcell = {CELLJUMP, JUMPRET, 0, 0, nullptr, {nullptr}, 0.0, NUM, 0, nullptr, nullptr};

Cell *True = &truecell;
Cell *False = &falsecell;
Cell *jbreak = &breakcell;
Cell *jcont = &contcell;
Cell *jnext = &nextcell;
Cell *jnextfile = &nextfilecell;
Cell *jret = &retcell;

Node *curnode = nullptr;
Cell *tmps = nullptr;
int pairstack[NPAIR];
const char *evallimit = nullptr;
const char *calllimit = nullptr;
uintptr_t speciallo = 0;
uintptr_t specialspan = UINTPTR_MAX;
uintptr_t builtinlo = 0;
uintptr_t builtinspan = UINTPTR_MAX;

// ---- proctab ----
// One routine per operation code, filled by code from procfor, so the
// table cannot drift out of step with the token list; tokens that never
// reach the evaluator as nodes map to nullproc.
static constexpr Proc procfor(int code) {
    switch (code) {
    case PROGRAM: return program;
    case PASTAT: return pastat;
    case PASTAT2: return dopa2;
    case IF: return ifstat;
    case WHILE: return whilestat;
    case DO: return dostat;
    case FOR: return forstat;
    case BREAK: case CONTINUE: case EXIT: case NEXT: case NEXTFILE: case RETURN:
        return jump;
    case VARNF: return getnf;
    case CALL: return call;
    case ARG: return arg;
    case ADD: case MINUS: case MULT: case DIVIDE: case MOD: case UPLUS: case UMINUS:
    case POWER:
        return arith;
    case ASSIGN: case ADDEQ: case SUBEQ: case MULTEQ: case DIVEQ: case MODEQ: case POWEQ:
        return assign;
    case PREINCR: case POSTINCR: case PREDECR: case POSTDECR: return incrdecr;
    case EQ: case NE: case LT: case LE: case GT: case GE: return relop;
    case AND: case BOR: case NOT: return boolop;
    case CAT: return cat;
    case CONDEXPR: return condexpr;
    case INDIRECT: return indirect;
    case MATCH: case NOTMATCH: case MATCHFCN: return matchop;
    case ARRAY: return array;
    case DELETE: return awkdelete;
    case INTEST: return intest;
    case IN: return instat;
    case PRINT: return printstat;
    case GETLINE: return awkgetline;
    case CLOSE: return closefile;
    case PRINTF: return awkprintf;
    case SPRINTF: return awksprintf;
    case SUBSTR: return substr;
    case INDEX: return sindex;
    case SPLIT: return split;
    case SUB: return sub;
    case GSUB: return gsub;
    case GENSUB: return gensub;
    case BLTIN: return bltin;
    default: return nullproc;
    }
}

static constexpr int NPROC = INDIRECT - FIRSTTOKEN + 1;
Proc proctab[NPROC] = {};
[[maybe_unused]] static const bool proctab_filled = [] {
    for (int i = 0; i < NPROC; i++)
        proctab[i] = procfor(FIRSTTOKEN + i);
    return true;
}();

Cell *nullproc(Node **, int) {
    return nullptr;
}

// ---- stack guard ----
// Expressions nest as deeply as the program text makes them (a chain of a
// million additions parses without growing the parser's stack) and user
// functions recurse without a bound of their own, while every level of
// evaluation is one more routine activation on the machine stack. So each
// dispatch in execute and eval compares the stack position with a limit
// kept a margin above the end of the thread's stack, and the evaluation
// stops with a message instead of overrunning it.
static void setevallimit() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return;
    void *base = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &base, &size) == 0 && base != nullptr) {
        // Below the limit at which call stops a runaway recursion, so that
        // its more precise report comes first.
        size_t margin = std::min<size_t>(size / 8, 8u << 20);
        evallimit = static_cast<const char *>(base) + margin;
        calllimit = evallimit + margin;
    }
    pthread_attr_destroy(&attr);
}

void evalfault(int opcode) {
    unsigned k = static_cast<unsigned>(opcode - FIRSTTOKEN);
    if (k < NPROC && proctab[k] != nullproc) {
        evallimit = nullptr;   // the report itself needs stack
        FATAL("expression nesting or function recursion too deep");
    }
    FATAL("illegal statement");
}

// ---- the evaluator ----
Cell *execute(Node *u) { return runlist(u); }

Cell *walklist(Node *u) { return walk(u); }

// ---- temporaries ----
// Intermediate values live in cells recycled through the free list tmps.
// Cells come in blocks of 100 that are never given back; a cell handed out
// is reset to the template, an empty string that is also the number 0.
static constexpr int TEMPBLOCK = 100;
const Cell tempcell = {CELLVAL, SUBTEMP, 1, 0, nullptr, {EMPTY}, 0.0, NUM | STR | DONTFREE, 0,
                              nullptr, nullptr};

Cell *moretemps() {
    auto *block = static_cast<TempSlot *>(calloc(TEMPBLOCK, sizeof(TempSlot)));
    if (block == nullptr)
        FATAL("out of space for temporaries");
    for (int i = 0; i < TEMPBLOCK; i++) {
        block[i].cell.slot = 1;
        if (i > 0)
            block[i - 1].cell.next = &block[i].cell;
    }
    tmps = &block[0].cell;
    return tmps;
}

void dropstring(Cell *a) {
    if ((a->flags & (STR | DONTFREE)) == STR) {
        if (dbg)
            printf("freeing %s %s %o\n", nn(a->name), nn(a->strval), a->flags);
        dropstr(a);
    }
}

void tfree(Cell *a) {
    dropstring(a);
    if (a == tmps)
        FATAL("tempcell list is curdled");
    a->next = tmps;
    tmps = a;
}

Cell *copycell(Cell *x) {
    Cell *y = gettemp();
    copyinto(y, x);
    return y;
}

// ---- the program ----
// The address ranges of the cells whose assignment has side effects
// beyond fields and the record, NF, OFS, FS, RS and the formats (for
// setnum's one-comparison test), and of all built-in variables (for
// plainvar's).
static void notespecials() {
    auto cellof = [](const void *member, size_t offset) {
        return reinterpret_cast<uintptr_t>(member) - offset;
    };
    auto span = [](const uintptr_t *c, size_t n, uintptr_t *lo, uintptr_t *len) {
        uintptr_t l = *std::min_element(c, c + n);
        *len = *std::max_element(c, c + n) - l;
        *lo = l;
    };
    const uintptr_t convfmt = cellof(CONVFMT, offsetof(Cell, strval));
    const uintptr_t ofmt = cellof(OFMT, offsetof(Cell, strval));
    const uintptr_t special[] = {reinterpret_cast<uintptr_t>(nfloc),
                                 reinterpret_cast<uintptr_t>(ofsloc),
                                 reinterpret_cast<uintptr_t>(fsloc),
                                 reinterpret_cast<uintptr_t>(rsloc), convfmt, ofmt};
    span(special, std::size(special), &speciallo, &specialspan);
    const Cell *cells[] = {fsloc, rsloc, ofsloc, orsloc, nfloc, nrloc, fnrloc, subseploc,
                           rstartloc, rlengthloc, symtabloc};
    uintptr_t all[std::size(cells) + 4];
    size_t n = 0;
    for (const Cell *c : cells)
        all[n++] = reinterpret_cast<uintptr_t>(c);
    all[n++] = convfmt;
    all[n++] = ofmt;
    all[n++] = cellof(FILENAME, offsetof(Cell, strval));
    all[n++] = cellof(ARGC, offsetof(Cell, numval));
    span(all, n, &builtinlo, &builtinspan);
}

void run(Node *a) {
    setevallimit();
    notespecials();
    initstdfiles();
    if (fastpaths())
        resolve(a);
    execute(a);
    closeall();
}

// exit unwinds every evaluation in progress, user-function calls included,
// by the AwkExit exception, which program catches; the calls it abandons
// pop their frames as they are unwound and are never resumed.
Cell *program(Node **a, int) {
    try {
        if (a[0] != nullptr) {
            Cell *x = execute(a[0]);
            if (x->kind == CELLJUMP)
                FATAL("illegal break, continue, next or nextfile from BEGIN");
            tempfree(x);
        }
        if (a[1] != nullptr || a[2] != nullptr) {
            while (getrec(&record, &recsize, true) > 0)
                tempfree(execute(a[1]));
        }
    } catch (AwkExit &) {
        dropcalls();   // exit in BEGIN or in the records: on to END
    }
    try {
        if (a[2] != nullptr) {
            Cell *x = execute(a[2]);
            if (x->kind == CELLJUMP)
                FATAL("illegal break, continue, next or nextfile from END");
            tempfree(x);
        }
    } catch (AwkExit &) {
        // exit in END ends it
    }
    return True;
}

Cell *pastat(Node **a, int) {
    if (a[0] == nullptr || holds(a[0]))
        return runlist(a[1]);
    return False;
}

// A range is open while its pairstack entry is 1. The end pattern is tested
// on the record that opened the range, so one record can open and close it.
Cell *dopa2(Node **a, int) {
    int pair = ptoi(a[3]);
    if (pairstack[pair] == 0) {
        if (!holds(a[0]))
            return False;
        pairstack[pair] = 1;
    }
    if (holds(a[1]))
        pairstack[pair] = 0;
    return execute(a[2]);
}

// A loop runs its parts again and again through entries picked once: a
// resolved statement or list by its first statement's value entry,
// anything else by execute; the condition by its entry, or else by holds
// (none at all holds). A round tests nothing else.
static Stmtentry partentry(Node *u) {
    return u == nullptr || u->valf == nullptr ? execute : u->valf;
}

static bool holdsentry(Node *p) { return p == nullptr || holds(p); }

static Condentry testentry(Node *p) {
    return p != nullptr && p->condf != nullptr ? p->condf : holdsentry;
}

// What a loop does with the result of its body: nullptr means go on (after
// releasing a temporary, or on continue); otherwise the loop returns the
// cell: True after break, or the next, nextfile or return signal, which
// travels on outward.
[[gnu::always_inline]] static inline Cell *loopbody(Node *body, Stmtentry f) {
    Cell *x = f(body);
    if (settled(x)) [[likely]]
        return nullptr;
    if (x->kind == CELLJUMP)
        return x == jbreak ? True : x == jcont ? nullptr : x;
    fieldsync(x);
    tempfree(x);
    return nullptr;
}

// while (cond) body; do body while (cond), D: the body runs before the
// first test; for (init; cond; incr) body, F: with init and incr.
template <bool D, bool F>
static Cell *loop(Node *init, Node *cond, Node *incr, Node *body) {
    if (F)
        tempfree(execute(init));
    Condentry test = testentry(cond);
    Stmtentry run = partentry(body), step = partentry(incr);
    if (Cell *r = D ? loopbody(body, run) : nullptr)
        return r;
    for (;;) {
        if (!test(cond))
            return False;
        if (Cell *r = loopbody(body, run))
            return r;
        if (!F)
            continue;
        if (Cell *x = step(incr); !settled(x)) {
            fieldsync(x);
            tempfree(x);
        }
    }
}

Cell *whilestat(Node **a, int) { return loop<false, false>(nullptr, a[0], nullptr, a[1]); }
Cell *dostat(Node **a, int) { return loop<true, false>(nullptr, a[1], nullptr, a[0]); }
Cell *forstat(Node **a, int) { return loop<false, true>(a[0], a[1], a[2], a[3]); }

// y into the frame f's returncell, which the resolved tree makes only now.
void copyreturn(Frame *f, Cell *y, unsigned fl) {
    if (f->returncell == nullptr)
        f->returncell = gettemp();
    if (fl == NUM)
        numresult(f->returncell, num(y));   // a fresh cell, as a temporary is
    else if (!copyvalue(f->returncell, y))
        FATAL("bad type variable %d", y->flags);
}

Cell *jump(Node **a, int n) {
    switch (n) {
    case BREAK:
        return jbreak;
    case CONTINUE:
        return jcont;
    case NEXT:
        return jnext;
    case NEXTFILE:
        nextfile();
        return jnextfile;
    case EXIT:
        if (a[0] != nullptr) {
            Cell *y = eval(a[0]);
            errorflag = toint(getfval(y));
            tempfree(y);
        }
        throw AwkExit{};
    case RETURN:
        if (a[0] != nullptr)
            setreturn(eval(a[0]));
        return jret;
    default:
        FATAL("illegal jump type %d", n);
    }
}

Cell *getnf(Node **a, int) {
    if (!donefld)
        fldbld();
    return reinterpret_cast<Cell *>(a[0]);
}
