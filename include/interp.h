// Interpreter: the evaluator and its proctab routines, user functions,
// operators, arrays, output streams and getline, printf, built-ins.
#pragma once

typedef Cell *(*Proc)(Node **a, int n);  // every execution routine has this shape
extern Proc proctab[INDIRECT - FIRSTTOKEN + 1]; // indexed by opcode - FIRSTTOKEN

void run(Node *a);                 // streams, BEGIN, records, END, closeall
Cell *execute(Node *u);            // evaluate; null yields True
// Give every node of the tree rooted at root, and of the functions it
// calls, its entry points by context (Node::numf and the others).
void resolve(Node *root);
void tfree(Cell *a);               // release a temporary (FATAL if the list is curdled)
void dropstring(Cell *a);          // release the string a owns, if any (traced with -d)
Cell *copycell(Cell *x);           // temporary-backed copy with subkind SUBCOPY
// That copy of x made in y, a fresh temporary or parameter Cell.
inline void copyinto(Cell *y, Cell *x) {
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
}
extern Cell *tmps;                 // free list of temporaries, chained through next
extern const Cell tempcell;        // what a temporary is reset to when handed out
Cell *moretemps();                 // a new block of temporaries; returns the free list
// A cell off the free list with its fields as they were left, for a
// caller that sets every one of them.
inline Cell *takecell() {
    Cell *x = tmps;
    if (x == nullptr) [[unlikely]]
        x = moretemps();
    tmps = x->next;
    return x;
}
// A fresh temporary (SUBTEMP), inline: every computed value takes one.
inline Cell *gettemp() {
    Cell *x = takecell();
    memcpy(static_cast<void *>(x), &tempcell, sizeof(Cell));
    return x;
}
inline bool istemp(const Cell *c) { return c->subkind == SUBTEMP; }
inline bool istrue(const Cell *c) { return c->subkind == SUBTRUE; }
// tfree, inline for a cell that owns no string and is not already at the
// head of the free list; tempfree releases c only if it is a temporary.
inline void tfreecell(Cell *c) {
    if ((c->flags & (STR | DONTFREE)) != STR && c != tmps) {
        c->next = tmps;
        tmps = c;
    } else {
        tfree(c);
    }
}
inline void tempfree(Cell *c) {
    if (istemp(c))
        tfreecell(c);
}

// ---- execution core ----
constexpr int NPAIR = 50;          // range patterns a program may have
extern int pairstack[NPAIR];       // per range pattern: 1 while inside the range
extern const char *evallimit;      // execute stops with a message below this frame address
extern const char *calllimit;      // and a call a margin above it (see stacklimit)
extern uintptr_t builtinlo, builtinspan; // all built-in variable cells lie in [lo, lo + span]
Cell *nullproc(Node **a, int n);
Cell *program(Node **a, int n);
Cell *pastat(Node **a, int n);
Cell *dopa2(Node **a, int n);
Cell *whilestat(Node **a, int n);
Cell *dostat(Node **a, int n);
Cell *forstat(Node **a, int n);
Cell *jump(Node **a, int n);
Cell *getnf(Node **a, int n);
[[noreturn]] void evalfault(int opcode);  // FATAL: illegal statement, or nesting too deep
// The current stack position, read without making the caller keep a frame
// pointer.
inline uintptr_t stackposition() {
    uintptr_t sp;
#if defined(__x86_64__)
    asm volatile("mov %%rsp, %0" : "=r"(sp));
#elif defined(__aarch64__)
    asm volatile("mov %0, sp" : "=r"(sp));
#else
    sp = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
#endif
    return sp;
}
// Bring a field or the record up to date before anyone reads it: fields
// are split from $0 lazily and $0 is rebuilt from assigned fields lazily.
inline void fieldsync(Cell *x) {
    if (x->flags & (FLD | REC)) {
        if ((x->flags & FLD) && !donefld)
            fldbld();
        else if ((x->flags & REC) && !donerec)
            recbld();
    }
}
typedef Cell *(*Stmtentry)(Node *);   // Node::stmtf
typedef bool (*Condentry)(Node *);    // Node::condf
// The routine of p's operation called as execute calls it, up to the field
// consistency step: FATAL for an operation with none, or nested too deep.
inline Cell *dispatch(Node *p) {
    unsigned k = static_cast<unsigned>(p->opcode - FIRSTTOKEN);
    Proc f = k <= INDIRECT - FIRSTTOKEN ? proctab[k] : nullproc;
    if (f == nullproc || stackposition() < reinterpret_cast<uintptr_t>(evallimit))
        evalfault(p->opcode);
    return f(p->opnd, p->opcode);
}
// execute for one expression, inline: a resolved node runs by its value
// entry; else a value leaf yields its Cell and an expression node calls
// its routine directly, with execute's checks and field consistency step;
// statements and lists go through execute.
inline Cell *eval(Node *p) {
    if (p == nullptr || p->nkind == NODESTAT)
        return execute(p);
    if (p->valf != nullptr)
        return p->valf(p);
    curnode = p;
    Cell *x;
    if (p->opcode == 0) {
        x = reinterpret_cast<Cell *>(p->opnd[0]);
    } else {
        x = dispatch(p);
    }
    fieldsync(x);
    return x;
}

