// Interpreter: the evaluator and its proctab routines, user functions,
// operators, arrays, output streams and getline, printf, built-ins.
#pragma once

typedef Cell *(*Proc)(Node **a, int n);  // every execution routine has this shape
extern Proc proctab[INDIRECT - FIRSTTOKEN + 1]; // indexed by opcode - FIRSTTOKEN

void run(Node *a);                 // streams, BEGIN, records, END, closeall
Cell *execute(Node *u);            // evaluate; null yields True
void tfree(Cell *a);               // release a temporary (FATAL if the list is curdled)
Cell *copycell(Cell *x);           // temporary-backed copy with subkind SUBCOPY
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
extern uintptr_t speciallo, specialspan; // NF, OFS, CONVFMT, OFMT cells lie in [lo, lo + span]
extern uintptr_t builtinlo, builtinspan; // all built-in variable cells lie in [lo, lo + span]
Cell *nullproc(Node **a, int n);
Cell *program(Node **a, int n);
Cell *pastat(Node **a, int n);
Cell *dopa2(Node **a, int n);
Cell *ifstat(Node **a, int n);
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
// execute for one expression, inline: a value leaf yields its Cell and an
// expression node calls its routine directly, with execute's checks and
// field consistency step; statements and lists go through execute.
inline Cell *eval(Node *p) {
    if (p == nullptr || p->nkind == NODESTAT)
        return execute(p);
    curnode = p;
    Cell *x;
    if (p->opcode == 0) {
        x = reinterpret_cast<Cell *>(p->opnd[0]);
    } else {
        unsigned k = static_cast<unsigned>(p->opcode - FIRSTTOKEN);
        Proc f = k <= INDIRECT - FIRSTTOKEN ? proctab[k] : nullproc;
        if (f == nullproc || stackposition() < reinterpret_cast<uintptr_t>(evallimit))
            evalfault(p->opcode);
        x = f(p->opnd, p->opcode);
    }
    if (x->flags & (FLD | REC)) {
        if ((x->flags & FLD) && !donefld)
            fldbld();
        else if ((x->flags & REC) && !donerec)
            recbld();
    }
    return x;
}

// ---- user-defined functions ----
struct Frame {
    int nargs;          // parameters the definition declares
    Cell *callee;       // the function's Cell
    Cell **argcells;    // one Cell per parameter
    Cell *returncell;   // receives the return value of a body run as statements
                        // (a one-return body hands its result over directly,
                        // and numeric calls take no frame at all)
};
extern Frame *frame;    // the frame stack
extern int nframe;      // its size
extern Frame *frameend; // frame + nframe
extern Frame *frp;      // the current frame
extern Cell **argstack; // argument slots of the active calls; argcells point into it
extern int argstacksize; // its capacity
extern int argtop;      // slots in use
extern char *stacklimit; // call refuses to nest deeper once the C++ stack passes this
constexpr int MAXARGS = 50; // arguments given plus parameters declared, per call
Cell *call(Node **a, int n);
// call for a caller that reads only the number of the result: when that
// is a plain number it may be stored in *pnum instead, and null returned.
// Only without -d.
Cell *callvalue(Node **a, double *pnum);
Cell *arg(Node **a, int n);

// ---- operators ----
Cell *arith(Node **a, int n);
// One of the operations arith does.
inline bool isarith(int op) {
    return static_cast<unsigned>(op - ADD) <= MOD - ADD || op == UMINUS || op == UPLUS ||
           op == POWER;
}
// The number arith would yield for the expression node p of one of its
// operations, with no temporary made for it or for the arithmetic below
// it; p is visited as eval visits it (curnode, the nesting guard). Only
// without -d, whose trace needs the general way.
double arithvalue(Node *p);
double ipow(double x, int n);
Cell *assign(Node **a, int n);
Cell *incrdecr(Node **a, int n);
Cell *relop(Node **a, int n);
Cell *boolop(Node **a, int n);
Cell *cat(Node **a, int n);
Cell *condexpr(Node **a, int n);
Cell *indirect(Node **a, int n);
Cell *matchop(Node **a, int n);

