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

// make's entry for the kind k: make.template operator()<K>() with K = k.
template <class Make>
auto bykind(Kind k, Make make)
{
    switch (k) {
    case KCONST: return make.template operator()<KCONST>();
    case KVAR: return make.template operator()<KVAR>();
    case KARG: return make.template operator()<KARG>();
    case KNF: return make.template operator()<KNF>();
    default: return make.template operator()<KOTHER>();
    }
}

// make's entry for the operator op, picked when resolved when it is one of
// OPS; for any other, make's for 0, which reads it from the node.
template <int... OPS, class Make>
auto byop(int op, Make make)
{
    auto f = make.template operator()<0>();
    ((f = op == OPS ? make.template operator()<OPS>() : f), ...);
    return f;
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
    return isleaf(p) && reinterpret_cast<uintptr_t>(leafcell(p)) - speciallo > specialspan;
}

// Can the cell of an operand of kind K be looked at without an effect
// (peek)? An entry finding other than plain numbers in them leaves the node
// to the general way; else it sets curnode once, after its work.
constexpr bool pure(Kind k) { return k != KOTHER; }

template <Kind K>
[[gnu::always_inline]] inline Cell *peek(Node *q)
{
    return K == KARG ? argcell(q->opnd) : leafcell(q);   // NF as it stands
}

