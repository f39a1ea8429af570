// User-defined functions: call frames, argument passing, parameter access.
// The RETURN statement that fills a frame's returncell lives with the other
// jumps in run.cpp.

#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "awk.h"
#include "cellops.h"

Frame *frame = nullptr;
int nframe = 0;
Frame *frameend = nullptr;
Frame *frp = nullptr;
Cell **argstack = nullptr;
int argstacksize = 0;
int argtop = 0;
// Above every stack position until the first call has set up the frames:
// the one test of the stack position then also catches that first call.
char *stacklimit = reinterpret_cast<char *>(UINTPTR_MAX);

// Argument slots live on a stack of their own rather than inside call's C++
// frame, so that a recursion level costs the C++ stack only the few words of
// the routines it passes through. A call reserves one slot per parameter for
// the Cells the body sees, then one "source" slot per parameter that got an
// argument: the slot's own Cell when that is the caller's array, passed by
// reference (it may well be a local of the caller, so only this mark, not
// the Cell's subkind, says it is not ours to free); else the variable the
// argument came from, which takes over an array the body makes of the
// parameter; or null when the argument was not a plain variable (a
// constant, a field, an element, a computed value), whose array is then
// discarded with the call. Frames point into the stack; growing it
// re-points them.

namespace {

// Headroom kept below the deepest call, for the routines a body runs between
// two calls and for the fatal-error report itself.
constexpr size_t STACKMARGIN = 16u << 20;

void setstacklimit()
{
    stacklimit = nullptr;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return;
    void *lo = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &lo, &size) == 0 && lo != nullptr) {
        size_t margin = size / 4 < STACKMARGIN ? size / 4 : STACKMARGIN;
        stacklimit = static_cast<char *>(lo) + margin;
    }
    pthread_attr_destroy(&attr);
    // Never below the evaluator's limit (twice its margin when both are
    // known): the arithmetic a call evaluates inline in its own frame
    // relies on this one check.
    if (reinterpret_cast<uintptr_t>(stacklimit) < reinterpret_cast<uintptr_t>(evallimit))
        stacklimit = const_cast<char *>(evallimit);
}

// Room for n more slots, the stack moved to a larger block.
[[gnu::noinline, gnu::cold]] void growargs(int n, const char *fname)
{
    int nsize = argstacksize < 1024 ? 1024 : argstacksize;
    while (nsize < argtop + n)
        nsize *= 2;
    Cell **ns = static_cast<Cell **>(malloc(sizeof(Cell *) * nsize));
    if (ns == nullptr)
        FATAL("out of space for stack frames in %s", fname);
    if (argtop > 0)
        memcpy(ns, argstack, sizeof(Cell *) * argtop);
    if (frame != nullptr)
        for (Frame *f = frame + 1; f <= frp; f++)
            f->argcells = ns + (f->argcells - argstack);
    free(argstack);
    argstack = ns;
    argstacksize = nsize;
}

// Room for n more slots; may move the stack.
inline void argreserve(int n, const char *fname)
{
    if (argtop + n > argstacksize) [[unlikely]]
        growargs(n, fname);
}

// Built-in variables are reached through handles to their string or number
// slot; they must never have an array put in their place.
bool isbuiltin(const Cell *c)
{
    return c == fsloc || c == rsloc || c == ofsloc || c == orsloc || c == nfloc ||
           c == nrloc || c == fnrloc || c == subseploc || c == rstartloc ||
           c == rlengthloc || &c->strval == OFMT || &c->strval == CONVFMT ||
           &c->strval == FILENAME || &c->numval == ARGC;
}

// The variable an argument expression names: a global variable or a
// parameter of the caller (built-in variables are weeded out later, in the
// rare case that the callee makes an array of the parameter).
Cell *argsource(Node *x, Cell *y)
{
    if (x->nkind == NODEVAL)
        return (y->flags & CON) ? nullptr : y;
    if (x->nkind == NODEEXPR && x->opcode == ARG)
        return y;
    return nullptr;
}

