// The execution core: the dispatch table of execution routines, the tree
// evaluator, the pool of temporary cells, the static truth and jump cells,
// and the routines of the program's outer structure and of the statements.
#include <pthread.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <iterator>

#include "awk.h"
#include "cellops.h"

// ---- static cells ----
// Tests yield True or False and control flow travels as one of the jump
// cells, so neither a comparison nor a break ever allocates.
static Cell truecell = {CELLBOOL, SUBTRUE, 0, nullptr, {nullptr}, 1.0, NUM, 0, nullptr, nullptr};
static Cell falsecell = {CELLBOOL, SUBFALSE, 0, nullptr, {nullptr}, 0.0, NUM, 0, nullptr, nullptr};
static Cell breakcell = {CELLJUMP, JUMPBREAK, 0, nullptr, {nullptr}, 0.0, NUM, 0, nullptr, nullptr};
static Cell contcell = {CELLJUMP, JUMPCONT, 0, nullptr, {nullptr}, 0.0, NUM, 0, nullptr, nullptr};
static Cell nextcell = {CELLJUMP, JUMPNEXT, 0, nullptr, {nullptr}, 0.0, NUM, 0, nullptr, nullptr};
static Cell nextfilecell = {CELLJUMP, JUMPNEXTFILE, 0, nullptr, {nullptr}, 0.0, NUM, 0, nullptr, nullptr};
static Cell retcell = {CELLJUMP, JUMPRET, 0, nullptr, {nullptr}, 0.0, NUM, 0, nullptr, nullptr};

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
    }
    pthread_attr_destroy(&attr);
}