// ---- arrays ----
Cell *array(Node **a, int n);
Cell *intest(Node **a, int n);
Cell *awkdelete(Node **a, int n);
Cell *instat(Node **a, int n);
char *joinsubscripts(Node *a, const char *what); // owned by the caller
// One for (k in a) loop in progress: the table it walks (null once that table
// has been freed) and the element it visits next.
struct Walk {
    Array *tp;
    Cell *nxt;
    Walk *outer;        // the enclosing loop in progress, or null
};
extern Walk *walks;     // loops in progress, innermost first
void walkdrop(Array *tp);  // tp is about to be freed: loops walking it stop
void walkskip(Cell *e);    // element e is about to be freed: loops step past it
void walkstop(Array *tp);  // tp's cells are about to be refilled: loops walking it stop
// The element a constant subscript reached last (see array).
struct Lastref {
    Cell *key;          // the constant's Cell
    Array *tp;
    Cell *elem;
};
extern Lastref lastref;
// Is list (a subscript list) the constant of lastref, applied to the array x?
// The constant passed constkey when it was noted, and a constant's key
// stays what it was.
inline bool islastref(const Cell *x, const Node *list) {
    return lastref.key != nullptr && list->opcode == 0 && list->nkind == NODEVAL &&
           list->nlink == nullptr && reinterpret_cast<Cell *>(list->opnd[0]) == lastref.key &&
           (x->flags & ARR) && x->arr == lastref.tp;
}
// array's result for the node p when p is a[k] for a global array and the
// constant of lastref, without the call; null otherwise.
inline Cell *lastelem(Node *p) {
    if (p->opcode != ARRAY || p->opnd[0]->nkind != NODEVAL)
        return nullptr;
    Node *list = p->opnd[1];
    if (!islastref(reinterpret_cast<Cell *>(p->opnd[0]->opnd[0]), list))
        return nullptr;
    curnode = list;
    Cell *z = lastref.elem;
    z->kind = CELLVAL;
    z->subkind = SUBVAR;
    return z;
}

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
void stdoutwrite(const char *s, size_t n);             // n bytes of standard output (buffered)
FILE *openfile(int a, const char *us, bool *pnewflag); // null when it cannot be opened
FILE *redirect(int a, Node *b);                        // never null (FATAL)
Instream *openinput(int a, const char *us, bool *pnewflag); // LT/LE stream, null when it cannot be opened
const char *filename(FILE *fp);                        // its name, or "???"
int flushstream(const char *name);                     // fflush(name) or all: 0 / -1
Cell *printstat(Node **a, int n);
Cell *awkgetline(Node **a, int n);
// What awkgetline does, with its result as a plain number: 1, 0 or -1.
int getlinecount(Node **a);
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

// ---- string built-ins ----
Cell *substr(Node **a, int n);
// substr's piece of x's string without a copy (see strfuncs.cpp); null
// when that string is empty.
const char *substrpiece(Cell *x, Cell *y, Cell *z, size_t *plen);
Cell *sindex(Node **a, int n);
Cell *split(Node **a, int n);
Cell *sub(Node **a, int n);
Cell *gsub(Node **a, int n);
Cell *gensub(Node **a, int n);
char *mapcase(const char *s, int how);  // FTOUPPER or FTOLOWER; owned by the caller

// ---- numeric, time and system built-ins ----
Cell *bltin(Node **a, int n);
// Is p length(e), with exactly one argument?
inline bool islength(const Node *p) {
    return p->opcode == BLTIN && ptoi(p->opnd[0]) == FLENGTH && p->opnd[1]->nlink == nullptr;
}
// The number bltin yields for the operands a of a node that islength
// accepts, without a result cell; the argument is evaluated as bltin
// evaluates it. Only without -d.
double lengthof(Node **a);