// One statement of a list, in a tree that is not resolved, by its routine
// up to the field consistency step.
inline Cell *statement(Node *a) {
    curnode = a;
    if (a->opcode == 0)   // a value alone as a statement (such as "x;"): no effect
        return reinterpret_cast<Cell *>(a->opnd[0]);
    return dispatch(a);
}
// True and False, which statements on variables, if statements and tests
// yield, need neither a field update nor a release: the walks test for
// them first.
[[gnu::always_inline]] inline bool settled(const Cell *x) {
    return x->kind == CELLBOOL;
}
// Statement lists are walked in a loop, not by recursion along nlink, so a
// long list of statements does not deepen the machine stack. The resolving
// pass takes a list whole or not at all.
[[gnu::always_inline]] inline Cell *walk(Node *u) {
    for (Node *a = u;; a = a->nlink) {
        if (a->nkind != NODESTAT)
            return eval(a);
        Cell *x = a->stmtf != nullptr ? a->stmtf(a) : statement(a);
        if (settled(x)) [[likely]] {
            if (a->nlink == nullptr)
                return x;
            continue;
        }
        if (x->kind == CELLJUMP)   // (a jump needs no field update)
            return x;
        fieldsync(x);
        if (a->nlink == nullptr)
            return x;
        tempfree(x);
    }
}
Cell *walklist(Node *u);   // walk, out of line
// execute, inline for the walks of actions, bodies and function bodies.
[[gnu::always_inline]] inline Cell *runlist(Node *u) {
    if (u == nullptr)
        return True;
    if (u->valf != nullptr) {   // resolved: a list runs by its first statement's entry
        Cell *x = u->valf(u);
        fieldsync(x);
        return x;
    }
    return u->nkind != NODESTAT ? eval(u) : walklist(u);   // execute of an expression
}

// ---- user-defined functions ----
// The parameter Cells of the active calls, in chunks that never move (so a
// parameter's Cell stays where it is while deeper calls come and go) and
// are kept for the calls that follow.
constexpr int CELLCHUNK = 1024;
struct Cellchunk {
    Cellchunk *next, *prev;   // prev: the chunk before, or null for the first
    Cell *top;          // the first cell not in use
    Cell cells[CELLCHUNK];
};
// A call's result: on the reference path, in a returncell made for it; in
// the resolved tree, a plain number (or any value, for a caller that reads
// only its number) is left in retnum, and a Cell made only for the others.
struct Frame {
    bool hasnum;        // retnum holds the value returned
    bool wantnum;       // the caller reads only the number of the result
    Cell *callee;       // the function's Cell
    Cell *argcells;     // the parameters, contiguous in a Cellchunk
    Cell *returncell;   // receives the return value, or null (see above)
    double retnum;      // the number returned (see above); 0 until then
};
extern Frame *frame;    // the frame stack
extern Frame *frameend; // its end
extern Frame *frp;      // the current frame
// The number d as the current call's return value, for the resolved tree.
inline void returnnumber(double d) {
    frp->retnum = d + 0.0;   // no negative zero, as in a cell
    frp->hasnum = true;
}
extern Cellchunk *paramchunk; // the chunk the innermost call's parameters lie in
extern const char *stacklimit; // call refuses to nest deeper once the C++ stack passes this
constexpr int MAXARGS = 50; // arguments given plus parameters declared, per call
Cell *call(Node **a, int n);
void dropcalls();                  // the calls exit abandoned are popped
// The CALL node p run for the resolved tree: the call's frame, popped,
// which holds the result until the next call.
Frame *callframe(Node *p);
Cell *resultcell(Frame *f);        // that result as a Cell (a temporary)
double callnumber(Node *p);        // the CALL node p, for the number of its result: its number entry
Cell *arg(Node **a, int n);
// The Cell of the parameter whose ARG node has the operands a, as arg
// yields it: for an array passed by reference, the caller's Cell. A
// parameter's node lies in its function's body, which runs only in a frame
// of that function: its number is below nargs, as arg checks on the
// reference path.
[[gnu::always_inline]] inline Cell *argcell(Node *const *a) {
    auto c = reinterpret_cast<Cell *>(reinterpret_cast<char *>(frp->argcells) +
                                      reinterpret_cast<intptr_t>(a[1]));
    return c->subkind == SUBREF ? c->next : c;
}

