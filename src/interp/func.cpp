// User-defined functions: call frames, argument passing, parameter access.
// A return stores its value in the frame through setreturn (cellops.h).

#include <cstdlib>
#include <cstring>

#include "awk.h"
#include "cellops.h"

Frame *frame = nullptr;
Frame *frameend = nullptr;
Frame *frp = nullptr;
Cellchunk *paramchunk = nullptr;
// Above every stack position until the first call has set up the frames:
// the one test of the stack position then also catches that first call.
const char *stacklimit = reinterpret_cast<const char *>(UINTPTR_MAX);

// A call's parameters are Cells of its own, contiguous in paramchunk
// rather than inside call's C++ frame, so that a recursion level costs the
// C++ stack only the few words of the routines it passes through. A value
// is copied into its Cell (a computed one moved, a number computed straight
// into it); an array is passed by reference, as a Cell of subkind SUBREF
// whose next names the caller's Cell. Otherwise next holds the parameter's
// source: the variable the argument came from, which takes over an array
// the body makes of the parameter, or null when the argument was not a
// plain variable (a constant, a field, an element, a computed value), whose
// array is then discarded with the call. Nothing is allocated per call, and
// at the end only the strings and arrays the parameters own are released.

namespace {

const char *dbgval(const Cell *c)
{
    if (c->flags & ARR)
        return "(array)";
    if (c->flags & FCN)
        return "(function)";
    return nn(c->strval);
}

// The chunk after paramchunk, which has no room for a call's parameters (at
// most MAXARGS, far fewer than a chunk holds), made paramchunk; returns its
// first Cell.
[[gnu::noinline, gnu::cold]] Cell *nextchunk(const char *fname)
{
    Cellchunk *c = paramchunk != nullptr ? paramchunk->next : nullptr;
    if (c == nullptr) {
        c = static_cast<Cellchunk *>(malloc(sizeof(Cellchunk)));
        if (c == nullptr)
            FATAL("out of space for stack frames in %s", fname);
        c->next = nullptr;
        c->prev = paramchunk;
        if (paramchunk != nullptr)
            paramchunk->next = c;
    }
    c->top = c->cells;
    paramchunk = c;
    return c->cells;
}

// What a parameter without an argument starts as: an uninitialised local,
// which the body may make a scalar or an array.
constexpr Cell localcell = {CELLVAL, SUBCOPY, 0, 0, nullptr, {EMPTY}, 0.0, NUM | STR | DONTFREE,
                            0, nullptr, nullptr};

// t made a copy of the Cell c (not a temporaries' block cell).
inline void cellcopy(Cell *t, const Cell *c)
{
    memcpy(static_cast<void *>(t), c, sizeof(Cell));
    t->slot = 0;
    t->cap = 0;   // (an area stays with its temporary)
}

// The rare steps of a call are kept out of its path, so that the common
// case stays small. First, a call whose stack position is below
// stacklimit: the first call, which sets up the frames and the real limit,
// or one nested too deep.
[[gnu::noinline, gnu::cold]] void stackcheck(Cell *fcn)
{
    if (frame == nullptr) {
        frame = static_cast<Frame *>(calloc(100, sizeof(Frame)));
        if (frame == nullptr)
            FATAL("out of space for stack frames calling %s", fcn->name);
        frameend = frame + 100;
        frp = frame;
        stacklimit = calllimit;
        nextchunk(fcn->name);   // so that a call never finds none
    }
    // The nesting guard eval applies to every node, for the call itself:
    // the fast path's only test is the one against stacklimit, which is
    // never below evallimit.
    if (stackposition() < reinterpret_cast<uintptr_t>(evallimit))
        evalfault(CALL);
    // (No limit, null, is below every position.)
    if (stackposition() < reinterpret_cast<uintptr_t>(stacklimit))
        FATAL("out of space for stack frames in %s", fcn->name);
}

// Room for one more frame, the stack grown if needed; returns the new frp.
// Steps of 100 frames, and of half the stack once it is large, so that a
// recursion millions deep does not copy the stack over and over.
[[gnu::noinline, gnu::cold]] Frame *growframes(Cell *fcn)
{
    int depth = static_cast<int>(frp - frame) + 1, nframe = static_cast<int>(frameend - frame);
    int grow = nframe / 2 > 100 ? nframe / 2 : 100;
    Frame *nf = static_cast<Frame *>(realloc(frame, (size_t(nframe) + grow) * sizeof(Frame)));
    if (nf == nullptr)
        FATAL("out of space for stack frames in %s", fcn->name);
    frame = nf;   // (a frame is written whole when it is pushed)
    frameend = frame + nframe + grow;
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

// An array left in parameter Cell t (src: the slot's source) at the end of
// the call.
[[gnu::noinline]] void droparray(Cell *t, Cell *src)
{
    // Built-in variables must never have an array put in their place.
    if (src != nullptr && !(src->flags & ARR) && !isbuiltin(src)) {
        // A variable passed uninitialised (or as a scalar) becomes, in the
        // caller, the array the function filled.
        holdarray(src, t->arr, ~0u);
    } else {
        freesymtab(t);
    }
}

// The parameters [t, end) of a call at its end: what they own is released.
inline void dropparams(Cell *t, Cell *end)
{
    for (; t != end; t++) {
        if (!(t->flags & (ARR | STR)))
            continue;   // a number owns nothing
        if ((t->flags & ARR) && t->subkind != SUBREF)   // (else the caller's array)
            droparray(t, t->next);
        else if ((t->flags & (ARR | STR | DONTFREE)) == STR)
            dropstring(t);
    }
}

} // namespace

// One argument x that is not computed straight into its parameter: into
// the parameter Cell t, or (i >= ndef) evaluated for its effects only. A
// value is copied as copycell copies it, but a temporary that owns its
// string, or has none, is moved (not on the reference path, REF, whose
// traces show the copy). Kept out of invoke, so that a call whose
// arguments are all numbers needs few registers.
template <bool REF>
[[gnu::noinline]] static void passarg(Node *x, Cell *t, int i, int ndef, Cell *fcn)
{
    const bool trace = REF && dbg;
    if (trace) [[unlikely]]
        printf("evaluate args[%d], frp=%d:\n", i, static_cast<int>(frp - frame));
    Cell *y = eval(x);
    if (trace) [[unlikely]]
        printf("args[%d]: %s %f <%s>, t=%o\n", i, nn(y->name), y->numval, dbgval(y), y->flags);
    if (y->flags & FCN) [[unlikely]]
        FATAL("can't use function %s as argument in %s", y->name, fcn->name);
    if (i >= ndef) [[unlikely]] {  // evaluated for its effects, then ignored
        tempfree(y);
        return;
    }
    cellcopy(t, &localcell);
    if (y->flags & ARR) {   // arrays by reference
        t->subkind = SUBREF;
        t->flags = ARR;
        t->arr = y->arr;
        t->next = y;
        return;
    }
    // The source: a global variable or a parameter of the caller (built-in
    // variables are weeded out if the body makes an array of the parameter).
    bool var = x->nkind == NODEVAL ? !(y->flags & CON) : x->opcode == ARG;
    Cell *src = var && !istemp(y) ? y : nullptr;
    if (!REF && istemp(y) &&
        (!(y->flags & STR) || !(y->flags & DONTFREE) || y->strval == EMPTY)) {
        cellcopy(t, y);
        t->subkind = SUBCOPY;
        t->flags &= ~(CON | FLD | REC);
        putstrflags(y, EMPTY, 0, NUM | DONTFREE);
        tfreecell(y);
    } else {
        copyinto(t, y);
        tempfree(y);
    }
    t->next = src;
}

// Pops the current frame and its parameter Cells.
static inline void popframe()
{
    Cellchunk *c = paramchunk;
    c->top = frp->argcells;   // the call's Cells lie at its top
    // Only a call whose Cells did not fit in the chunk before starts a chunk.
    if (c->top == c->cells && c->prev != nullptr) [[unlikely]]
        paramchunk = c->prev;
    frp--;
}

// The call itself, made twice over: by the reference path (REF), which
// also traces with -d, and for the resolved tree, where none of the
// tracing is tested for. wantnum: the caller reads only the number of the
// result (see Frame). Returns the call's frame, popped, which holds the
// result until the next call. The one test of the stack position here
// also stands for the nesting guard eval would apply to the call (see
// stackcheck).
template <bool REF>
[[gnu::always_inline]] static inline Frame *invoke(Node **a, bool wantnum)
{
    // The grammar always puts the function's leaf here (callnode), so the
    // Cell is read directly and is never a temporary to release.
    Cell *fcn = reinterpret_cast<Cell *>(a[0]->opnd[0]);
    // The resolving pass marks a call it has found to need none of the
    // checks of the callee and the argument count (a[4]).
    const bool checked = !REF && a[4] != nullptr;
    if (!checked && !(fcn->flags & FCN)) [[unlikely]]
        FATAL("calling undefined function %s", fcn->name);
    if (stackposition() < reinterpret_cast<uintptr_t>(stacklimit)) [[unlikely]]
        stackcheck(fcn);

    const bool trace = REF && dbg;
    int ncall = ptoi(a[2]);   // counted by the parser
    int ndef = static_cast<int>(fcn->numval);
    if (!checked && (REF || ncall > ndef || ncall + ndef > MAXARGS)) [[unlikely]]
        checkcall(fcn, ncall, ndef);
    Cell *cells = paramchunk->top;
    if (cells + ndef > paramchunk->cells + CELLCHUNK) [[unlikely]]
        cells = nextchunk(fcn->name);
    Cell *end = cells + ndef;
    paramchunk->top = end;

    // Arguments that are arithmetic, as the resolving pass marked them
    // (only ones the definition has a parameter for).
    unsigned numeric = REF ? 0 : static_cast<unsigned>(ptoi(a[3]));
    Cell *t = cells;
    for (Node *x = a[1]; x != nullptr; x = x->nlink, t++, numeric >>= 1) {
        if (!REF && (numeric & 1) != 0) {
            // A number computed (f(n-1)) goes straight into the parameter.
            double d = x->numf(x);
            cellcopy(t, &localcell);
            t->numval = d;
            t->flags = NUM | DONTFREE;
            continue;
        }
        passarg<REF>(x, t, static_cast<int>(t - cells), ndef, fcn);
    }
    for (; t < end; t++)
        cellcopy(t, &localcell);

    Frame *f = frp + 1;
    if (f >= frameend) [[unlikely]]
        f = growframes(fcn);
    frp = f;
    f->callee = fcn;
    f->argcells = cells;
    f->returncell = REF ? gettemp() : nullptr;
    f->retnum = 0;
    f->hasnum = false;
    f->wantnum = wantnum;

    if (trace) [[unlikely]]
        printf("start exec of %s, frp=%d\n", fcn->name, static_cast<int>(frp - frame));
    // The body may grow the frame or argument stacks: both are re-read after it.
    Cell *y = runlist(fcn->fbody);
    if (trace) [[unlikely]]
        printf("finished exec of %s, frp=%d\n", fcn->name, static_cast<int>(frp - frame));
    // Decided now: cleaning up may free the Cell y is (an element of a local).
    bool yfree = istemp(y);
    dropparams(cells, end);
    if (yfree)
        tfreecell(y);
    if (trace) [[unlikely]]
        printf("%s returns %g |%s| %o\n", fcn->name, frp->returncell->numval,
               dbgval(frp->returncell), frp->returncell->flags);
    popframe();
    return frp + 1;
}

// The result of the call of the popped frame f as a Cell: a number
// returned without one is given a temporary only now; a body that ended
// without return yields a fresh temporary, as the untouched returncell.
Cell *resultcell(Frame *f)
{
    if (f->hasnum)
        return tempnum(f->retnum);
    return f->returncell != nullptr ? f->returncell : gettemp();
}

// Every call passes through here, so it also guards the C++ stack: a
// recursion too deep for it ends with a report instead of a crash. A call
// the resolving pass did not reach takes the reference path.
Cell *call(Node **a, int)
{
    return invoke<true>(a, false)->returncell;
}

Frame *callframe(Node *p)
{
    curnode = p;   // as eval visits the call
    return invoke<false>(p->opnd, false);
}

double callnumber(Node *p)
{
    curnode = p;
    return invoke<false>(p->opnd, true)->retnum;
}

// No call is in progress once exit has abandoned them (the Cells of one
// whose arguments were being evaluated are only left in place).
void dropcalls()
{
    while (frp != frame)   // (both null before the first call)
        popframe();
}

Cell *arg(Node **a, int)
{
    int n = ptoi(a[0]), nargs = static_cast<int>(frp->callee->numval);
    if (dbg)
        printf("arg(%d), frp->nargs=%d\n", n, nargs);
    if (n >= nargs)
        FATAL("argument #%d of function %s was not supplied", n + 1, frp->callee->name);
    return argcell(a);
}
