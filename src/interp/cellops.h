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
inline double num(Cell *x) {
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

// Can the temporary x, once its value has been read, serve as the result
// of the routine that reads it? That is releasing it and taking a fresh
// temporary in one step; it must own no string, and with -d the result
// is made the long way, for its trace.
inline bool reusable(const Cell *x) {
    return istemp(x) && (x->flags & (STR | DONTFREE)) != STR && fastpaths();
}

// The reusable temporary x made over into a fresh temporary holding v, as
// tempnum would make it.
inline Cell *renum(Cell *x, double v) {
    x->kind = CELLVAL;
    x->subkind = SUBTEMP;
    x->name = nullptr;
    putstr(x, EMPTY, 0);
    x->numval = v + 0.0;
    x->flags = NUM | DONTFREE;
    x->cvtfmt = nullptr;
    x->next = nullptr;
    return x;
}

// setfval for a cell whose assignment has no side effects: not a field or
// the record, and not NF, OFS or a format variable whose conversions are
// cached (those four lie in the address range run() notes, which other
// cells may share and then take the long way). The same change of the
// cell without the call.
inline void setnum(Cell *x, double f) {
    unsigned fl = x->flags;
    if (!fastpaths() || (fl & (FLD | REC | ARR | FCN)) || !(fl & (NUM | STR)) ||
        reinterpret_cast<uintptr_t>(x) - speciallo <= specialspan) {
        setfval(x, f);
        return;
    }
    if (fl & (STR | CONVC | CONVO)) {
        if ((fl & (STR | DONTFREE)) == STR)
            dropstr(x);
        x->flags = (fl & ~(NUM | STR | CONVC | CONVO)) | NUM;
        x->cvtfmt = nullptr;
    }
    x->numval = f + 0.0;
}

// setnum for a cell already known to hold a number, to be neither a field
// nor the record, with debugging off.
[[gnu::always_inline]] inline void setnumber(Cell *x, double f) {
    if (reinterpret_cast<uintptr_t>(x) - speciallo <= specialspan ||
        (x->flags & (STR | CONVC | CONVO))) {
        setnum(x, f);
        return;
    }
    x->numval = f + 0.0;
}

// The cell a comparison's operand stands for when no routine has to run to
// read it: a variable or constant, a supplied parameter, or NF. Null for
// anything else, which eval then evaluates.
inline Cell *simplecell(Node *p) {
    if (p->opcode == 0)
        return p->nkind == NODEVAL ? reinterpret_cast<Cell *>(p->opnd[0]) : nullptr;
    if (p->opcode == ARG) {
        int i = ptoi(p->opnd[0]);
        return i >= 0 && i < frp->nargs ? frp->argcells[i] : nullptr;
    }
    if (p->opcode == VARNF) {
        if (!donefld)
            fldbld();
        return reinterpret_cast<Cell *>(p->opnd[0]);
    }
    return nullptr;
}

// Is x an ordinary variable, array element or parameter, whose string may
// be replaced directly? Fields, the record and the built-in variables have
// side effects on assignment that only setsval performs. The built-in
// variables lie in the address range run() notes; cells that share it are
// checked one by one. Never with -d.
inline bool plainvar(const Cell *x) {
    if (!fastpaths() || (x->flags & (FLD | REC | ARR | FCN)) || !(x->flags & (NUM | STR)))
        return false;
    if (reinterpret_cast<uintptr_t>(x) - builtinlo > builtinspan)
        return true;
    if (x == fsloc || x == rsloc || x == ofsloc || x == orsloc || x == nfloc || x == nrloc ||
        x == fnrloc || x == subseploc || x == rstartloc || x == rlengthloc || x == symtabloc)
        return false;
    char *const *s = &x->strval;
    return s != OFMT && s != CONVFMT && s != FILENAME && &x->numval != ARGC;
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

// Does the condition p hold? The comparison of two operands that
// simplecell reads, when both hold numbers (the common loop test), is
// decided here with relop's rule; other comparisons, among them the test
// against the null constant that wraps a bare pattern or condition, go to
// comparison without dispatch; anything else is evaluated, and a result
// other than True released. NODEBUG: the caller knows -d is off.
template <bool NODEBUG = false>
[[gnu::always_inline]] inline bool holds(Node *p) {
    if (static_cast<unsigned>(p->opcode - EQ) <= NE - EQ) {
        if (NODEBUG || fastpaths()) {
            Cell *x = simplecell(p->opnd[0]);
            if (x != nullptr && (x->flags & NUM)) {
                Cell *y = simplecell(p->opnd[1]);
                if (y != nullptr && (y->flags & NUM)) {
                    // The node eval would visit last: what an error
                    // reported later names as its line.
                    curnode = p->opnd[1];
                    return numrelation(p->opcode, x->numval, y->numval);
                }
            }
        }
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

// eval for an operand, with parameters and NF read without dispatch.
[[gnu::always_inline]] inline Cell *operand(Node *p) {
    if (p != nullptr) {
        if (p->opcode == 0) {
            if (p->nkind == NODEVAL) {
                Cell *x = reinterpret_cast<Cell *>(p->opnd[0]);
                curnode = p;
                if (!(x->flags & (FLD | REC)))
                    return x;
            }
        } else if (fastpaths()) {
            if (Cell *x = simplecell(p)) {
                curnode = p;
                return x;
            }
        }
    }
    return eval(p);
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

// Is p length() or length($0), with no other argument? Its value is then
// recordlength(p->opnd[1]).
inline bool isrecordlength(const Node *p) {
    return p->opcode == BLTIN && ptoi(p->opnd[0]) == FLENGTH && p->opnd[1]->nlink == nullptr &&
           isrecordref(p->opnd[1]);
}

// The length of $0 for length(ref), ref being a reference isrecordref
// accepts: known without strlen while $0 is the text getrec read.
inline double recordlength(Node *ref) {
    Cell *x = fldtab[0];
    if (x->strval == recnumtest && x->flags == (REC | STR | DONTFREE) && recordlen != SIZE_MAX &&
        donerec) {
        curnode = ref->opnd[0];
        x->kind = CELLVAL;
        x->subkind = SUBFIELD;
        // Through a signed integer, whose conversion is one instruction:
        // a record's length is far below 2^63.
        return static_cast<double>(static_cast<int64_t>(recordlen));
    }
    recordtext(ref);
    return static_cast<double>(strlength(fldtab[0]));
}

// ---- arithmetic on plain numbers ----
double power(double x, double y);   // x ^ y, as arith computes it
double modulo(double x, double y);  // x % y for y not zero, as arith computes it
// The number of the result cell x of a call, as arith reads it: eval's
// field step, then num; the cell is released.
double callresult(Cell *x);
// The number arith reads from its operand p, by the general rule:
// operand() and num(), the operand's temporary released at once, with
// arithmetic below reached without dispatch (see ops.cpp).
double operandslow(Node *p);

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

// operandslow, inline for a variable, constant or parameter that holds its
// number (none of them is ever a temporary, to be released) and for a call
// that hands over a plain number. p is an operand of arithmetic, never
// null. Only without -d (the caller checks, once). GUARDED as for
// arithinline.
template <bool GUARDED = false>
[[gnu::always_inline]] inline double operandnum(Node *p) {
    Cell *x = nullptr;
    if (p->opcode == 0) {
        if (p->nkind == NODEVAL)
            x = reinterpret_cast<Cell *>(p->opnd[0]);
    } else if (p->opcode == ARG) {
        int i = ptoi(p->opnd[0]);
        if (i >= 0 && i < frp->nargs)
            x = frp->argcells[i];
    }
    if (x != nullptr && (x->flags & (NUM | FLD | REC)) == NUM) {
        curnode = p;
        return x->numval;
    }
    if (p->opcode == CALL && p->nkind == NODEEXPR) {
        // eval's steps first.
        curnode = p;
        if (!GUARDED && stackposition() < reinterpret_cast<uintptr_t>(evallimit))
            evalfault(CALL);
        double d;
        Cell *c = callvalue(p->opnd, &d);
        if (c == nullptr)
            return d;
        return callresult(c);
    }
    return operandslow(p);
}

// arithvalue, inline: the number arith would yield for the expression
// node p of one of its operations, p visited as eval visits it. Only
// without -d. GUARDED: the code runs in call's own frame, which has
// passed call's stack check; that limit lies above eval's, so eval's
// nesting guard is left out (for p and its inline operands).
template <bool GUARDED = false>
[[gnu::always_inline]] inline double arithinline(Node *p) {
    curnode = p;
    if (!GUARDED && stackposition() < reinterpret_cast<uintptr_t>(evallimit))
        evalfault(p->opcode);
    int n = p->opcode;
    double i = operandnum<GUARDED>(p->opnd[0]);
    double j = n != UMINUS && n != UPLUS ? operandnum<GUARDED>(p->opnd[1]) : 0;
    return arithop(n, i, j);
}