const char *nn(const char *s) { return s ? s : "(null)"; }

const char *dbgval(const Cell *c)
{
    if (c->flags & ARR)
        return "(array)";
    if (c->flags & FCN)
        return "(function)";
    return nn(c->strval);
}

// Pops the frame and the argument slots of one call, also when exit unwinds
// through it.
struct Popframe {
    ptrdiff_t offset;   // of the caller's frame, in bytes: the stack may move
    int base;
    ~Popframe()
    {
        frp = reinterpret_cast<Frame *>(reinterpret_cast<char *>(frame) + offset);
        argtop = base;
    }
};

// The rare steps of a call, kept out of its path so that the common case
// stays small.

// A call whose stack position is below stacklimit: the first call, which
// sets up the frames and the real limit, or one nested too deep.
[[gnu::noinline, gnu::cold]] void stackcheck(Cell *fcn)
{
    if (frame == nullptr) {
        frame = static_cast<Frame *>(calloc(100, sizeof(Frame)));
        if (frame == nullptr)
            FATAL("out of space for stack frames calling %s", fcn->name);
        nframe = 100;
        frameend = frame + nframe;
        frp = frame;
        setstacklimit();
    }
    // (No limit, null, is below every position.)
    if (stackposition() < reinterpret_cast<uintptr_t>(stacklimit))
        FATAL("out of space for stack frames in %s", fcn->name);
}

// Room for one more frame, the stack grown if needed; returns the new frp.
// Steps of 100 frames, and of half the stack once it is large, so that a
// recursion millions deep does not copy the stack over and over.
[[gnu::noinline, gnu::cold]] Frame *growframes(Cell *fcn)
{
    int depth = static_cast<int>(frp - frame) + 1;
    int grow = nframe / 2 > 100 ? nframe / 2 : 100;
    Frame *nf = static_cast<Frame *>(realloc(frame, (size_t(nframe) + grow) * sizeof(Frame)));
    if (nf == nullptr)
        FATAL("out of space for stack frames in %s", fcn->name);
    frame = nf;
    memset(frame + nframe, 0, grow * sizeof(Frame));
    nframe += grow;
    frameend = frame + nframe;
    return frame + depth;
}

[[gnu::noinline, gnu::cold]] void checkcall(Cell *fcn, int ncall, int ndef)
{
    if (dbg)
        printf("calling %s, %d args (%d in defn), frp=%d\n", fcn->name, ncall, ndef,
               static_cast<int>(frp - frame));
    if (ncall > ndef)
        WARNING("function %s called with %d args, uses only %d", fcn->name, ncall, ndef);
    if (ncall + ndef > MAXARGS)
        FATAL("function %s has %d arguments, limit %d", fcn->name, ncall + ndef, MAXARGS);
}

// An array left in parameter slot t (src: the slot's source) at the end of
// the call.
[[gnu::noinline]] void droparray(Cell *t, Cell *src)
{
    if (src != nullptr && !(src->flags & ARR) && !isbuiltin(src)) {
        // A variable passed uninitialised (or as a scalar) becomes, in the
        // caller, the array the function filled.
        if ((src->flags & STR) && !(src->flags & DONTFREE))
            free(src->strval);
        src->flags = t->flags & ~(NUM | STR | DONTFREE);
        src->arr = t->arr;
    } else {
        freesymtab(t);
    }
    t->flags = ARR;         // no string of its own to release
    t->subkind = SUBTEMP;
    tfree(t);
}

// A body that is the one statement "return expr" (the usual shape of a
// small recursive function) is run here, without the statement dispatch:
// the expression is evaluated and its value copied into the return cell
// by the rule of the RETURN statement, and the call goes on as if that
// statement had returned jret. With -d the statement runs as usual.
// (RETURN is only ever a statement, so its opcode alone says what the
// node is.)
inline bool onereturn(const Node *body)
{
    return body != nullptr && body->opcode == RETURN && body->nlink == nullptr &&
           body->opnd[0] != nullptr;
}