static inline bool beyondlimit() {
    return stackposition() < reinterpret_cast<uintptr_t>(evallimit);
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
// Bring a field or the record up to date before anyone reads it: fields
// are split from $0 lazily and $0 is rebuilt from assigned fields lazily.
static inline void fieldsync(Cell *x) {
    if (x->flags & (FLD | REC)) {
        if ((x->flags & FLD) && !donefld)
            fldbld();
        else if ((x->flags & REC) && !donerec)
            recbld();
    }
}

// The value of a statement is never used as a value (lists, loops and
// function bodies only release it or pass a jump on), so i++ as a
// statement is done as ++i, which needs no temporary for the old value.
static inline int statementcode(int op) {
    if (!fastpaths())
        return op;
    if (op == POSTINCR)
        return PREINCR;
    if (op == POSTDECR)
        return PREDECR;
    return op;
}

static inline double combine(int op, double x, double y) {
    return op == ADDEQ ? x + y : op == SUBEQ ? x - y : x * y;
}

// x += y, x -= y and x *= y as a statement, for a variable x and an
// operand y that simplecell reads, both holding numbers: the effect of
// assign, without dispatch. Null when the statement has another shape.
static inline Cell *quickassign(Node *a) {
    if (!fastpaths() || static_cast<unsigned>(a->opcode - ADDEQ) > MULTEQ - ADDEQ)
        return nullptr;
    Node *t = a->opnd[0];
    if (t->opcode != 0 || t->nkind != NODEVAL)
        return nullptr;
    Cell *y = simplecell(a->opnd[1]);
    Cell *x = reinterpret_cast<Cell *>(t->opnd[0]);
    if (y == nullptr || !(y->flags & NUM) || !(x->flags & NUM))
        return nullptr;
    curnode = t;
    setnumber(x, combine(a->opcode, x->numval, y->numval));
    return x;
}

// The same statements with any other operand y (such as a field): y is
// evaluated first, as assign does, and both numbers are read after it.
// Null, with nothing evaluated, for other shapes.
[[gnu::noinline]] static Cell *evalassign(Node *a) {
    if (!fastpaths() || static_cast<unsigned>(a->opcode - ADDEQ) > MULTEQ - ADDEQ)
        return nullptr;
    Node *t = a->opnd[0];
    if (t->opcode != 0 || t->nkind != NODEVAL || simplecell(a->opnd[1]) != nullptr)
        return nullptr;
    Cell *x = reinterpret_cast<Cell *>(t->opnd[0]);
    Node *v = a->opnd[1];
    double xf, yf;
    if (islength(v)) {
        // s += length(line): the length as a number, the call visited as
        // eval visits it, without its result cell.
        curnode = v;
        if (beyondlimit())
            evalfault(BLTIN);
        yf = lengthof(v->opnd);
        curnode = t;
        xf = num(x);
    } else {
        Cell *y = eval(v);
        curnode = t;
        xf = num(x);
        yf = num(y);
        tempfree(y);
    }
    setnum(x, combine(a->opcode, xf, yf));
    return x;
}

// x++, ++x, x-- or --x as a statement, for a variable x: the effect of
// incrdecr, without dispatch. Null when the statement has another shape.
[[gnu::always_inline]] static inline Cell *quickincr(Node *a) {
    int op = a->opcode;
    if (!fastpaths() || (op != POSTINCR && op != PREINCR && op != POSTDECR && op != PREDECR))
        return nullptr;
    Node *t = a->opnd[0];
    if (t->opcode != 0 || t->nkind != NODEVAL)
        return nullptr;
    curnode = t;
    Cell *x = reinterpret_cast<Cell *>(t->opnd[0]);
    double d = op == POSTINCR || op == PREINCR ? 1 : -1;
    if (x->flags & NUM)
        setnumber(x, x->numval + d);
    else
        setnum(x, getfval(x) + d);
    return x;
}

// a[k]++, ++a[k], a[k]-- or --a[k] as a statement, for a global array a
// and a subscript that is a variable or a field $v with v a variable: the
// counting of `c[$i]++`. Its parts are picked out of the nodes once
// (countshape); countstep then has the effect of incrdecr over array,
// subkey and indirect, in their order (the same field is filled, the same
// element made, curnode left where they leave it), without dispatch or
// temporaries, as long as a is an array and v holds a non-negative number.
struct Counting {
    Cell *arr;        // the array variable's cell
    Node *keynode;    // the leaf of the subscript, or of v for $v
    bool field;       // the subscript is $v
    double d;         // 1 or -1
};

static inline bool countshape(const Node *a, Counting *c) {
    int op = a->opcode;
    if (!fastpaths() || (op != POSTINCR && op != PREINCR && op != POSTDECR && op != PREDECR))
        return false;
    const Node *t = a->opnd[0];
    if (t->opcode != ARRAY)
        return false;
    const Node *av = t->opnd[0], *list = t->opnd[1];
    if (av->nkind != NODEVAL || list->nlink != nullptr)
        return false;
    Node *k = list->opnd[0];
    if (list->opcode == INDIRECT && list->nkind == NODEEXPR && k->opcode == 0 &&
        k->nkind == NODEVAL) {
        c->keynode = k;
        c->field = true;
    } else if (list->opcode == 0 && list->nkind == NODEVAL) {
        // Not a constant (checked in countstep): array remembers the
        // element a constant reached.
        c->keynode = const_cast<Node *>(list);
        c->field = false;
    } else {
        return false;
    }
    c->arr = reinterpret_cast<Cell *>(av->opnd[0]);
    c->d = op == POSTINCR || op == PREINCR ? 1 : -1;
    return true;
}

// The counting statement c, as the statement would do it; null, with
// nothing evaluated, when the state is not the plain one (the general
// way then handles it, its messages included).
[[gnu::always_inline]] static inline Cell *countstep(const Counting &c) {
    if (!(c.arr->flags & ARR))
        return nullptr;
    Cell *k = reinterpret_cast<Cell *>(c.keynode->opnd[0]);
    if (c.field) {
        if ((k->flags & (NUM | FLD | REC)) != NUM || !(k->numval >= 0) ||
            k->numval > 2147483647.0)
            return nullptr;
        curnode = c.keynode;
        k = fieldref(static_cast<int>(k->numval));
        k->kind = CELLVAL;
        k->subkind = SUBFIELD;
        fieldsync(k);
    } else {
        if (k->flags & (CON | FLD | REC | ARR | FCN))
            return nullptr;
        curnode = c.keynode;
    }
    // A field's text mostly lies in the padded buffer of the split, where
    // the key may be read in whole words.
    const char *key = getsvalfast(k);
    Array *tp = c.arr->arr;
    Cell *z = c.field && reinterpret_cast<uintptr_t>(key) - reinterpret_cast<uintptr_t>(fields) <=
                             static_cast<uintptr_t>(fieldssize)
                  ? fieldelemcell(key, tp)
                  : elemcell(key, tp);
    z->kind = CELLVAL;
    z->subkind = SUBVAR;
    if (z->flags & NUM)
        setnumber(z, z->numval + c.d);
    else
        setnum(z, getfval(z) + c.d);
    return z;
}

// A first look at the shape of a counting statement, inline where every
// statement passes: other subscripts (a[b[k]]++, a[i, j]++) go on at once.
static inline bool iscount(const Node *a) {
    int op = a->opcode;
    if ((op != POSTINCR && op != PREINCR && op != POSTDECR && op != PREDECR) ||
        a->opnd[0]->opcode != ARRAY)
        return false;
    const Node *list = a->opnd[0]->opnd[1];
    return list->nlink == nullptr && (list->opcode == INDIRECT || list->opcode == 0);
}

[[gnu::noinline]] static Cell *quickcount(Node *a) {
    Counting c;
    if (!countshape(a, &c) || beyondlimit())
        return nullptr;
    return countstep(c);
}

// One statement of a list, up to the field consistency step: inline in
// the list walk of execute, which every action and body goes through.
[[gnu::always_inline]] static inline Cell *statementinline(Node *a) {
    curnode = a;
    Cell *x;
    if (a->opcode == 0) {
        // A value alone as a statement (such as "x;"): no effect.
        x = reinterpret_cast<Cell *>(a->opnd[0]);
    } else if (a->opcode == IF) {
        // The most common statement with a routine of its own: called
        // directly, before the shapes below are looked for.
        if (beyondlimit())
            evalfault(IF);
        x = ifstat(a->opnd, IF);
    } else if (Cell *q = quickassign(a)) {
        x = q;
    } else if (Cell *q = quickincr(a)) {
        x = q;
    } else if (Cell *q = iscount(a) ? quickcount(a) : nullptr) {
        x = q;
    } else if (Cell *q = static_cast<unsigned>(a->opcode - ADDEQ) <= MULTEQ - ADDEQ
                             ? evalassign(a) : nullptr) {
        x = q;
    } else {
        unsigned k = static_cast<unsigned>(a->opcode - FIRSTTOKEN);
        Proc p = k < NPROC ? proctab[k] : nullproc;
        if (p == nullproc || beyondlimit())
            evalfault(a->opcode);
        x = p(a->opnd, statementcode(a->opcode));
    }
    fieldsync(x);
    return x;
}

// The same for the places other than the list walk.
[[gnu::noinline]] static Cell *statement(Node *a) {
    return statementinline(a);
}

// Expressions are evaluated by eval; statement lists are walked here in a
// loop, not by recursion along nlink, so a long list of statements does
// not deepen the machine stack. Inline in execute and in the record loop,
// where the rules of every record are run.
[[gnu::always_inline]] static inline Cell *runlist(Node *u) {
    if (u == nullptr)
        return True;
    for (Node *a = u;; a = a->nlink) {
        if (a->nkind != NODESTAT)
            return eval(a);
        Cell *x = statementinline(a);
        if (x->kind == CELLJUMP || a->nlink == nullptr)
            return x;
        tempfree(x);
    }
}

Cell *execute(Node *u) {
    return runlist(u);
}

// execute, inline for the one-statement lists that loop bodies and steps
// most often are.
static inline Cell *run1(Node *a) {
    if (a != nullptr && a->nkind == NODESTAT && a->nlink == nullptr) {
        if (Cell *q = quickassign(a))
            return q;
        return statement(a);
    }
    return execute(a);
}

// ---- temporaries ----
// Intermediate values live in cells recycled through the free list tmps.
// Cells come in blocks of 100 that are never given back; a cell handed out
// is reset to the template, an empty string that is also the number 0.
static constexpr int TEMPBLOCK = 100;
const Cell tempcell = {CELLVAL, SUBTEMP, 1, nullptr, {EMPTY}, 0.0, NUM | STR | DONTFREE, 0,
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

static inline const char *nn(const char *s) {
    return s ? s : "(null)";
}

void tfree(Cell *a) {
    if ((a->flags & (STR | DONTFREE)) == STR) {
        if (dbg)
            printf("freeing %s %s %o\n", nn(a->name), nn(a->strval), a->flags);
        dropstr(a);
    }
    if (a == tmps)
        FATAL("tempcell list is curdled");
    a->next = tmps;
    tmps = a;
}

Cell *copycell(Cell *x) {
    Cell *y = gettemp();
    y->subkind = SUBCOPY;
    y->name = x->name;
    y->flags = x->flags & ~(CON | FLD | REC);
    if (x->flags & STR) {
        size_t n = strlength(x);
        putstr(y, tostringN(x->strval, n + 1), n);
        y->flags &= ~DONTFREE;
    } else {
        y->flags |= DONTFREE;
    }
    y->numval = x->numval;
    if (y->flags & (CONVC | CONVO))
        y->cvtfmt = x->cvtfmt;   // keeps the cached conversion valid
    return y;
}

// ---- the program ----
// The address ranges of the cells whose assignment has side effects
// beyond fields and the record (for setnum's one-comparison test) and of
// all built-in variables (for plainvar's).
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
                                 reinterpret_cast<uintptr_t>(ofsloc), convfmt, ofmt};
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
    execute(a);
    closeall();
}

