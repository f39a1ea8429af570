// The resolving pass and the entry points it hands out: after a successful
// parse each node of the tree is given, once, the routine that evaluates it
// in each context it can appear in, chosen from its operation and the kinds
// of its operands.
#include <cstdint>

#include "awk.h"
#include "cellops.h"

// A node is evaluated in one of four contexts: for its number (an operand
// of arithmetic), as a condition, for its value (a Cell, as execute gives
// it; for an assignable node the Cell to assign) or as a statement of a
// list. The tree itself says which: execute and the proctab routines ask a
// node for the entry of their context, and fall back to the routine of the
// operation when the node has none (with -d, and when the tree is not
// resolved at all, nothing has one).
//
// Each entry is picked once, from what the operands are: a numeric
// constant, whose number never changes; a variable, whose Cell the leaf
// holds; a parameter; or anything else, evaluated through its own entry.
// At run time an entry tests only the flags of the values it meets, and
// leaves anything unusual to the general routines (getfval, setfval,
// compares). Every visible step of the general way is taken in the same
// order: curnode (the line of a message), the nesting guard, the order in
// which operands are evaluated and their temporaries released, the
// treatment of -0.

namespace {

// What an operand is, as an entry reads it: KNF is NF, read once the
// fields are split.
enum Kind { KCONST, KVAR, KARG, KNF, KOTHER };

inline Cell *leafcell(const Node *p) { return reinterpret_cast<Cell *>(p->opnd[0]); }

inline bool isleaf(const Node *p) { return p->opcode == 0 && p->nkind == NODEVAL; }

Kind kindof(const Node *p)
{
    if (isleaf(p)) {
        unsigned fl = leafcell(p)->flags;
        if ((fl & (CON | NUM)) == (CON | NUM) && !(fl & (FLD | REC | ARR | FCN)))
            return KCONST;
        return KVAR;
    }
    if (p->opcode == ARG && p->nkind == NODEEXPR)
        return KARG;
    if (p->opcode == VARNF && p->nkind == NODEEXPR)
        return KNF;
    return KOTHER;
}

inline bool islength(const Node *p)
{
    return p->nkind == NODEEXPR && p->opcode == BLTIN && ptoi(p->opnd[0]) == FLENGTH &&
           p->opnd[1]->nlink == nullptr;
}

// Arithmetic or length(x): its value is always a plain number in a fresh
// temporary.
inline bool isnumeric(const Node *p)
{
    return (p->nkind == NODEEXPR && isarith(p->opcode)) || islength(p);
}

// eval's nesting guard.
inline void guard(int opcode)
{
    if (stackposition() < reinterpret_cast<uintptr_t>(evallimit)) [[unlikely]]
        evalfault(opcode);
}

// num() where the tree is resolved, which is never with -d: a cell holding
// a number that is not a field or the record is read with one test.
[[gnu::always_inline]] inline double numread(Cell *x)
{
    if ((x->flags & (NUM | FLD | REC)) == NUM) [[likely]]
        return x->numval;
    return num(x);
}

// Is the variable leaf p one whose numeric assignment has no side effects
// (not NF, FS, RS, OFS or a format, nor a cell sharing their address
// range)? Known once the range is noted, before the tree is resolved.
inline bool plainleaf(const Node *p)
{
    return reinterpret_cast<uintptr_t>(leafcell(p)) - speciallo > specialspan;
}

// setnum for x, which is a plain leaf's cell when P is true: then only
// its flags are tested.
template <bool P>
[[gnu::always_inline]] inline void storenum(Cell *x, double f)
{
    if constexpr (P) {
        if ((x->flags & (NUM | STR | CONVC | CONVO | FLD | REC | ARR | FCN)) == NUM) [[likely]] {
            x->numval = f + 0.0;
            return;
        }
        setnumrest(x, f);
    } else {
        setnum(x, f);
    }
}

// The Cell of the operand q of kind K, as operand() yields it.
template <Kind K>
[[gnu::always_inline]] inline Cell *cellof(Node *q)
{
    if constexpr (K == KCONST || K == KVAR) {
        curnode = q;
        return leafcell(q);
    } else if constexpr (K == KARG) {
        curnode = q;   // (no nesting guard: reading a parameter nests nothing)
        return argcell(ptoi(q->opnd[0]));
    } else if constexpr (K == KNF) {
        curnode = q;   // as getnf yields it (nor does splitting the fields nest)
        if (!donefld)
            fldbld();
        return leafcell(q);
    } else {
        return eval(q);
    }
}

// The number of the operand q of kind K, as numof() yields it.
template <Kind K>
[[gnu::always_inline]] inline double numberof(Node *q)
{
    if constexpr (K == KCONST) {
        curnode = q;
        return leafcell(q)->numval;
    } else if constexpr (K == KOTHER) {
        return numof(q);
    } else {
        return numread(cellof<K>(q));
    }
}

// ---- number entries ----
double numconst(Node *p) { return numberof<KCONST>(p); }
double numvar(Node *p) { return numberof<KVAR>(p); }
double numarg(Node *p) { return numberof<KARG>(p); }

double numgeneral(Node *p)
{
    Cell *x = eval(p);
    double d = num(x);
    tempfree(x);
    return d;
}

// arith, its operands of kinds L and R (R unused for the unary ones).
template <Kind L, Kind R, int OP = 0>
[[gnu::always_inline]] inline double numarith(Node *p)
{
    curnode = p;
    if constexpr (L == KOTHER || R == KOTHER)
        guard(p->opcode);
    const int n = OP != 0 ? OP : p->opcode;   // the operator picked when resolved, if common
    double i = numberof<L>(p->opnd[0]);
    double j = n != UMINUS && n != UPLUS ? numberof<R>(p->opnd[1]) : 0;
    return arithop(n, i, j) + 0.0;   // no negative zero, as in a temporary
}


double numlength(Node *p)
{
    curnode = p;
    guard(BLTIN);
    return lengthof(p->opnd);
}

// length($0), or length alone: the record's length, known without
// counting while the record is as read.
double numreclength(Node *p)
{
    curnode = p;
    return recordlength(p->opnd[1]);
}

// condexpr, for its number.
double numcond(Node *p)
{
    curnode = p;
    guard(CONDEXPR);
    return holds(p->opnd[0]) ? numof(p->opnd[1]) : numof(p->opnd[2]);
}

template <Kind K>
Cell *valfield(Node *p);

// $e for its number: a field's Cell is never a temporary.
template <Kind K>
double numfield(Node *p)
{
    return num(valfield<K>(p));
}

typedef double (*Numentry)(Node *);

// + - * with operands of kinds L and R, the operator op picked when
// resolved; any other, read from the node.
template <Kind L, Kind R>
Numentry arithop3(int op)
{
    switch (op) {
    case ADD: return numarith<L, R, ADD>;
    case MINUS: return numarith<L, R, MINUS>;
    case MULT: return numarith<L, R, MULT>;
    default: return numarith<L, R>;
    }
}

template <Kind L>
Numentry arithfor(Kind r, int op)
{
    switch (r) {
    case KCONST: return arithop3<L, KCONST>(op);
    case KVAR: return arithop3<L, KVAR>(op);
    case KARG: return arithop3<L, KARG>(op);
    default: return arithop3<L, KOTHER>(op);
    }
}

Numentry numberentry(Node *p)
{
    switch (kindof(p)) {
    case KCONST: return numconst;
    case KVAR: return numvar;
    case KARG: return numarg;
    default: break;
    }
    if (p->nkind != NODEEXPR)
        return numgeneral;
    if (isarith(p->opcode)) {
        Kind r = p->opcode == UMINUS || p->opcode == UPLUS ? KCONST : kindof(p->opnd[1]);
        switch (kindof(p->opnd[0])) {
        case KCONST: return arithfor<KCONST>(r, p->opcode);
        case KVAR: return arithfor<KVAR>(r, p->opcode);
        case KARG: return arithfor<KARG>(r, p->opcode);
        default: return arithfor<KOTHER>(r, p->opcode);
        }
    }
    if (p->opcode == CALL)
        return callnumber;
    if (p->opcode == CONDEXPR)
        return numcond;
    if (islength(p))
        return isrecordref(p->opnd[1]) ? numreclength : numlength;
    if (p->opcode == INDIRECT) {
        switch (kindof(p->opnd[0])) {
        case KCONST: return numfield<KCONST>;
        case KVAR: return numfield<KVAR>;
        case KARG: return numfield<KARG>;
        default: return numfield<KOTHER>;
        }
    }
    return numgeneral;
}

// ---- value entries ----
Cell *valleaf(Node *p)
{
    curnode = p;
    return leafcell(p);
}

Cell *valarg(Node *p) { return cellof<KARG>(p); }

Cell *valarith(Node *p) { return tempnum(p->numf(p)); }

// condexpr, for its value.
Cell *valcond(Node *p)
{
    curnode = p;
    guard(CONDEXPR);
    return holds(p->opnd[0]) ? operand(p->opnd[1]) : operand(p->opnd[2]);
}

// NF, brought up to date, as getnf yields it.
Cell *valnf(Node *p) { return cellof<KNF>(p); }

// $e for e of kind K, as indirect yields it.
template <Kind K>
Cell *valfield(Node *p)
{
    curnode = p;
    if constexpr (K == KOTHER || K == KARG)
        guard(INDIRECT);
    Cell *f = fieldof(cellof<K>(p->opnd[0]));
    fieldsync(f);
    return f;
}

// The operation's routine, as eval calls it.
Cell *valgeneral(Node *p)
{
    curnode = p;
    unsigned k = static_cast<unsigned>(p->opcode - FIRSTTOKEN);
    Proc f = k <= INDIRECT - FIRSTTOKEN ? proctab[k] : nullproc;
    if (f == nullproc || stackposition() < reinterpret_cast<uintptr_t>(evallimit))
        evalfault(p->opcode);
    Cell *x = f(p->opnd, p->opcode);
    fieldsync(x);
    return x;
}

// a[k] for one subscript k that is a leaf of kind K (F false) or the field
// $v with v a leaf of kind K (F true), as array yields it, with the
// subscript read here rather than through its entry.
template <Kind K, bool F>
Cell *valarray(Node *p)
{
    curnode = p;
    guard(ARRAY);
    Cell *x = arrayvar(p->opnd[0]);
    Node *k = p->opnd[1];
    return arraysub(x, F ? valfield<K>(k) : cellof<K>(k));
}

typedef Cell *(*Valentry)(Node *);

// The entry of an ARRAY node: by its subscript, when that is one leaf or a
// field of a leaf.
Valentry arrayentry(Node *p)
{
    if (notekey(p))
        return arrayconst;
    Node *k = p->opnd[1];
    if (k->nlink != nullptr)
        return valgeneral;
    if (k->nkind == NODEEXPR && k->opcode == INDIRECT) {
        switch (kindof(k->opnd[0])) {
        case KCONST: return valarray<KCONST, true>;
        case KVAR: return valarray<KVAR, true>;
        case KARG: return valarray<KARG, true>;
        default: return valgeneral;
        }
    }
    switch (kindof(k)) {
    case KCONST: return valarray<KCONST, false>;
    case KVAR: return valarray<KVAR, false>;
    case KARG: return valarray<KARG, false>;
    case KNF: return valarray<KNF, false>;
    default: return valgeneral;
    }
}

Valentry valueentry(Node *p)
{
    if (isleaf(p))
        return valleaf;
    if (p->nkind != NODEEXPR)
        return valgeneral;
    if (p->opcode == ARG)
        return valarg;
    if (p->opcode == CALL)
        return callvalue;
    if (isarith(p->opcode))
        return valarith;
    if (p->opcode == ARRAY)
        return arrayentry(p);
    if (p->opcode == VARNF)
        return valnf;
    if (p->opcode == CONDEXPR)
        return valcond;
    if (p->opcode == INDIRECT) {
        switch (kindof(p->opnd[0])) {
        case KCONST: return valfield<KCONST>;
        case KVAR: return valfield<KVAR>;
        case KARG: return valfield<KARG>;
        default: return valfield<KOTHER>;
        }
    }
    return valgeneral;
}

// ---- condition entries ----
typedef bool (*Condentry)(Node *);

// relop without its result cell, its operands of kinds L and R.
template <Kind L, Kind R, int OP = 0>
bool condrelop(Node *p)
{
    curnode = p;
    if constexpr (L == KOTHER || R == KOTHER)
        guard(p->opcode);
    Cell *x = cellof<L>(p->opnd[0]);
    Cell *y = cellof<R>(p->opnd[1]);
    // Two plain numbers (a constant is one): compares' numeric case.
    constexpr unsigned mask = NUM | FLD | REC;
    bool r;
    if ((x->flags & mask) == NUM && (R == KCONST || (y->flags & mask) == NUM))
        r = numrelation(OP != 0 ? OP : p->opcode, x->numval, y->numval);
    else
        r = compares(OP != 0 ? OP : p->opcode, x, y);
    if constexpr (L == KOTHER)
        tempfree(x);
    if constexpr (R == KOTHER)
        tempfree(y);
    return r;
}

// A comparison whose left operand is a number computed, its right one of
// kind R: of numbers when the right one holds a number too.
template <Kind R, int OP = 0>
bool condnumrelop(Node *p)
{
    const int op = OP != 0 ? OP : p->opcode;   // the operator picked when resolved, if common
    curnode = p;
    guard(p->opcode);
    double d = numof(p->opnd[0]);
    Cell *y = cellof<R>(p->opnd[1]);
    bool r;
    if constexpr (R == KCONST) {
        return numrelation(op, d, y->numval);
    } else if (y->flags & NUM) {
        r = numrelation(op, d, numread(y));
    } else {
        Cell *x = tempnum(d);
        r = compares(op, x, y);
        tfreecell(x);
    }
    if constexpr (R == KOTHER)
        tempfree(y);
    return r;
}

// The same, its operator picked when resolved.
template <Kind R>
Condentry numrelopop(int op)
{
    switch (op) {
    case LT: return condnumrelop<R, LT>;
    case LE: return condnumrelop<R, LE>;
    case GT: return condnumrelop<R, GT>;
    case GE: return condnumrelop<R, GE>;
    case EQ: return condnumrelop<R, EQ>;
    default: return condnumrelop<R, NE>;
    }
}

// A value that is True or False (a match, an in test) compared unequal to
// the null constant, as the parser wraps it for a condition: its own
// outcome, while that constant is the number 0.
bool condtruth(Node *p)
{
    curnode = p;
    guard(p->opcode);
    bool r = istrue(eval(p->opnd[0]));
    curnode = p->opnd[1];
    return r;
}

// Arithmetic compared unequal to the null constant: its number is not 0.
bool condnumber(Node *p)
{
    curnode = p;
    guard(p->opcode);
    double d = numof(p->opnd[0]);
    curnode = p->opnd[1];
    return numrelation(NE, d, 0.0);
}

bool condand(Node *p)
{
    curnode = p;
    guard(AND);
    return holds(p->opnd[0]) && holds(p->opnd[1]);
}

bool condor(Node *p)
{
    curnode = p;
    guard(BOR);
    return holds(p->opnd[0]) || holds(p->opnd[1]);
}

bool condnot(Node *p)
{
    curnode = p;
    guard(NOT);
    return !holds(p->opnd[0]);
}

bool condgeneral(Node *p)
{
    Cell *c = eval(p);
    if (istrue(c))
        return true;
    tempfree(c);
    return false;
}

// A comparison, its operator picked when resolved.
template <Kind L, Kind R>
Condentry relopop(int op)
{
    switch (op) {
    case LT: return condrelop<L, R, LT>;
    case LE: return condrelop<L, R, LE>;
    case GT: return condrelop<L, R, GT>;
    case GE: return condrelop<L, R, GE>;
    case EQ: return condrelop<L, R, EQ>;
    default: return condrelop<L, R, NE>;
    }
}

template <Kind L>
Condentry relopfor(Kind r, int op)
{
    switch (r) {
    case KCONST: return relopop<L, KCONST>(op);
    case KVAR: return relopop<L, KVAR>(op);
    case KARG: return relopop<L, KARG>(op);
    case KNF: return relopop<L, KNF>(op);
    default: return relopop<L, KOTHER>(op);
    }
}

Condentry conditionentry(Node *p)
{
    if (p->nkind != NODEEXPR)
        return condgeneral;
    switch (p->opcode) {
    case AND: return condand;
    case BOR: return condor;
    case NOT: return condnot;
    default: break;
    }
    if (static_cast<unsigned>(p->opcode - EQ) > NE - EQ)
        return condgeneral;
    Node *l = p->opnd[0], *r = p->opnd[1];
    if (p->opcode == NE && r == nullnode) {
        const Cell *z = leafcell(nullnode);
        bool zero = (z->flags & NUM) && z->numval == 0;
        int op = l->opcode;
        if (zero && l->nkind == NODEEXPR && (op == MATCH || op == NOTMATCH || op == INTEST))
            return condtruth;
        if (zero && isnumeric(l))
            return condnumber;
    }
    if (isnumeric(l)) {
        switch (kindof(r)) {
        case KCONST: return numrelopop<KCONST>(p->opcode);
        case KVAR: return numrelopop<KVAR>(p->opcode);
        case KARG: return condnumrelop<KARG>;
        default: return condnumrelop<KOTHER>;
        }
    }
    switch (kindof(l)) {
    case KCONST: return relopfor<KCONST>(kindof(r), p->opcode);
    case KVAR: return relopfor<KVAR>(kindof(r), p->opcode);
    case KARG: return relopfor<KARG>(kindof(r), p->opcode);
    case KNF: return relopfor<KNF>(kindof(r), p->opcode);
    default: return relopfor<KOTHER>(kindof(r), p->opcode);
    }
}

// ---- statement entries ----
// The statement's routine, as the list walk calls it.
Cell *stmtgeneral(Node *a)
{
    curnode = a;
    unsigned k = static_cast<unsigned>(a->opcode - FIRSTTOKEN);
    Proc f = k <= INDIRECT - FIRSTTOKEN ? proctab[k] : nullproc;
    if (f == nullproc || stackposition() < reinterpret_cast<uintptr_t>(evallimit))
        evalfault(a->opcode);
    return f(a->opnd, a->opcode);
}

// A statement whose routine is F, called directly: the list walk's
// dispatch without the table.
template <Proc F, int OP>
Cell *stmtcall(Node *a)
{
    curnode = a;
    guard(OP);
    return F(a->opnd, OP);
}

// A value alone as a statement (such as "x;"): no effect.
Cell *stmtleaf(Node *a)
{
    curnode = a;
    return leafcell(a);
}

// ++x, x++, --x or x-- as a statement: its value is not used, so the old
// value needs no temporary. T: the operand is a variable, or anything else.
// A statement on a variable yields True rather than the variable: nothing
// uses a statement's value but the walk that releases it, and True asks
// for neither a field update nor a release. P: as for storenum.
template <Kind T, int D, bool P = false>
Cell *stmtincr(Node *a)
{
    curnode = a;
    if constexpr (T == KOTHER)
        guard(a->opcode);
    // The operand is an lvalue expression: called by its entry when it has
    // one, with no need for eval's tests for a statement or nothing.
    Node *t = a->opnd[0];
    Cell *x = T == KOTHER && t->valf != nullptr ? t->valf(t) : cellof<T>(t);
    if constexpr (T == KVAR) {
        storenum<P>(x, numread(x) + D);   // increment's rule: x + d
        return True;
    } else {
        increment(x, D);
        return x;
    }
}

// x op= y, y of kind R. With a variable x (T = KVAR), y may be anything:
// it is evaluated first and reading x has no effect that could change it.
// With another x, y is a value evaluating x cannot change (a constant, a
// number computed, a call's result).
// P: as for storenum; a variable x yields True, as for stmtincr.
// The number of y: by N, y's number entry picked when resolved and called
// directly, or else through y's pointer.
template <Numentry N>
[[gnu::always_inline]] inline double numby(Node *y)
{
    if constexpr (N != nullptr)
        return N(y);
    else
        return numof(y);
}

// N: as for numby.
template <Kind T, Kind R, int OP = 0, bool P = false, Numentry N = nullptr>
Cell *stmtopassign(Node *a)
{
    const int op = OP != 0 ? OP : a->opcode;   // the operator picked when resolved, if common
    curnode = a;
    if constexpr (T == KOTHER || R == KOTHER)
        guard(a->opcode);
    double xf, yf;
    Cell *x;
    if constexpr (R == KOTHER) {
        yf = numby<N>(a->opnd[1]);
        x = cellof<T>(a->opnd[0]);
        xf = numread(x);
    } else {
        // Both numbers read once x is known, as assign reads them.
        Cell *y = cellof<R>(a->opnd[1]);
        x = cellof<T>(a->opnd[0]);
        xf = numread(x);
        yf = R == KCONST ? y->numval : numread(y);
    }
    if constexpr (T == KVAR) {
        storenum<P>(x, opassign(op, x, xf, yf));
        return True;
    } else {
        setnum(x, opassign(op, x, xf, yf));
        return x;
    }
}

// x = y for arithmetic y; N as for numby.
template <Kind T, bool P = false, Numentry N = nullptr>
Cell *stmtassignnum(Node *a)
{
    curnode = a;
    guard(ASSIGN);
    double d = numby<N>(a->opnd[1]);
    Cell *x = cellof<T>(a->opnd[0]);
    if constexpr (T == KVAR) {
        storenum<P>(x, d);
        return True;
    } else {
        setnum(x, d);
        return x;
    }
}

// x = y, y a call's result that is not a plain number, released.
[[gnu::noinline]] void assignresult(Cell *x, Cell *y)
{
    copyvalue(x, y);   // a call's result always holds a value
    tempfree(y);
}

// x = f(...) for x of kind T: a number the call returns is stored without
// a temporary, as assign stores one that holds it. A variable or a
// parameter x yields True, as for stmtincr.
template <Kind T>
Cell *stmtassigncall(Node *a)
{
    curnode = a;
    guard(ASSIGN);
    Frame *f = callframe(a->opnd[1]);
    Cell *y = f->hasnum ? nullptr : resultcell(f);
    double d = f->retnum;   // read now: finding x may make calls
    Cell *x = cellof<T>(a->opnd[0]);
    if (y != nullptr)
        assignresult(x, y);
    else
        setnum(x, d);
    return T == KOTHER ? x : True;
}

// f(...) as a statement: a number it returns is dropped with its frame.
Cell *stmtcallonly(Node *a)
{
    Frame *f = callframe(a);
    return f->returncell != nullptr ? f->returncell : True;
}

// return y for arithmetic y.
Cell *stmtreturnnum(Node *a)
{
    curnode = a;   // (no guard, as for stmtreturn)
    returnnumber(numof(a->opnd[0]));
    return jret;
}

// return y for any other y: the branch a conditional chooses as if it
// stood alone, a number computed without a temporary. No nesting guard of
// its own: a return runs only inside a body, a bounded number of frames
// below the test of the stack position its call made, and what it
// evaluates is guarded by its own entries.
Cell *stmtreturn(Node *a)
{
    curnode = a;
    Node *e = a->opnd[0];
    if (e == nullptr)
        return jret;
    while (e->nkind == NODEEXPR && e->opcode == CONDEXPR) {
        curnode = e;
        guard(CONDEXPR);
        e = holds(e->opnd[0]) ? e->opnd[1] : e->opnd[2];
    }
    if (isnumeric(e))
        returnnumber(numof(e));
    else
        setreturn(e->opcode == ARG ? cellof<KARG>(e) : operand(e));
    return jret;
}

typedef Cell *(*Stmtentry)(Node *);

// For y a + - * of a variable and a variable or constant: the statement
// entry make gives for y's number entry, which it then calls directly
// rather than through y's pointer; else nullptr.
template <class Make>
Stmtentry witharith(Node *y, Make make)
{
    if (y->nkind != NODEEXPR || (y->opcode != ADD && y->opcode != MINUS && y->opcode != MULT))
        return nullptr;
    const int op = y->opcode;
    auto pick = [&]<Kind L, Kind R>() -> Stmtentry {
        switch (op) {
        case ADD: return make.template operator()<numarith<L, R, ADD>>();
        case MINUS: return make.template operator()<numarith<L, R, MINUS>>();
        default: return make.template operator()<numarith<L, R, MULT>>();
        }
    };
    Kind l = kindof(y->opnd[0]), r = kindof(y->opnd[1]);
    if (l == KVAR && r == KVAR)
        return pick.template operator()<KVAR, KVAR>();
    if (l == KVAR && r == KCONST)
        return pick.template operator()<KVAR, KCONST>();
    if (l == KCONST && r == KVAR)
        return pick.template operator()<KCONST, KVAR>();
    return nullptr;
}

// x op= y for a variable x; OP as for stmtopassign.
template <int OP, bool P>
Stmtentry opassignfor(Node *y)
{
    switch (kindof(y)) {
    case KCONST: return stmtopassign<KVAR, KCONST, OP, P>;
    case KVAR: return stmtopassign<KVAR, KVAR, OP, P>;
    case KARG: return stmtopassign<KVAR, KARG, OP, P>;
    default: break;
    }
    if (Stmtentry f = witharith(y, []<Numentry N>() { return stmtopassign<KVAR, KOTHER, OP, P, N>; }))
        return f;
    return stmtopassign<KVAR, KOTHER, OP, P>;
}

template <bool P>
Stmtentry opassignleaf(int op, Node *y)
{
    switch (op) {
    case ADDEQ: return opassignfor<ADDEQ, P>(y);
    case SUBEQ: return opassignfor<SUBEQ, P>(y);
    case MULTEQ: return opassignfor<MULTEQ, P>(y);
    default: return opassignfor<0, P>(y);
    }
}

// x = y for a variable x and arithmetic y.
template <bool P>
Stmtentry assignleaf(Node *y)
{
    if (Stmtentry f = witharith(y, []<Numentry N>() { return stmtassignnum<KVAR, P, N>; }))
        return f;
    return stmtassignnum<KVAR, P>;
}

Stmtentry statemententry(Node *a)
{
    int op = a->opcode;
    if (op == 0)
        return stmtleaf;
    Node *t = a->opnd[0];
    switch (op) {
    case PREINCR: case POSTINCR: case PREDECR: case POSTDECR: {
        bool up = op == PREINCR || op == POSTINCR;
        if (!isleaf(t))
            return up ? stmtincr<KOTHER, 1> : stmtincr<KOTHER, -1>;
        if (plainleaf(t))
            return up ? stmtincr<KVAR, 1, true> : stmtincr<KVAR, -1, true>;
        return up ? stmtincr<KVAR, 1> : stmtincr<KVAR, -1>;
    }
    case ADDEQ: case SUBEQ: case MULTEQ: case DIVEQ: case MODEQ: case POWEQ: {
        Node *y = a->opnd[1];
        if (isleaf(t))
            return plainleaf(t) ? opassignleaf<true>(op, y) : opassignleaf<false>(op, y);
        if (kindof(y) == KCONST)
            return stmtopassign<KOTHER, KCONST>;
        if (isnumeric(y) || (y->nkind == NODEEXPR && y->opcode == CALL))
            return stmtopassign<KOTHER, KOTHER>;
        return stmtgeneral;
    }
    case ASSIGN:
        if (isnumeric(a->opnd[1])) {
            if (!isleaf(t))
                return stmtassignnum<KOTHER>;
            return plainleaf(t) ? assignleaf<true>(a->opnd[1]) : assignleaf<false>(a->opnd[1]);
        }
        if (a->opnd[1]->nkind == NODEEXPR && a->opnd[1]->opcode == CALL) {
            Kind k = kindof(t);
            return k == KVAR   ? stmtassigncall<KVAR>
                   : k == KARG ? stmtassigncall<KARG>
                               : stmtassigncall<KOTHER>;
        }
        return stmtcall<assign, ASSIGN>;
    case RETURN:
        return t != nullptr && isnumeric(t) ? stmtreturnnum : stmtreturn;
    case CALL: return stmtcallonly;
    case PASTAT: return stmtcall<pastat, PASTAT>;
    case IF: return stmtcall<ifstat, IF>;
    case WHILE: return stmtcall<whilestat, WHILE>;
    case DO: return stmtcall<dostat, DO>;
    case FOR: return stmtcall<forstat, FOR>;
    default:
        return stmtgeneral;
    }
}

// ---- the pass ----
void resolvenode(Node *p);

void resolvelist(Node *p)
{
    for (; p != nullptr; p = p->nlink)
        resolvenode(p);
}

// The operands of p that are nodes, by operation. Operations not listed
// keep their operands unresolved; their routines evaluate them the
// general way.
void resolveoperands(Node *p)
{
    Node **a = p->opnd;
    // A split that runs first in its statement may refill its table.
    if (Node *s = p->opcode == ASSIGN ? a[1] : p; p->nkind == NODESTAT && s->opcode == SPLIT)
        s->opnd[4] = itonp(1);
    switch (p->opcode) {
    case PROGRAM: case IF: case CONDEXPR: case SUBSTR:
        resolvelist(a[0]);
        resolvelist(a[1]);
        resolvelist(a[2]);
        break;
    case PASTAT: case WHILE: case DO: case ASSIGN: case ADDEQ: case SUBEQ: case MULTEQ:
    case DIVEQ: case MODEQ: case POWEQ: case EQ: case NE: case LT: case LE: case GT: case GE:
    case AND: case BOR: case CAT: case ARRAY: case INTEST: case DELETE: case INDEX:
        resolvelist(a[0]);
        resolvelist(a[1]);
        break;
    case PASTAT2: case IN:
        resolvelist(a[0]);
        resolvelist(a[1]);
        resolvelist(a[2]);
        break;
    case FOR:
        resolvelist(a[0]);
        resolvelist(a[1]);
        resolvelist(a[2]);
        resolvelist(a[3]);
        break;
    case ADD: case MINUS: case MULT: case DIVIDE: case MOD: case POWER:
        resolvenode(a[0]);
        resolvenode(a[1]);
        break;
    case UMINUS: case UPLUS: case NOT: case INDIRECT: case EXIT: case RETURN: case CLOSE:
    case SPRINTF: case PREINCR: case POSTINCR: case PREDECR: case POSTDECR:
        resolvelist(a[0]);
        break;
    case MATCH: case NOTMATCH: case MATCHFCN:
        resolvelist(a[1]);
        if (a[0] != nullptr)
            resolvelist(a[2]);
        break;
    case CALL: {
        // The arguments that are arithmetic, whose numbers a call puts
        // straight into its parameters (the first 32, and only those the
        // definition has a parameter for); a defined function given no more
        // arguments than it declares needs no checks at run time.
        resolvelist(a[1]);
        const Cell *fcn = leafcell(a[0]);
        int ndef = (fcn->flags & FCN) ? static_cast<int>(fcn->numval) : 0, i = 0;
        unsigned mask = 0;
        for (Node *x = a[1]; x != nullptr && i < 32 && i < ndef; x = x->nlink, i++)
            if (x->nkind == NODEEXPR && isarith(x->opcode) && x->numf != nullptr)
                mask |= 1u << i;
        a[3] = itonp(static_cast<int>(mask));
        if ((fcn->flags & FCN) && ptoi(a[2]) <= ndef && ptoi(a[2]) + ndef <= MAXARGS)
            a[4] = itonp(1);
        break;
    }
    case BLTIN:
        resolvelist(a[1]);
        break;
    case SUB: case GSUB: case GENSUB:
        if (a[0] != nullptr)
            resolvelist(a[1]);
        resolvelist(a[2]);
        resolvelist(a[3]);
        if (p->opcode == GENSUB)
            resolvelist(a[4]);
        break;
    case SPLIT:
        resolvelist(a[0]);
        resolvelist(a[1]);
        if (ptoi(a[3]) == STRING)
            resolvelist(a[2]);
        break;
    case PRINT: case PRINTF: case GETLINE:
        resolvelist(a[0]);
        resolvelist(a[2]);
        break;
    default:
        break;
    }
}

void resolvenode(Node *p)
{
    if (p == nullptr || p->valf != nullptr || p->stmtf != nullptr)
        return;
    // A tree nested deeper than the evaluator may go is left to the
    // general way, which reports it when it runs.
    if (stackposition() < reinterpret_cast<uintptr_t>(evallimit))
        return;
    if (p->nkind == NODESTAT) {
        p->stmtf = statemententry(p);
    } else {
        p->valf = valueentry(p);
        p->numf = numberentry(p);
        p->condf = conditionentry(p);
    }
    resolveoperands(p);
}

} // namespace

void resolve(Node *root)
{
    resolvenode(root);
    for (int i = 0; i < symtab->size; i++)
        for (Cell *c = symtab->buckets[i]; c != nullptr; c = c->next)
            if (c->flags & FCN)
                resolvelist(c->fbody);
}