// The result of a call whose value is the number d, for its caller (pnum
// as for quickreturn).
inline Cell *numreturn(double d, double *pnum)
{
    if (pnum != nullptr) {
        *pnum = d + 0.0;   // what the caller would read from the cell: no -0
        return nullptr;
    }
    return numresult(gettemp(), d);
}

// Its result is the return cell, made once the value is known; the frame's
// returncell is left alone, as nothing else reads it for such a body. A
// caller that reads only the number of the result (pnum not null:
// arithmetic) is given a plain number in *pnum instead, and null: no
// return cell is made at all. Inline in invoke, whose frame it then
// shares: a recursion through it takes one C++ frame per level.
[[gnu::always_inline]] inline Cell *quickreturn(Node *body, double *pnum)
{
    curnode = body;
    // "return c ? x : y", the usual shape of a recursive definition, picks
    // its value here, as condexpr would; arithmetic, chosen or alone,
    // yields its number without a temporary of its own.
    Node *e = body->opnd[0];
    Cell *v;
    double d;
    if (e->opcode == CONDEXPR) {
        curnode = e;
        Node *b = holds<true>(e->opnd[0]) ? e->opnd[1] : e->opnd[2];
        if (b->nkind == NODEEXPR && isarith(b->opcode)) {
            d = arithinline<true>(b);
            goto number;
        }
        // A parameter or variable that holds a plain number, read inline.
        Cell *x = nullptr;
        if (b->opcode == ARG) {
            int i = ptoi(b->opnd[0]);
            if (i >= 0 && i < frp->nargs)
                x = frp->argcells[i];
        } else if (b->opcode == 0 && b->nkind == NODEVAL) {
            x = reinterpret_cast<Cell *>(b->opnd[0]);
        }
        if (x != nullptr && (x->flags & (NUM | STR | FLD | REC)) == NUM) {
            curnode = b;
            d = x->numval;   // (never a temporary)
            goto number;
        }
        v = operand(b);
    } else if (e->nkind == NODEEXPR && isarith(e->opcode)) {
        d = arithinline<true>(e);
        goto number;
    } else {
        v = eval(e);
    }
    {
        unsigned fl = v->flags & (NUM | STR);
        if (fl == NUM) {
            d = v->numval;
            tempfree(v);
            goto number;
        }
        Cell *r = gettemp();
        if (fl == (NUM | STR)) {
            // A numeric string stays one: its text, then its number.
            double n = getfval(v);
            setsval(r, getsval(v));
            r->numval = n;
            r->flags |= NUM;
        } else if (fl == STR) {
            setsval(r, getsval(v));
        } else {
            FATAL("bad type variable %d", v->flags);
        }
        tempfree(v);
        return r;
    }
number:
    return numreturn(d, pnum);
}

// The parameter cells [0, ndef) of a call at its end. y is the Cell the
// body yielded when it ran as statements, possibly one of them (VALUE;
// else there is none); returns whether y was released with them.
template <bool VALUE>
inline bool dropparams(Cell **args, int ndef, int ncall, const Cell *y)
{
    bool dropped = false;
    for (int i = 0; i < ndef; i++) {
        Cell *t = args[i];
        if (t->flags & ARR) {
            Cell *src = i < ncall ? args[ndef + i] : nullptr;
            if (src != t)           // else passed by reference: the caller's
                droparray(t, src);
        } else if (!VALUE || t != y) {
            t->subkind = SUBTEMP;
            tfreecell(t);
        } else if (t->subkind == SUBCOPY) {
            t->subkind = SUBTEMP;
            tfreecell(t);
            dropped = true;
        }
    }
    return dropped;
}