static inline bool isjump(const Cell *x) {
    return x->kind == CELLJUMP;
}

// The pattern-action rules for one record: execute of their list, with
// each plain rule (pattern and action, not a range) done here rather than
// dispatched through the table.
static inline Cell *rules(Node *u) {
    if (u == nullptr || !fastpaths())
        return execute(u);
    for (Node *a = u;; a = a->nlink) {
        if (a->nkind != NODESTAT || a->opcode != PASTAT)
            return execute(a);   // the rest of the list
        curnode = a;
        Node **r = a->opnd;
        Cell *x = r[0] == nullptr || holds(r[0]) ? runlist(r[1]) : False;   // pastat
        fieldsync(x);
        if (x->kind == CELLJUMP || a->nlink == nullptr)
            return x;
        tempfree(x);
    }
}

// exit unwinds every evaluation in progress, user-function calls included,
// by the AwkExit exception, which program catches; the calls it abandons
// pop their frames as they are unwound and are never resumed.
Cell *program(Node **a, int) {
    try {
        if (a[0] != nullptr) {
            Cell *x = execute(a[0]);
            if (isjump(x))
                FATAL("illegal break, continue, next or nextfile from BEGIN");
            tempfree(x);
        }
        if (a[1] != nullptr || a[2] != nullptr) {
            while (getrec(&record, &recsize, true) > 0)
                tempfree(rules(a[1]));
        }
    } catch (AwkExit &) {
        // exit in BEGIN or in the records: on to END
    }
    try {
        if (a[2] != nullptr) {
            Cell *x = execute(a[2]);
            if (isjump(x))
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
        return run1(a[1]);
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

// A loop's step: an increment or decrement of a variable is done here,
// anything else through the evaluator.
static inline void step(Node *p) {
    if (p != nullptr && p->nkind == NODESTAT && p->nlink == nullptr && fastpaths()) {
        int op = p->opcode;
        Node *t = p->opnd[0];
        if ((op == POSTINCR || op == PREINCR || op == POSTDECR || op == PREDECR) &&
            t->opcode == 0) {
            curnode = t;
            Cell *x = reinterpret_cast<Cell *>(t->opnd[0]);
            double d = op == POSTINCR || op == PREINCR ? 1 : -1;
            if (x->flags & NUM)
                setnumber(x, x->numval + d);
            else
                setnum(x, getfval(x) + d);
            return;
        }
    }
    tempfree(run1(p));
}

Cell *ifstat(Node **a, int) {
    if (holds(a[0]))
        return run1(a[1]);
    if (a[2] != nullptr)
        return run1(a[2]);
    return False;
}

// What a loop does with the result of its body: nullptr means go on (after
// releasing a temporary, or on continue); otherwise the loop returns the
// cell: True after break, or the next, nextfile or return signal, which
// travels on outward.
static inline Cell *loopbody(Node *body) {
    Cell *x = run1(body);
    if (x->kind == CELLJUMP) {
        if (x == jbreak)
            return True;
        if (x != jcont)
            return x;
        return nullptr;
    }
    tempfree(x);
    return nullptr;
}

Cell *whilestat(Node **a, int) {
    Node *cond = a[0], *body = a[1];
    for (;;) {
        if (!holds(cond))
            return False;
        if (Cell *r = loopbody(body))
            return r;
    }
}

Cell *dostat(Node **a, int) {
    Node *body = a[0], *cond = a[1];
    for (;;) {
        if (Cell *r = loopbody(body))
            return r;
        if (!holds(cond))
            return False;
    }
}

// A variable or constant leaf.
static inline bool isleaf(const Node *p) {
    return p->opcode == 0 && p->nkind == NODEVAL;
}

static inline Cell *leafcell(const Node *p) {
    return reinterpret_cast<Cell *>(p->opnd[0]);
}

// The counting loop for (i = 0; i < n; i++) s += i, of leaves only (the
// bound may also be NF), is recognised once: its condition, body and step
// are then done inline as long as the cells hold numbers, and the general
// way otherwise. So is a body that is a counting statement.
Cell *forstat(Node **a, int) {
    Node *cond = a[1], *incr = a[2], *body = a[3];
    tempfree(execute(a[0]));
    const bool fastcond = fastpaths() && cond != nullptr &&
                          static_cast<unsigned>(cond->opcode - EQ) <= NE - EQ &&
                          isleaf(cond->opnd[0]) &&
                          (isleaf(cond->opnd[1]) || cond->opnd[1]->opcode == VARNF);
    const bool fastbody = fastpaths() && body != nullptr && body->nkind == NODESTAT &&
                          body->nlink == nullptr &&
                          static_cast<unsigned>(body->opcode - ADDEQ) <= MULTEQ - ADDEQ &&
                          isleaf(body->opnd[0]) && isleaf(body->opnd[1]);
    const bool faststep = fastpaths() && incr != nullptr && incr->nkind == NODESTAT &&
                          incr->nlink == nullptr &&
                          (incr->opcode == POSTINCR || incr->opcode == PREINCR ||
                           incr->opcode == POSTDECR || incr->opcode == PREDECR) &&
                          isleaf(incr->opnd[0]);
    Counting count{};
    const bool fastcount = body != nullptr && body->nkind == NODESTAT && body->nlink == nullptr &&
                           countshape(body, &count);
    if (!fastcond && !fastbody && !faststep && !fastcount) {
        for (;;) {
            if (cond != nullptr && !holds(cond))
                return False;
            if (Cell *r = loopbody(body))
                return r;
            step(incr);
        }
    }
    for (;;) {
        if (fastcond) {
            // As holds reads them: NF is brought up to date once the left
            // side is known to hold a number.
            Cell *x = leafcell(cond->opnd[0]);
            bool num = false;
            if (x->flags & NUM) {
                if (cond->opnd[1]->opcode == VARNF && !donefld)
                    fldbld();
                num = leafcell(cond->opnd[1])->flags & NUM;
            }
            if (num) {
                curnode = cond;
                if (!numrelation(cond->opcode, x->numval, leafcell(cond->opnd[1])->numval))
                    return False;
            } else if (!holds(cond)) {
                return False;
            }
        } else if (cond != nullptr && !holds(cond)) {
            return False;
        }
        if (fastbody) {
            Node *t = body->opnd[0];
            Cell *x = leafcell(t), *y = leafcell(body->opnd[1]);
            if (x->flags & y->flags & NUM) {
                curnode = t;
                setnumber(x, combine(body->opcode, x->numval, y->numval));
            } else if (Cell *r = loopbody(body)) {
                return r;
            }
        } else if (fastcount) {
            if (countstep(count) == nullptr)
                if (Cell *r = loopbody(body))
                    return r;
        } else if (Cell *r = loopbody(body)) {
            return r;
        }
        if (faststep) {
            Node *t = incr->opnd[0];
            Cell *x = leafcell(t);
            curnode = t;
            double d = incr->opcode == POSTINCR || incr->opcode == PREINCR ? 1 : -1;
            if (x->flags & NUM)
                setnumber(x, x->numval + d);
            else
                setnum(x, getfval(x) + d);
        } else {
            step(incr);
        }
    }
}

// Truncation toward zero, defined for every double: out-of-range values
// are clamped and a NaN counts as 0.
static int clampint(double d) {
    if (std::isnan(d))
        return 0;
    if (d >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (d <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(d);
}

// The return value is copied into the frame's returncell by the value's
// flags, as assignment does, so a numeric string stays one.
static void setreturn(Cell *y) {
    Cell *r = frp->returncell;
    unsigned f = y->flags & (NUM | STR);
    if (f == (NUM | STR)) {
        double v = getfval(y);
        setsval(r, getsval(y));
        r->numval = v;
        r->flags |= NUM;
    } else if (f == STR) {
        setsval(r, getsval(y));
    } else if (f == NUM) {
        setnum(r, num(y));
    } else {
        FATAL("bad type variable %d", y->flags);
    }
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
            errorflag = clampint(getfval(y));
            tempfree(y);
        }
        throw AwkExit{};
    case RETURN:
        if (a[0] != nullptr) {
            Cell *y = eval(a[0]);
            setreturn(y);
            tempfree(y);
        }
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