// Does the cell y of an operand of kind K hold a number readable as it
// stands, and none of the flags X? NF does while the fields are split.
template <Kind K, unsigned X = 0>
[[gnu::always_inline]] inline bool plainnum(const Cell *y)
{
    return (K == KCONST && X == 0) ||
           ((y->flags & (NUM | FLD | REC | X)) == NUM && (K != KNF || donefld));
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
        return argcell(q->opnd);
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
template <Kind K>
double numleaf(Node *p) { return numberof<K>(p); }

double numgeneral(Node *p)
{
    Cell *x = eval(p);
    double d = num(x);
    tempfree(x);
    return d;
}

// For y a pure operand of kind R: whether it holds a plain number, and
// then *d is that number. C: for a copy, which needs a number that is not
// also a string.
template <Kind R, bool C = false>
[[gnu::always_inline]] inline bool leafnum(Node *y, double *d)
{
    Cell *v = peek<R>(y);
    if (!plainnum<R, C ? STR | ARR | FCN : 0>(v)) [[unlikely]]
        return false;
    *d = v->numval;
    return true;
}

// For y the binary operation OP of arith on pure operands of kinds L and
// R: whether both hold plain numbers, and then *d is the result.
template <Kind L, Kind R, int OP>
[[gnu::always_inline]] inline bool arithplain(Node *y, double *d)
{
    double u, v;
    if (!leafnum<L>(y->opnd[0], &u) || !leafnum<R>(y->opnd[1], &v)) [[unlikely]]
        return false;
    *d = arithop(OP, u, v) + 0.0;   // no negative zero, as in a temporary
    return true;
}

// arith, its operands of kinds L and R (R unused for the unary ones); with
// a binary operator picked when resolved and pure operands, anything but
// two plain numbers is read through the operands' entries.
template <Kind L, Kind R, int OP = 0>
[[gnu::always_inline]] inline double numarith(Node *p)
{
    if constexpr (OP != 0 && pure(L) && pure(R)) {
        if (double d; arithplain<L, R, OP>(p, &d)) [[likely]] {
            curnode = p->opnd[1];
            return d;
        }
        double i = numof(p->opnd[0]);
        return arithop(OP, i, numof(p->opnd[1])) + 0.0;
    }
    curnode = p;
    if constexpr (L == KOTHER || R == KOTHER)
        guard(p->opcode);
    const int n = OP != 0 ? OP : p->opcode;   // the operator picked when resolved, if common
    double i = numberof<L>(p->opnd[0]);
    double j = n != UMINUS && n != UPLUS ? numberof<R>(p->opnd[1]) : 0;
    return arithop(n, i, j) + 0.0;   // no negative zero, as in a temporary
}

// length(x) for x of kind K, or of the record (R): a string as it stands
// (the record once it is up to date) has its length known. Through a
// signed integer, whose conversion is one instruction.
template <Kind K, bool R = false>
double numlength(Node *p)
{
    if constexpr (R || K == KVAR || K == KARG) {
        Cell *x = R ? fldtab[0] : cellof<K>(p->opnd[1]);
        unsigned fl = x->flags;
        if ((fl & (STR | CONVC | CONVO | ARR | FLD)) == STR && (!(fl & REC) || donerec)) [[likely]]
            return static_cast<double>(static_cast<int64_t>(strlength(x)));
    }
    curnode = p;
    guard(BLTIN);
    return lengthof(p->opnd);
}

// condexpr, for its number (G numof) or its value (G operand).
template <auto G>
auto condpick(Node *p)
{
    curnode = p;
    guard(CONDEXPR);
    return holds(p->opnd[0]) ? G(p->opnd[1]) : G(p->opnd[2]);
}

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

// $e for its number: a field's Cell is never a temporary.
template <Kind K>
double numfield(Node *p)
{
    return num(valfield<K>(p));
}

typedef double (*Numentry)(Node *);

Numentry numberentry(Node *p)
{
    if (Kind k = kindof(p); k != KOTHER)
        return bykind(k, []<Kind K>() -> Numentry { return numleaf<K>; });
    if (p->nkind != NODEEXPR)
        return numgeneral;
    if (isarith(p->opcode)) {
        // + - * picked when resolved, with operands of kinds L and R
        Kind r = p->opcode == UMINUS || p->opcode == UPLUS ? KCONST : kindof(p->opnd[1]);
        return bykind(kindof(p->opnd[0]), [&]<Kind L>() {
            return bykind(r, [&]<Kind R>() {
                return byop<ADD, MINUS, MULT>(
                    p->opcode, []<int OP>() -> Numentry { return numarith<L, R, OP>; });
            });
        });
    }
    if (p->opcode == CALL)
        return callnumber;
    if (p->opcode == CONDEXPR)
        return condpick<numof>;
    if (islength(p))
        return isrecordref(p->opnd[1])
                   ? numlength<KOTHER, true>
                   : bykind(kindof(p->opnd[1]), []<Kind K>() -> Numentry { return numlength<K>; });
    if (p->opcode == INDIRECT)
        return bykind(kindof(p->opnd[0]), []<Kind K>() -> Numentry { return numfield<K>; });
    return numgeneral;
}

// ---- value entries ----
// A constant, a variable, a parameter or NF, as operand() yields it.
template <Kind K>
Cell *valpure(Node *p) { return cellof<K>(p); }

Cell *valarith(Node *p) { return tempnum(p->numf(p)); }

// $0 by a constant, as indirect yields it, with no field number to check.
Cell *valrecord(Node *p)
{
    Cell *x = recordadr();   // the record's number test, when it is pending
    recordcell(p);
    return x;
}

// The operation's routine, as eval calls it.
Cell *valgeneral(Node *p)
{
    curnode = p;
    Cell *x = dispatch(p);
    fieldsync(x);
    return x;
}

// a[k] for one subscript k of kind K (F false) or the field $v with v of
// kind K (F true), as array yields it, with a leaf subscript read here
// rather than through its entry.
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

// The entry of an ARRAY node: by its subscript, when that is one
// expression or a field of one.
Valentry arrayentry(Node *p)
{
    if (notekey(p))
        return arrayconst;
    Node *k = p->opnd[1];
    if (k->nlink != nullptr)
        return valgeneral;
    bool field = k->nkind == NODEEXPR && k->opcode == INDIRECT;
    return bykind(kindof(field ? k->opnd[0] : k), [&]<Kind K>() -> Valentry {
        return field ? valarray<K, true> : valarray<K, false>;
    });
}

Valentry valueentry(Node *p)
{
    if (Kind k = kindof(p); k != KOTHER)
        return bykind(k, []<Kind K>() -> Valentry { return valpure<K>; });
    if (p->nkind != NODEEXPR)
        return valgeneral;
    if (p->opcode == CALL)
        return [](Node *q) { return resultcell(callframe(q)); };
    if (isnumeric(p))   // arithmetic or length, by its number entry
        return valarith;
    if (p->opcode == ARRAY)
        return arrayentry(p);
    if (p->opcode == CONDEXPR)
        return condpick<operand>;
    if (isrecordref(p))
        return valrecord;
    if (p->opcode == CAT)
        return catchain;
    if (p->opcode == INDIRECT)
        return bykind(kindof(p->opnd[0]), []<Kind K>() -> Valentry { return valfield<K>; });
    return valgeneral;
}

// ---- condition entries ----
// relop without its result cell, its operands of kinds L and R. Pure
// operands holding anything but two plain numbers (a constant is one) are
// compared the general way.
template <Kind L, Kind R, int OP = 0>
bool condrelop(Node *p)
{
    const int op = OP != 0 ? OP : p->opcode;   // the operator picked when resolved, if common
    if constexpr (pure(L) && pure(R)) {
        if (double u, v; leafnum<L>(p->opnd[0], &u) && leafnum<R>(p->opnd[1], &v)) [[likely]] {
            curnode = p->opnd[1];
            return numrelation(op, u, v);
        }
        curnode = p;
        return comparison(p->opnd, op);
    }
    curnode = p;
    guard(p->opcode);
    Cell *x = cellof<L>(p->opnd[0]);
    Cell *y = cellof<R>(p->opnd[1]);
    bool r = compares(op, x, y);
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

// &&, || or ! (OP), by the condition entries of its operands.
template <int OP>
bool condlogic(Node *p)
{
    curnode = p;
    guard(OP);
    bool l = holds(p->opnd[0]);
    if (OP == NOT)
        return !l;
    return OP == AND ? l && holds(p->opnd[1]) : l || holds(p->opnd[1]);
}

bool condgeneral(Node *p)
{
    Cell *c = eval(p);
    if (istrue(c))
        return true;
    tempfree(c);
    return false;
}

Condentry conditionentry(Node *p)
{
    if (p->nkind != NODEEXPR)
        return condgeneral;
    switch (p->opcode) {
    case AND: return condlogic<AND>;
    case BOR: return condlogic<BOR>;
    case NOT: return condlogic<NOT>;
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
    // The comparison picked when resolved, by its operands' kinds.
    auto relops = [&](auto make) { return byop<LT, LE, GT, GE, EQ, NE>(p->opcode, make); };
    if (isnumeric(l))
        return bykind(kindof(r), [&]<Kind R>() {
            return relops([]<int OP>() -> Condentry { return condnumrelop<R, OP>; });
        });
    return bykind(kindof(l), [&]<Kind L>() {
        return bykind(kindof(r), [&]<Kind R>() {
            return relops([]<int OP>() -> Condentry { return condrelop<L, R, OP>; });
        });
    });
}

// ---- statement entries ----
// The statement's routine, as the list walk calls it.
Cell *stmtgeneral(Node *a)
{
    curnode = a;
    return dispatch(a);
}

// An assignment by its routine, called directly: the variable, field or
// element assigned needs neither a field update nor a release.
Cell *stmtassign(Node *a)
{
    curnode = a;
    guard(a->opcode);
    assign(a->opnd, a->opcode);
    return True;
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

// A statement assigning x yields True rather than x: nothing uses a
// statement's value but the walk that releases it, x (a variable, field,
// element or parameter) is never a temporary, and once assigned it needs
// no field update.
//
// A fast part does the statement's work when x and a pure operand hold
// plain numbers, and yields whether it did; if not, reading them has had
// no effect and the general entry runs. T, x's kind: KVAR, a plain leaf, or
// KARG (never a built-in variable; an array only by reference).
typedef bool (*Fastpart)(Node *);

// ++x, x++, --x or x-- as a statement: its value is not used, so the old
// value needs no temporary.
template <Kind T, int D>
[[gnu::always_inline]] inline bool incrfast(Node *a)
{
    Cell *x = peek<T>(a->opnd[0]);
    if (!numonly(x)) [[unlikely]]
        return false;
    curnode = a->opnd[0];
    x->numval = x->numval + D;   // increment's rule: x + d (never -0)
    return true;
}

template <int D>
Cell *stmtincr(Node *a)
{
    Node *t = a->opnd[0];
    curnode = a;   // (no guard: x's own entry has it, if it nests)
    // The operand is an lvalue expression: called by its entry when it has
    // one, with no need for eval's tests for a statement or nothing.
    increment(t->valf != nullptr ? t->valf(t) : eval(t), D);
    return True;
}

// For y pure, or a + - * of pure operands, A is leafnum or arithplain for
// it, picked when resolved: whether y holds plain numbers, and its value.
typedef bool (*Arithplain)(Node *, double *);

// The fast part of x op= y (OP 0: the operator read from the node) and of
// x = y (OP ASSIGN).
template <Kind T, int OP, Arithplain A>
[[gnu::always_inline]] inline bool assignfast(Node *a)
{
    double yf;
    if (!A(a->opnd[1], &yf)) [[unlikely]]
        return false;
    Cell *x = peek<T>(a->opnd[0]);
    if (!numonly(x)) [[unlikely]]
        return false;
    curnode = a->opnd[0];
    if constexpr (OP == ASSIGN)
        x->numval = yf;
    else
        x->numval = opassign(OP != 0 ? OP : a->opcode, x, x->numval, yf) + 0.0;
    return true;
}

// x op= y, or x = y for arithmetic y (OP ASSIGN: never -0), y of kind R.
// With a plain leaf x, y may be anything: it is evaluated first and
// reading x has no effect that could change it. With another x, y is a
// value evaluating x cannot change (a constant, a number computed, a
// call's result).
template <Kind T, Kind R, int OP = 0>
Cell *stmtopassign(Node *a)
{
    const int op = OP != 0 ? OP : a->opcode;   // the operator picked when resolved, if common
    curnode = a;
    guard(a->opcode);
    double yf = numberof<R>(a->opnd[1]);
    Cell *x = cellof<T>(a->opnd[0]);
    if (T != KOTHER && numonly(x)) [[likely]] {
        x->numval = OP == ASSIGN ? yf : opassign(op, x, x->numval, yf) + 0.0;
        return True;
    }
    setnum(x, OP == ASSIGN ? yf : opassign(op, x, num(x), yf));
    return True;
}

// x = y for x of kind T, a plain leaf or a parameter, and a y that builds
// nothing into x (a field, a string a built-in yields, a leaf): y's value
// copied by its flags, as assign copies it, without its test for a
// concatenation. V: y's entry when it is a leaf or a field, which yield no
// temporary, bring a field up to date and guard what they nest themselves;
// else y runs by eval.
template <Kind T, Valentry V = nullptr>
Cell *stmtcopy(Node *a)
{
    curnode = a;
    if constexpr (V == nullptr)
        guard(ASSIGN);
    Cell *y = V != nullptr ? V(a->opnd[1]) : eval(a->opnd[1]), *x = cellof<T>(a->opnd[0]);
    if (y != x)   // x = x changes nothing, as in assign
        assigncopy<V != nullptr>(x, y);
    return True;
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
    if (y != nullptr) {
        assigncopy(x, y);
    } else if (T == KARG && (x->flags == (NUM | STR | DONTFREE) || numonly(x))) {
        // A parameter is never a built-in variable, and an uninitialised
        // one (a fresh local) owns nothing to release.
        setflags(x, x->flags & ~STR);
        x->numval = d + 0.0;
    } else {
        setnum(x, d);
    }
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

// return y for y of kind K, a parameter or a variable, or for any other y
// (KOTHER): the branch a conditional chooses as if it stood alone, a
// number computed without a temporary. No nesting guard of its own: a
// return runs only inside a body, a bounded number of frames below the
// test of the stack position its call made, and what it evaluates is
// guarded by its own entries.
template <Kind K>
Cell *stmtreturn(Node *a)
{
    curnode = a;
    Node *e = a->opnd[0];
    if constexpr (K != KOTHER)
        setreturn(cellof<K>(e));
    if (K != KOTHER || e == nullptr)
        return jret;
    while (e->nkind == NODEEXPR && e->opcode == CONDEXPR) {
        curnode = e;
        guard(CONDEXPR);
        e = holds(e->opnd[0]) ? e->opnd[1] : e->opnd[2];
    }
    if (e->valf == valarith)   // arithmetic, by its number entry
        returnnumber(e->numf(e));
    else
        setreturn(e->opcode == ARG ? cellof<KARG>(e) : operand(e));
    return jret;
}

// A statement with more after it in its list runs the rest as well, as
// the list walk would: it goes on to the next statement's entry by a jump,
// not a return to a walk, so the first statement's entry runs the list
// whole, each statement costing its own work and little more. A field or
// the record it yields is brought up to date out of line.
[[gnu::noinline, gnu::cold]] Cell *thenrest(Node *a, Cell *x)
{
    fieldsync(x);
    tempfree(x);
    return a->nlink->stmtf(a->nlink);
}

template <Stmtentry F>
[[gnu::flatten]] Cell *chained(Node *a)
{
    Cell *x = F(a);
    if (x != True && !settled(x)) [[unlikely]] {
        if (x->kind == CELLJUMP)   // (a jump needs no field update)
            return x;
        if (x->flags & (FLD | REC))
            return thenrest(a, x);
        tempfree(x);
    }
    return a->nlink->stmtf(a->nlink);
}

// F, or chained<F> for a statement that runs the rest of its list.
template <Stmtentry F>
Stmtentry listed(bool chain) { return chain ? chained<F> : F; }

// The fast part F of a statement whose general entry is S, alone or (C)
// running the rest of its list: where F leaves the statement, the jump to
// S (or chained<S>) needs no register saved on the common path.
template <Stmtentry S, bool C>
[[gnu::noinline, gnu::cold]] Cell *generally(Node *a) { return C ? chained<S>(a) : S(a); }

template <Fastpart F, Stmtentry S, bool C>
Cell *withfast(Node *a)
{
    if (!F(a)) [[unlikely]]
        return generally<S, C>(a);
    return C ? a->nlink->stmtf(a->nlink) : True;
}

template <Fastpart F, Stmtentry S>
Stmtentry listedfast(bool chain) { return chain ? withfast<F, S, true> : withfast<F, S, false>; }

// Lists of more statements than this run by the walk instead, so that the
// machine stack stays shallow where the compiler makes no such jumps.
constexpr int CHAINMAX = 64;

// For y a + - * of operands of kind K (a variable, or in a body a
// parameter) or a constant, not both constants: the statement entry make
// gives for y's arithplain; else nullptr.
template <Kind K, class Make>
Stmtentry witharith(Node *y, Make make)
{
    if (y->nkind != NODEEXPR || (y->opcode != ADD && y->opcode != MINUS && y->opcode != MULT))
        return nullptr;
    auto pick = [&]<Kind L, Kind R>() {
        return byop<ADD, MINUS, MULT>(y->opcode, [&]<int OP>() -> Stmtentry {
            if constexpr (OP == 0)
                return nullptr;
            return make.template operator()<arithplain<L, R, OP>>();
        });
    };
    Kind l = kindof(y->opnd[0]), r = kindof(y->opnd[1]);
    if (l == K && r == K)
        return pick.template operator()<K, K>();
    if (l == K && r == KCONST)
        return pick.template operator()<K, KCONST>();
    if (l == KCONST && r == K)
        return pick.template operator()<KCONST, K>();
    return nullptr;
}

// x = substr(s, m[, n]) for x of kind T (as for stmtcopy): the piece is
// stored in x as assign stores substr's string, without a temporary.
template <Kind T>
Cell *stmtcopysubstr(Node *a)
{
    curnode = a->opnd[1];   // (no guard: the operands' entries have theirs)
    Cell *v;
    size_t n;
    const char *t = substrpiece(a->opnd[1]->opnd, &v, &n);
    setsval(cellof<T>(a->opnd[0]), t, n);
    tempfree(v);
    return True;
}

// x = y by a copy, for x of kind T (as for stmtcopy); at as for listed.
template <Kind T>
Stmtentry copyentry(Node *y, bool at)
{
    if (y->nkind == NODEEXPR && y->opcode == SUBSTR)
        return listed<stmtcopysubstr<T>>(at);
    if (isrecordref(y))
        return listed<stmtcopy<T, valrecord>>(at);
    if (y->nkind == NODEEXPR && y->opcode == INDIRECT)
        return bykind(kindof(y->opnd[0]), [at]<Kind K>() -> Stmtentry {
            return listed<stmtcopy<T, valfield<K>>>(at);
        });
    return bykind(kindof(y), [at]<Kind R>() -> Stmtentry {
        if constexpr (R == KOTHER)
            return listed<stmtcopy<T>>(at);
        return listedfast<assignfast<T, ASSIGN, leafnum<R, true>>, stmtcopy<T, valpure<R>>>(at);
    });
}

// The statement entry of a, which assigns x of kind T: a plain leaf
// (KVAR), a parameter, or anything else; at as for statemententry. A
// parameter is found again after y only when y cannot make an array of it.
template <Kind T>
Stmtentry assignto(Node *a, bool at)
{
    int op = a->opcode;
    Node *y = a->opnd[1];
    bool call = y != nullptr && y->nkind == NODEEXPR && y->opcode == CALL;
    if (op == PREINCR || op == POSTINCR || op == PREDECR || op == POSTDECR) {
        bool up = op == PREINCR || op == POSTINCR;
        if constexpr (T == KOTHER)
            return up ? listed<stmtincr<1>>(at) : listed<stmtincr<-1>>(at);
        else
            return up ? listedfast<incrfast<T, 1>, stmtgeneral>(at)
                      : listedfast<incrfast<T, -1>, stmtgeneral>(at);
    }
    if (op == ASSIGN && call)
        return T == KOTHER && kindof(a->opnd[0]) == KVAR ? listed<stmtassigncall<KVAR>>(at)
                                                         : listed<stmtassigncall<T>>(at);
    if constexpr (T != KOTHER)
        if (op == ASSIGN && !isnumeric(y) && concatshape(a->opnd) == 0)
            return copyentry<T>(y, at);
    return byop<ASSIGN, ADDEQ, SUBEQ, MULTEQ>(op, [&]<int OP>() {
        return bykind(kindof(y), [&]<Kind R>() -> Stmtentry {
            if constexpr (R != KOTHER && T == KOTHER)
                return R == KCONST && OP != ASSIGN ? listed<stmtopassign<T, R, OP>>(at)
                                                   : listed<stmtassign>(at);
            else if constexpr (R != KOTHER)
                return listedfast<assignfast<T, OP, leafnum<R, OP == ASSIGN>>, stmtgeneral>(at);
            else if constexpr (T != KOTHER) {
                auto make = [at]<Arithplain A>() {
                    return listedfast<assignfast<T, OP, A>, stmtgeneral>(at);
                };
                if (Stmtentry f = witharith<T>(y, make))
                    return f;
            }
            if (isnumeric(y) || (T == KVAR && OP != ASSIGN) || (op != ASSIGN && call))
                return listed<stmtopassign<T, KOTHER, OP>>(at);
            return listed<stmtassign>(at);
        });
    });
}

// The statement entry of a; at: it runs the rest of its list.
Stmtentry statemententry(Node *a, bool at)
{
    int op = a->opcode;
    if (op == 0)   // a value alone as a statement (such as "x;"): no effect
        return listed<valpure<KVAR>>(at);
    Node *t = a->opnd[0];
    switch (op) {
    case PREINCR: case POSTINCR: case PREDECR: case POSTDECR: case ASSIGN: case ADDEQ:
    case SUBEQ: case MULTEQ: case DIVEQ: case MODEQ: case POWEQ:
        if (plainleaf(t))
            return assignto<KVAR>(a, at);
        return kindof(t) == KARG ? assignto<KARG>(a, at) : assignto<KOTHER>(a, at);
    case RETURN:   // (nothing after a return runs)
        if (t == nullptr || (kindof(t) != KARG && kindof(t) != KVAR))
            return t != nullptr && isnumeric(t) ? stmtreturnnum : stmtreturn<KOTHER>;
        return kindof(t) == KARG ? stmtreturn<KARG> : stmtreturn<KVAR>;
    case CALL: return listed<stmtcallonly>(at);
    case PASTAT: return listed<stmtcall<pastat, PASTAT>>(at);
    case IF: return listed<stmtcall<ifstat, IF>>(at);
    case WHILE: return listed<stmtcall<whilestat, WHILE>>(at);
    case DO: return listed<stmtcall<dostat, DO>>(at);
    case FOR: return listed<stmtcall<forstat, FOR>>(at);
    default:
        return listed<stmtgeneral>(at);
    }
}

// ---- the pass ----
void resolvenode(Node *p, bool at = false);

// A list's first statement runs it by its value entry (as execute would).
void resolvelist(Node *p)
{
    int n = 0;
    for (Node *q = p; q != nullptr && n <= CHAINMAX; q = q->nlink)
        n++;
    for (Node *q = p; q != nullptr; q = q->nlink)
        resolvenode(q, q->nlink != nullptr && n <= CHAINMAX);
    if (p != nullptr && p->nkind == NODESTAT && p->stmtf != nullptr)
        p->valf = n <= CHAINMAX ? p->stmtf : walklist;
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
    case PROGRAM: case IF: case CONDEXPR: case SUBSTR: case PASTAT2: case IN:
        resolvelist(a[0]);
        resolvelist(a[1]);
        resolvelist(a[2]);
        break;
    case ASSIGN:
        resolvelist(a[0]);
        resolvelist(a[1]);
        a[2] = itonp(concatshape(a));
        break;
    case PASTAT: case WHILE: case DO: case ADDEQ: case SUBEQ: case MULTEQ:
    case DIVEQ: case MODEQ: case POWEQ: case EQ: case NE: case LT: case LE: case GT: case GE:
    case AND: case BOR: case CAT: case ARRAY: case INTEST: case DELETE: case INDEX:
        resolvelist(a[0]);
        resolvelist(a[1]);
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

void resolvenode(Node *p, bool at)
{
    if (p == nullptr || p->valf != nullptr || p->stmtf != nullptr)
        return;
    // A tree nested deeper than the evaluator may go is left to the
    // general way, which reports it when it runs.
    if (stackposition() < reinterpret_cast<uintptr_t>(evallimit))
        return;
    if (p->nkind == NODESTAT) {
        p->stmtf = statemententry(p, at);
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
    resolvelist(root);
    for (int i = 0; i < symtab->size; i++)
        for (Cell *c = symtab->buckets[i]; c != nullptr; c = c->next)
            if (c->flags & FCN)
                resolvelist(c->fbody);
}