// ---- numeric functions ----
// A function whose body is "return e", e made only of its parameters,
// numeric constants, arithmetic, a comparison choosing between two such
// values, and calls of functions of the same kind with every parameter
// given, computes a number from numbers and changes nothing else. Once a
// call of one has plain numbers in all its parameters, the recursion below
// it is evaluated by the routines here, on doubles: no frames, no
// parameter cells. Each step of the general way that can be seen is taken
// here too, in the same order: curnode (the line of a message), the
// nesting and stack checks with their messages, the treatment of -0.
// Constants appear only where their number alone is read, never as a
// value handed on, since a constant gains a string once it is converted.

constexpr int MAXNUMARGS = 4;   // parameters of such a function, at most

// Is p arithmetic, as the evaluator's quick paths test it?
inline bool isarithnode(const Node *p)
{
    return p->nkind == NODEEXPR && isarith(p->opcode);
}

// The parameter p of the function whose parameters are v.
inline double paramvalue(const Node *p, const double *v)
{
    return v[ptoi(p->opnd[0])];
}

// A parameter or constant compared by holds.
inline double sidevalue(const Node *p, const double *v)
{
    return p->opcode == ARG ? paramvalue(p, v) : reinterpret_cast<Cell *>(p->opnd[0])->numval;
}

// eval's nesting guard.
inline void evalcheck(int opcode)
{
    if (stackposition() < reinterpret_cast<uintptr_t>(evallimit))
        evalfault(opcode);
}

double numcall(Node *q, const double *v);
double numnested(Node *p, const double *v);

// operandnum<GUARDED>, for the operand q of arithmetic.
template <bool GUARDED>
[[gnu::always_inline]] inline double numoperand(Node *q, const double *v)
{
    if (q->opcode == 0) {
        curnode = q;
        return reinterpret_cast<Cell *>(q->opnd[0])->numval;
    }
    if (q->opcode == ARG) {
        curnode = q;
        return paramvalue(q, v);
    }
    if (q->opcode == CALL) {
        curnode = q;
        if (!GUARDED)
            evalcheck(CALL);
        return numcall(q, v);
    }
    return numnested(q, v) + 0.0;   // operandslow
}

// arithinline<GUARDED>, for the arithmetic p.
template <bool GUARDED>
[[gnu::always_inline]] inline double numarithinline(Node *p, const double *v)
{
    curnode = p;
    if (!GUARDED)
        evalcheck(p->opcode);
    int n = p->opcode;
    double i = numoperand<GUARDED>(p->opnd[0], v);
    double j = n != UMINUS && n != UPLUS ? numoperand<GUARDED>(p->opnd[1], v) : 0;
    return arithop(n, i, j);
}

// Arithmetic as the operand of arithmetic: arithvalue.
[[gnu::noinline]] double numnested(Node *p, const double *v)
{
    return numarithinline<false>(p, v);
}

// eval, for a parameter or a call.
[[gnu::always_inline]] inline double numeval(Node *x, const double *v)
{
    curnode = x;
    evalcheck(x->opcode);
    if (x->opcode == ARG)
        return paramvalue(x, v);
    return numcall(x, v);
}

// quickreturn, up to the treatment of -0.
[[gnu::always_inline]] inline double numbody(Node *body, const double *v)
{
    curnode = body;
    Node *e = body->opnd[0];
    if (e->opcode == CONDEXPR) {
        curnode = e;
        Node *c = e->opnd[0];
        double l = sidevalue(c->opnd[0], v);
        double r = sidevalue(c->opnd[1], v);
        curnode = c;
        Node *b = numrelation(c->opcode, l, r) ? e->opnd[1] : e->opnd[2];
        if (isarithnode(b))
            return numarithinline<true>(b, v);
        if (b->opcode == ARG) {
            curnode = b;
            return paramvalue(b, v);
        }
        return numeval(b, v);
    }
    if (isarithnode(e))
        return numarithinline<true>(e, v);
    return numeval(e, v);
}

