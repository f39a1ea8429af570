// The evaluator's hot paths, inline, for the execution core and the
// operators: reading and storing numbers (the effect of getfval and
// setfval on cells where those would only read or store the number),
// reading operands that need no routine, and testing conditions.
#pragma once

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "awk.h"

// A cell that carries NUM holds a valid number while it is up to date;
// reading it needs no call. A field or the record goes stale when another
// operand's evaluation changes the record or a field after eval handed the
// cell out (($0 = x) > ($1 = y)); getfval brings it up to date first. With
// -d the value routines are always called, for their trace lines.
[[gnu::always_inline]] inline double num(Cell *x) {
    unsigned fl = x->flags;
    if ((fl & NUM) && fastpaths() && (!(fl & (FLD | REC)) || ((fl & FLD) ? donefld : donerec)))
        return x->numval;
    return getfval(x);
}

// The same for the string: a cell other than a field or the record,
// holding a string that is not a cached conversion, needs no call.
inline char *str(Cell *x) {
    if ((x->flags & (STR | CONVC | CONVO | FLD | REC)) == STR && fastpaths())
        return x->strval;
    return getsval(x);
}

// Give the fresh temporary r the number f, as setfval does (setfval itself
// runs when tracing, for its trace): the checks setfval makes for
// variables with side effects never apply to a temporary.
inline Cell *numresult(Cell *r, Awkfloat f) {
    if (!fastpaths()) {
        setfval(r, f);
        return r;
    }
    r->flags = (r->flags & ~(NUM | STR | CONVC | CONVO)) | NUM;
    r->cvtfmt = nullptr;
    r->numval = f == 0 ? 0 : f;   // no negative zero in a cell
    return r;
}

// A fresh temporary holding v: what setfval does to the template, without
// its side-effect checks, which a temporary never needs. Adding +0.0 turns
// a negative zero into a positive one, as setfval does.
inline Cell *tempnum(double v) {
    Cell *z = gettemp();
    if (!fastpaths()) {
        setfval(z, v);
    } else {
        z->flags = NUM | DONTFREE;
        z->numval = v + 0.0;
    }
    return z;
}

// setfval for a cell whose assignment has no side effects: not a field or
// the record, and not NF, OFS, FS, RS or a format variable whose
// conversions are cached (those lie in the address range run() notes,
// which other cells may share and then take the long way). The same
// change of the cell without the call.
void setnumrest(Cell *x, double f);   // setnum beyond its common case
// Does x hold only a number, so that storing another changes no flag?
[[gnu::always_inline]] inline bool numonly(const Cell *x) {
    return (x->flags & (NUM | STR | CONVC | CONVO | FLD | REC | ARR | FCN)) == NUM;
}
// setnum's common case: a plain variable that holds only a number.
[[gnu::always_inline]] inline bool numvar(const Cell *x) {
    return numonly(x) && fastpaths() && reinterpret_cast<uintptr_t>(x) - speciallo > specialspan;
}
inline void setnum(Cell *x, double f) {
    if (numvar(x))
        x->numval = f + 0.0;
    else
        setnumrest(x, f);
}

// x incremented by d (1 or -1): the rule of ++ and --.
inline void increment(Cell *x, double d) {
    if (numvar(x))
        x->numval += d;   // never -0
    else
        setnum(x, num(x) + d);
}

// Is x a built-in variable, reached through a handle to its string or
// number slot? They lie in the address range run() notes; cells that share
// it are checked one by one.
inline bool isbuiltin(const Cell *x) {
    if (reinterpret_cast<uintptr_t>(x) - builtinlo > builtinspan)
        return false;
    if (x == fsloc || x == rsloc || x == ofsloc || x == orsloc || x == nfloc || x == nrloc ||
        x == fnrloc || x == subseploc || x == rstartloc || x == rlengthloc || x == symtabloc)
        return true;
    char *const *s = &x->strval;
    return s == OFMT || s == CONVFMT || s == FILENAME || &x->numval == ARGC;
}

// Is x an ordinary variable, array element or parameter, whose string may
// be replaced directly? Fields, the record and the built-in variables have
// side effects on assignment that only setsval performs. Never with -d.
inline bool plainvar(const Cell *x) {
    if (!fastpaths() || (x->flags & (FLD | REC | ARR | FCN)) || !(x->flags & (NUM | STR)))
        return false;
    return !isbuiltin(x);
}

// Whether the comparison code n (EQ to NE) holds between the numbers x and
// y: the one numeric comparison rule, that of the floating-point hardware,
// so that a NaN is unequal to everything, itself included, and neither less
// nor greater. Tests in a row rather than a jump table: the indirect branch
// costs more than a few compares in a loop test.
[[gnu::always_inline]] inline bool numrelation(int n, double x, double y) {
    if (n == LT)
        return x < y;
    if (n == LE)
        return x <= y;
    if (n == GT)
        return x > y;
    if (n == GE)
        return x >= y;
    if (n == EQ)
        return x == y;
    return !(x == y);   // NE
}

// relop's test without its result cell: whether the comparison code n
// holds between the operands a[0] and a[1].
bool comparison(Node **a, int n);

// Does the condition p hold? Its condition entry when the tree was
// resolved; else a comparison is made without its result cell and
// anything else is evaluated, a result other than True released.
inline bool holds(Node *p) {
    if (p->condf != nullptr)
        return p->condf(p);
    if (static_cast<unsigned>(p->opcode - EQ) <= NE - EQ) {
        if (stackposition() < reinterpret_cast<uintptr_t>(evallimit))
            evalfault(p->opcode);
        curnode = p;
        return comparison(p->opnd, p->opcode);
    }
    Cell *c = eval(p);
    if (istrue(c))
        return true;
    tempfree(c);
    return false;
}