// ---- operators ----
Cell *arith(Node **a, int n);
// One of the operations arith does.
inline bool isarith(int op) {
    return static_cast<unsigned>(op - ADD) <= MOD - ADD || op == UMINUS || op == UPLUS ||
           op == POWER;
}
double ipow(double x, int n);
Cell *assign(Node **a, int n);
// x = y by y's flags, as assign copies; y released. KNOWN as for copyvalue.
template <bool KNOWN = false>
[[gnu::always_inline]] inline void assigncopy(Cell *x, Cell *y) {
    if (!copyvalue<KNOWN>(x, y))
        funnyvar(y, "read value of");
    tempfree(y);
}
// How the assignment with operands a builds its value in the target's
// buffer (0: it cannot); the resolving pass notes it in a[2].
int concatshape(Node **a);
Cell *incrdecr(Node **a, int n);
Cell *relop(Node **a, int n);
Cell *boolop(Node **a, int n);
Cell *cat(Node **a, int n);
Cell *catchain(Node *p);           // the chain of concatenations p: its value entry
// The text of that chain handed to out piece by piece, as print writes it.
void catwrite(Node *p, void (*out)(const char *, size_t));
Cell *condexpr(Node **a, int n);
Cell *indirect(Node **a, int n);
Cell *matchop(Node **a, int n);

// ---- arrays ----
Cell *array(Node **a, int n);
Cell *intest(Node **a, int n);
Cell *awkdelete(Node **a, int n);
Cell *instat(Node **a, int n);
// Key of the subscript list a, len bytes: in buf, or in *owned (else null; the caller frees it).
const char *joinsubscripts(Node *a, const char *what, char (&buf)[24], char **owned, size_t *len);
// One for (k in a) loop in progress: the table it walks (null once that table
// has been freed) and the element it visits next.
struct Walk {
    Array *tp;
    Cell *nxt;
    Walk *outer;        // the enclosing loop in progress, or null
};
extern Walk *walks;     // loops in progress, innermost first
void walkdrop(Array *tp);  // tp is about to be freed or refilled: loops walking it stop
void walkskip(Cell *e);    // element e is about to be freed: loops step past it
// The array operand: a variable's leaf (read directly, as it needs none of
// execute's field bookkeeping), a parameter or NF.
inline Cell *arrayvar(Node *p)
{
    return p->nkind == NODEVAL ? reinterpret_cast<Cell *>(p->opnd[0]) : eval(p);
}
// The element of the array x (as arrayvar yields it) for the evaluated
// single subscript y, as array finds it: the entry of an ARRAY node
// evaluates its operands in array's order and hands them over here.
Cell *arraysub(Cell *x, Cell *y);
// a[k] for a constant subscript k, its key text, length and hash noted by
// the resolving pass in the node's spare operands (see resolve.cpp).
Cell *arrayconst(Node *p);
// Note them in the ARRAY node p when its subscript is such a constant;
// false otherwise.
bool notekey(Node *p);

// ---- output, files and getline ----
struct FileEntry {
    FILE *stream;       // output stream; for LE the popen handle, for "-" and "/dev/stdin" stdin
    Instream *in;       // input stream for LT and LE modes; the slot is free when both are null
    char *name;         // name as the program gave it (owned)
    int mode;           // GT, '|', LE or LT
};
extern FileEntry *files;  // the stream table
extern size_t nfiles;     // its number of slots
void initstdfiles();
void stdoutflush();                                    // standard output written out and flushed
void streamwrite(FILE *fp, const char *s, size_t n);   // n bytes to fp; standard output through its buffer
int flushfile(FILE *fp);                               // fflush, standard output with its buffer
FILE *redirect(int a, Node *b);                        // never null (FATAL)
const char *filename(FILE *fp);                        // its name, or "???"
int flushstream(const char *name);                     // fflush(name) or all: 0 / -1
Cell *printstat(Node **a, int n);
Cell *awkgetline(Node **a, int n);
Cell *closefile(Node **a, int n);
void closeall();

// ---- printf ----
// Format into *pbuf (grown with adjbuf); returns the bytes produced.
int format(char **pbuf, int *pbufsize, const char *s, Node *a);
Cell *awksprintf(Node **a, int n);
Cell *awkprintf(Node **a, int n);
// v through fmt, a format of exactly one conversion, converted as printf
// converts a number (an integer conversion gets v truncated to an integer,
// %c its byte, %s its "%.6g" text), into buf of size bytes (cut to
// size - 1); the length, or -1 when fmt has no conversion, more than one,
// a "*", or a letter printf does not define.
int fmtnum(char *buf, int size, const char *fmt, double v);
// d truncated to a 64-bit integer, saturating at the ends of the range; NaN
// gives INT64_MIN.
int64_t toint64(double d);

// ---- string built-ins ----
Cell *substr(Node **a, int n);
// substr's piece of its string, the operands a evaluated, without a copy
// (see strfuncs.cpp); the string's cell goes to *px.
const char *substrpiece(Node **a, Cell **px, size_t *plen);
Cell *sindex(Node **a, int n);
Cell *split(Node **a, int n);
Cell *sub(Node **a, int n);
Cell *gsub(Node **a, int n);
Cell *gensub(Node **a, int n);
char *mapcase(const char *s, int how);  // FTOUPPER or FTOLOWER; owned by the caller

// ---- numeric, time and system built-ins ----
Cell *bltin(Node **a, int n);
// length's number for the one argument a[1], without a result cell.
double lengthof(Node **a);