// invoke, from its stack check on: its result as the caller reads it.
[[gnu::noinline]] double numcall(Node *q, const double *v)
{
    Node **a = q->opnd;
    Cell *fcn = reinterpret_cast<Cell *>(a[0]->opnd[0]);
    if (stackposition() < reinterpret_cast<uintptr_t>(stacklimit)) [[unlikely]]
        stackcheck(fcn);
    double w[MAXNUMARGS];
    int i = 0;
    for (Node *x = a[1]; x != nullptr; x = x->nlink, i++)
        w[i] = isarithnode(x) ? numarithinline<true>(x, v) + 0.0 : numeval(x, v);
    return numbody(fcn->fbody, w) + 0.0;
}

// The checks that make a function fit for the routines above. nparam: the
// number of parameters of the function the node belongs to.

bool numfunction(const Cell *fcn, std::vector<const Cell *> &seen);

bool numparam(const Node *p, int nparam)
{
    if (p->opcode != ARG)
        return false;
    int i = ptoi(p->opnd[0]);
    return i >= 0 && i < nparam;
}

bool numconstant(const Node *p)
{
    if (p->opcode != 0 || p->nkind != NODEVAL)
        return false;
    unsigned fl = reinterpret_cast<const Cell *>(p->opnd[0])->flags;
    return (fl & (CON | NUM)) == (CON | NUM) && !(fl & (FLD | REC | ARR | FCN));
}

// Is q a call of a numeric function with every parameter given, each
// argument a value handed on?
bool numcallnode(const Node *q, int nparam, std::vector<const Cell *> &seen);

// A value handed on: an argument, a branch, the returned expression.
bool numvalue(const Node *p, int nparam, std::vector<const Cell *> &seen);

// Expressions nested deeper than the stack allows are left to the general
// way, which reports them.
inline bool nestedtoodeep()
{
    return stackposition() < reinterpret_cast<uintptr_t>(evallimit);
}

bool numoperandnode(const Node *p, int nparam, std::vector<const Cell *> &seen)
{
    if (numconstant(p) || numparam(p, nparam))
        return true;
    if (nestedtoodeep())
        return false;
    if (p->nkind != NODEEXPR)
        return false;
    if (p->opcode == CALL)
        return numcallnode(p, nparam, seen);
    if (!isarith(p->opcode))
        return false;
    int n = p->opcode;
    return numoperandnode(p->opnd[0], nparam, seen) &&
           (n == UMINUS || n == UPLUS || numoperandnode(p->opnd[1], nparam, seen));
}

bool numvalue(const Node *p, int nparam, std::vector<const Cell *> &seen)
{
    if (numparam(p, nparam))
        return true;
    if (p->nkind != NODEEXPR || nestedtoodeep())
        return false;
    if (p->opcode == CALL)
        return numcallnode(p, nparam, seen);
    return isarith(p->opcode) && numoperandnode(p, nparam, seen);
}

bool numcallnode(const Node *q, int nparam, std::vector<const Cell *> &seen)
{
    const Node *leaf = q->opnd[0];
    if (leaf->opcode != 0 || leaf->nkind != NODEVAL)
        return false;
    const Cell *fcn = reinterpret_cast<const Cell *>(leaf->opnd[0]);
    if (!(fcn->flags & FCN) || ptoi(q->opnd[2]) != static_cast<int>(fcn->numval))
        return false;
    for (const Node *x = q->opnd[1]; x != nullptr; x = x->nlink)
        if (!numvalue(x, nparam, seen))
            return false;
    return numfunction(fcn, seen);
}

// (A function met again while it is being checked is accepted: its own
// check, under way, decides for it.)
bool numfunction(const Cell *fcn, std::vector<const Cell *> &seen)
{
    for (const Cell *c : seen)
        if (c == fcn)
            return true;
    seen.push_back(fcn);
    const Node *body = fcn->fbody;
    int nparam = static_cast<int>(fcn->numval);
    if (!onereturn(body) || nparam > MAXNUMARGS || nparam != fcn->numval)
        return false;
    const Node *e = body->opnd[0];
    if (e->opcode != CONDEXPR)
        return numvalue(e, nparam, seen);
    const Node *c = e->opnd[0];
    auto side = [&](const Node *p) { return numconstant(p) || numparam(p, nparam); };
    return static_cast<unsigned>(c->opcode - EQ) <= NE - EQ && side(c->opnd[0]) &&
           side(c->opnd[1]) && numvalue(e->opnd[1], nparam, seen) &&
           numvalue(e->opnd[2], nparam, seen);
}