// y as the current call's return value (see Frame); y released. A
// returncell is made only for a value the caller needs as a Cell.
void copyreturn(Frame *f, Cell *y, unsigned fl);
inline void setreturn(Cell *y) {
    Frame *f = frp;
    unsigned fl = y->flags & (NUM | STR);
    if (f->returncell == nullptr && (fl == NUM || (f->wantnum && fl != 0)))
        returnnumber(num(y));   // the resolved tree (see Frame)
    else
        copyreturn(f, y, fl);
    tempfree(y);
}

// The if statement, inline for its statement entry.
inline Cell *ifstat(Node **a, int) {
    if (holds(a[0]))
        return runlist(a[1]);
    if (a[2] != nullptr)
        return runlist(a[2]);
    return False;
}

// eval for an operand: a variable or constant leaf is its own Cell.
[[gnu::always_inline]] inline Cell *operand(Node *p) {
    if (p != nullptr && p->opcode == 0 && p->nkind == NODEVAL) {
        curnode = p;
        return reinterpret_cast<Cell *>(p->opnd[0]);
    }
    return eval(p);
}

// The number of the operand p, its temporary released: its number entry
// when the tree was resolved.
inline double numof(Node *p) {
    if (p->numf != nullptr)
        return p->numf(p);
    Cell *x = operand(p);
    double d = num(x);
    tempfree(x);
    return d;
}

// Whether the comparison code (EQ to NE) holds when the left side is
// less than, equal to or greater than the right (c = -1, 0, 1).
inline bool relation(int code, int c) {
    // ORDER TOKENS: EQ GE GT LE LT NE
    static constexpr bool table[6][3] = {
        {false, true, false}, {false, true, true}, {false, false, true},
        {true, true, false},  {true, false, false}, {true, false, true},
    };
    static_assert(GE == EQ + 1 && GT == EQ + 2 && LE == EQ + 3 && LT == EQ + 4 && NE == EQ + 5);
    return table[code - EQ][c + 1];
}

// The comparison n of two values: of their numbers when both hold one,
// else of their strings.
inline bool compares(int n, Cell *x, Cell *y) {
    if ((x->flags & NUM) && (y->flags & NUM)) {
        double a = num(x);   // x first, then y: the order of the traces of -d
        double b = num(y);
        return numrelation(n, a, b);
    }
    int k = strcmp(str(x), str(y));
    return relation(n, (k > 0) - (k < 0));
}

// x op= y on the numbers xf and yf, for the assignment operator n (x is
// the cell assigned, for the check of /=). The common three inline.
double opassignrest(int n, const Cell *x, double xf, double yf);
inline double opassign(int n, const Cell *x, double xf, double yf) {
    if (n == ADDEQ)
        return xf + yf;
    if (n == SUBEQ)
        return xf - yf;
    if (n == MULTEQ)
        return xf * yf;
    return opassignrest(n, x, xf, yf);
}

// The Cell of the field whose number x holds, as $ yields it; x is
// released.
[[noreturn]] void fieldfault(Cell *x);   // FATAL: x is out of range
inline Cell *fieldof(Cell *x) {
    double v = num(x);
    if (v > 2147483647.0 || v != v) [[unlikely]]
        fieldfault(x);
    tempfree(x);
    int m = v < -2147483648.0 ? -2147483647 - 1 : static_cast<int>(v);
    Cell *f = fieldref(m);
    f->kind = CELLVAL;
    f->subkind = SUBFIELD;
    return f;
}

// Is p the field reference $0 written with a constant, as the parser makes
// it for a bare pattern and a left-out argument?
inline bool isrecordref(const Node *p) {
    if (p->opcode != INDIRECT)
        return false;
    const Node *k = p->opnd[0];
    if (k->opcode != 0 || k->nkind != NODEVAL)
        return false;
    const Cell *c = reinterpret_cast<const Cell *>(k->opnd[0]);
    return (c->flags & (CON | NUM)) == (CON | NUM) && c->numval == 0;
}

// The cell of $0, rebuilt if the fields changed, p being a reference
// isrecordref accepts: the record is taken as it stands, without the number
// test that handing it out as a value makes; that test waits for a user
// that needs it.
inline Cell *recordcell(Node *p) {
    curnode = p->opnd[0];
    Cell *x = fldtab[0];
    x->kind = CELLVAL;
    x->subkind = SUBFIELD;
    if (!donerec)
        recbld();
    return x;
}

// The text of $0 for a routine that needs only the text: the record is
// read in place.
inline const char *recordtext(Node *p) {
    Cell *x = recordcell(p);
    return (x->flags & (STR | CONVC | CONVO)) == STR ? x->strval : getsval(x);
}

// ---- arithmetic on plain numbers ----
double power(double x, double y);   // x ^ y, as arith computes it
double modulo(double x, double y);  // x % y for y not zero, as arith computes it
// The operation n of arith on the numbers i and j (j is not used by the
// unary ones). The common three are tested first, without the jump table
// of the switch and its indirect branch.
inline double arithop(int n, double i, double j) {
    if (n == ADD)
        return i + j;
    if (n == MINUS)
        return i - j;
    if (n == MULT)
        return i * j;
    switch (n) {
    case DIVIDE:
        if (j == 0)
            FATAL("division by zero");
        return i / j;
    case MOD:
        if (j == 0)
            FATAL("division by zero in mod");
        return modulo(i, j);
    case UMINUS:
        return -i;
    case UPLUS:
        return i;
    case POWER:
        return power(i, j);
    default:
        FATAL("illegal arithmetic operator %d", n);
    }
}