// What the call a, of fcn, is known to be: its fourth operand, noted the
// first time it is made. A numeric call is of a numeric function, with
// every parameter given and every argument arithmetic, so that its
// parameters are sure to be plain numbers.
enum { CALLUNKNOWN, CALLGENERAL, CALLNUMERIC };

[[gnu::noinline, gnu::cold]] void classifycall(Node **a, Cell *fcn, int ncall)
{
    bool numeric = ncall == static_cast<int>(fcn->numval);
    for (const Node *x = a[1]; numeric && x != nullptr; x = x->nlink)
        numeric = isarithnode(x);
    std::vector<const Cell *> seen;
    a[3] = itonp(numeric && numfunction(fcn, seen) ? CALLNUMERIC : CALLGENERAL);
}

// The call a of fcn, a numeric function, whose arguments are all
// arithmetic: invoke's steps after its checks, with the arguments
// evaluated as invoke evaluates them, into plain numbers rather than
// parameter cells, and the body run by the routines above.
[[gnu::noinline]] Cell *numentry(Node **a, Cell *fcn, double *pnum)
{
    double w[MAXNUMARGS];
    int i = 0;
    for (Node *x = a[1]; x != nullptr; x = x->nlink, i++)
        w[i] = arithinline<true>(x) + 0.0;
    return numreturn(numbody(fcn->fbody, w), pnum);
}

} // namespace

// The call itself, made twice over: by the reference path (REF), which
// also traces with -d, and with its shortcuts, where none of the tracing
// is tested for.
template <bool REF>
static Cell *invoke(Node **a, double *pnum)
{
    // The grammar always puts the function's leaf here (callnode), so the
    // Cell is read directly and is never a temporary to release.
    Cell *fcn = reinterpret_cast<Cell *>(a[0]->opnd[0]);
    if (!(fcn->flags & FCN)) [[unlikely]]
        FATAL("calling undefined function %s", fcn->name);
    if (stackposition() < reinterpret_cast<uintptr_t>(stacklimit)) [[unlikely]]
        stackcheck(fcn);

    constexpr bool ref = REF;
    const bool trace = REF && dbg;
    int ncall = ptoi(a[2]);   // counted by the parser
    int ndef = static_cast<int>(fcn->numval);
    if (ref || ncall > ndef || ncall + ndef > MAXARGS) [[unlikely]]
        checkcall(fcn, ncall, ndef);
    // A numeric call is done on plain numbers from here on (numentry); what
    // a call is, is found out the first time it is made.
    if (!ref && ptoi(a[3]) != CALLGENERAL) {
        if (ptoi(a[3]) == CALLUNKNOWN) [[unlikely]]
            classifycall(a, fcn, ncall);
        if (ptoi(a[3]) == CALLNUMERIC)
            return numentry(a, fcn, pnum);
    }

    // Slots [base, base+ndef) are the parameters; [base+ndef, base+ndef+nsrc)
    // the sources of those that got an argument.
    int nsrc = ncall < ndef ? ncall : ndef;
    argreserve(ndef + nsrc, fcn->name);
    int base = argtop;
    argtop += ndef + nsrc;
    Popframe pop{reinterpret_cast<char *>(frp) - reinterpret_cast<char *>(frame), base};

    int i = 0;
    for (Node *x = a[1]; x != nullptr; x = x->nlink, i++) {
        if (trace) [[unlikely]]
            printf("evaluate args[%d], frp=%d:\n", i, static_cast<int>(frp - frame));
        if (x->nkind == NODEEXPR && isarith(x->opcode) && i < ndef && !ref) {
            // Arithmetic (f(n-1)) yields a number: the parameter's cell is
            // made with it, as the adopted temporary would be.
            double d = arithinline<true>(x);
            Cell *t = renum(takecell(), d);
            t->subkind = SUBCOPY;
            Cell **slots = argstack + base;
            slots[i] = t;
            slots[ndef + i] = nullptr;
            continue;
        }
        Cell *y = eval(x);
        if (trace) [[unlikely]]
            printf("args[%d]: %s %f <%s>, t=%o\n", i, nn(y->name), y->numval, dbgval(y),
                   y->flags);
        if (y->flags & FCN) [[unlikely]]
            FATAL("can't use function %s as argument in %s", y->name, fcn->name);
        if (i >= ndef) [[unlikely]] {  // evaluated for its effects, then ignored
            tempfree(y);
            continue;
        }
        Cell *t, *src;
        if (y->flags & ARR) {
            t = src = y;            // arrays by reference
        } else if (istemp(y) && (!(y->flags & STR) || !(y->flags & DONTFREE) ||
                                 y->strval == EMPTY)) {
            // A computed value that owns its string (or has none) is already
            // a private copy: adopt it instead of copying and releasing it.
            t = y;
            t->subkind = SUBCOPY;
            t->flags &= ~(CON | FLD | REC);
            src = nullptr;
        } else {
            src = argsource(x, y);
            t = copycell(y);
            tempfree(y);
        }
        Cell **slots = argstack + base;
        slots[i] = t;
        slots[ndef + i] = src;
    }
    for (; i < ndef; i++) {
        Cell *t = gettemp();
        t->subkind = SUBCOPY;       // an uninitialised local: scalar or array
        argstack[base + i] = t;
    }

    Frame *f = frp + 1;
    if (f >= frameend) [[unlikely]]
        f = growframes(fcn);
    frp = f;
    f->nargs = ndef;
    f->callee = fcn;
    f->argcells = argstack + base;

    if (trace) [[unlikely]]
        printf("start exec of %s, frp=%d\n", fcn->name, static_cast<int>(frp - frame));
    // The body may grow the frame or argument stacks: both are re-read after it.
    Cell *r;
    if (!ref && onereturn(fcn->fbody)) {
        r = quickreturn(fcn->fbody, pnum);   // null when the number went to *pnum
        dropparams<false>(argstack + base, ndef, ncall, nullptr);
    } else {
        f->returncell = gettemp();
        Cell *y = execute(fcn->fbody);
        if (trace) [[unlikely]]
            printf("finished exec of %s, frp=%d\n", fcn->name, static_cast<int>(frp - frame));
        // Decided now: cleaning up may free the Cell y is (an element of a local).
        bool yfree = istemp(y);
        if (dropparams<true>(argstack + base, ndef, ncall, y))
            yfree = false;
        if (yfree)
            tfreecell(y);
        r = frp->returncell;
    }
    if (trace) [[unlikely]]
        printf("%s returns %g |%s| %o\n", fcn->name, r->numval, dbgval(r), r->flags);
    return r;
}

// Every call passes through here, so it also guards the C++ stack: a
// recursion too deep for it ends with a report instead of a crash.
Cell *call(Node **a, int)
{
    return fastpaths() ? invoke<false>(a, nullptr) : invoke<true>(a, nullptr);
}

// Its callers run only with fastpaths(), so a recursion through arithmetic goes
// from one untraced call straight to the next.
Cell *callvalue(Node **a, double *pnum)
{
    return invoke<false>(a, pnum);
}

Cell *arg(Node **a, int)
{
    int n = ptoi(a[0]);
    if (dbg)
        printf("arg(%d), frp->nargs=%d\n", n, frp->nargs);
    if (n < 0 || n >= frp->nargs)
        FATAL("argument #%d of function %s was not supplied", n + 1,
              frp->callee ? frp->callee->name : "?");
    return frp->argcells[n];
}
