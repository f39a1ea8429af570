// The operators of the expression language: arithmetic, assignment,
// increment and decrement, comparison, the boolean operators,
// concatenation, the conditional expression, $ and the match operators.

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "awk.h"
#include "cellops.h"

void setnumrest(Cell *x, double f) {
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

// ---- arithmetic ----
double ipow(double x, int n) {
    if (n <= 0)
        return 1;
    double v = ipow(x, n / 2);
    if (n % 2 == 0)
        return v * v;
    return v * (x * v);
}

// x ^ y: repeated multiplication for exponents that are whole numbers in
// the int range, the library's pow for everything else (negative or
// fractional exponents, and integral ones too large for an int).
double power(double x, double y) {
    double ip;
    if (y >= 0 && modf(y, &ip) == 0.0 && y <= INT_MAX)
        return ipow(x, static_cast<int>(y));
    errno = 0;
    return errcheck(pow(x, y), "pow");
}

// x % y (y not zero): the exact remainder, with the sign of x. Whole
// numbers below 2^63 take the integer division, which is exact and quick;
// everything else fmod, which stays exact where x - y * trunc(x / y)
// loses the low digits (1e16 % 3). A zero result is +0, as that formula
// always gave it.
double modulo(double x, double y) {
    constexpr double LIM = 9223372036854775808.0;   // 2^63
    if (x > -LIM && x < LIM && y > -LIM && y < LIM) {
        int64_t i = static_cast<int64_t>(x), j = static_cast<int64_t>(y);
        if (static_cast<double>(i) == x && static_cast<double>(j) == y && j != 0)
            return static_cast<double>(i % j);
    }
    double r = fmod(x, y);
    return r == 0 ? 0.0 : r;
}

Cell *arith(Node **a, int n) {
    double i = numof(a[0]);
    double j = n != UMINUS && n != UPLUS ? numof(a[1]) : 0;
    return tempnum(arithop(n, i, j));
}

// ---- assignment ----
// Is p a variable leaf or a parameter, whose evaluation has no effect?
static inline bool isvarref(const Node *p) {
    return p->opcode == 0 || (p->opcode == ARG && p->nkind == NODEEXPR);
}

// Is evaluating p free of any effect on variables? Only a few shapes are
// recognised: constants, variables, parameters, NF, fields numbered by
// those, and substr of any of these.
static inline bool simpleterm(const Node *p) {
    if (p == nullptr || isvarref(p) || p->opcode == VARNF)
        return true;
    if (p->opcode != INDIRECT)
        return false;
    const Node *k = p->opnd[0];
    return isvarref(k) || k->opcode == VARNF;
}

[[gnu::always_inline]] static inline bool pure(const Node *p) {
    if (p->opcode == SUBSTR)
        return simpleterm(p->opnd[0]) && simpleterm(p->opnd[1]) && simpleterm(p->opnd[2]);
    return simpleterm(p);
}

// Do the variable references a and b name the same variable or parameter?
static inline bool samevar(const Node *a, const Node *b) {
    return isvarref(a) && a->nkind == b->nkind && a->opcode == b->opcode &&
           a->opnd[0] == b->opnd[0];
}

// ---- chains of concatenations ----
// a b c ... is evaluated as one chain, the terms in order, each piece's
// text held where it lies until it is copied, once, into the result's
// buffer, sized from the lengths. A term that is not pure could change
// the text of an earlier one (a call assigning its variable): before it,
// a piece held in a cell other than a temporary or a constant is copied
// aside, as cat copies its left operand.
constexpr int MAXTERMS = 16;
struct Piece {
    Cell *cell;   // the cell the text is read from, released once copied; null: a copy
    const char *text;
    size_t len;
};

// The terms of the chain p, leftmost first, at the end of term[MAXTERMS];
// returns the first. The leftmost part of a longer chain is one term (a
// chain of its own).
[[gnu::always_inline]] static inline Node **chain(Node *p, Node **term) {
    Node **t = term + MAXTERMS - 1;
    for (; p->opcode == CAT && p->nkind == NODEEXPR && t > term; p = p->opnd[0])
        *t-- = p->opnd[1];
    *t = p;
    return t;
}

// The term q evaluated for its text. substr's piece is read in place from
// its string's cell, kept until the piece is copied, instead of from a
// copy of its own.
[[gnu::always_inline]] static inline Piece piece(Node *q) {
    if (q->opcode == SUBSTR && fastpaths()) {
        curnode = q;
        Piece r;
        r.text = substrpiece(q->opnd, &r.cell, &r.len);
        return r;
    }
    Cell *y = eval(q);
    return {y, str(y), strlength(y)};
}

// The n terms t evaluated in order into pc. P: every term is known to be
// pure.
template <bool P>
[[gnu::always_inline]] static inline void pieces(Node **t, int n, Piece *pc) {
    for (int k = 0; k < n; k++) {
        for (int j = 0; !P && j < k && !pure(t[k]); j++)
            if (Cell *c = pc[j].cell; c != nullptr && !istemp(c) && !(c->flags & CON)) {
                char *saved = xmalloc(pc[j].len + 1, "cat1");
                memcpy(saved, pc[j].text, pc[j].len);
                pc[j] = {nullptr, saved, pc[j].len};   // evaluating t[k] may even remove c
            }
        pc[k] = piece(t[k]);
    }
}

// The piece p is done with: its cell released, or its copy freed.
static inline void drop(const Piece &p) {
    p.cell != nullptr ? tempfree(p.cell) : free(const_cast<char *>(p.text));
}

// The n pieces pc appended to the have bytes of x's text (a plain string
// or variable, or a fresh temporary), grown geometrically; returns x. A
// piece read from x itself is found again by its offset once the buffer
// has grown.
static Cell *putpieces(Cell *x, size_t have, const Piece *pc, int n) {
    size_t total = have;
    for (int k = 0; k < n; k++)
        total += pc[k].len;
    const char *old = x->strval;
    char *buf =
        have == 0 && istemp(x) ? tempstring(x, total, "cat2") : reservestr(x, total, have > 0);
    char *end = buf + have;
    for (int k = 0; k < n; k++) {
        memcpy(end, pc[k].cell == x ? buf + (pc[k].text - old) : pc[k].text, pc[k].len);
        end += pc[k].len;
        drop(pc[k]);
    }
    *end = '\0';
    setstrlen(x, total);
    return x;
}

// The chain p evaluated: into a fresh temporary, or handed to out piece
// by piece (then null).
static Cell *catpieces(Node *p, void (*out)(const char *, size_t)) {
    curnode = p;
    if (stackposition() < reinterpret_cast<uintptr_t>(evallimit)) [[unlikely]]
        evalfault(CAT);
    Node *all[MAXTERMS], **t = chain(p, all);
    Piece pc[MAXTERMS];
    int n = static_cast<int>(all + MAXTERMS - t);
    pieces<false>(t, n, pc);
    if (out == nullptr)
        return putpieces(gettemp(), 0, pc, n);
    for (int k = 0; k < n; k++) {
        out(pc[k].text, pc[k].len);
        drop(pc[k]);
    }
    return nullptr;
}

Cell *catchain(Node *p) { return catpieces(p, nullptr); }

void catwrite(Node *p, void (*out)(const char *, size_t)) { catpieces(p, out); }

// s = t1 t2 ... for a plain variable or parameter s and pure terms: the
// pieces are written straight into s's buffer, which s keeps and which
// grows geometrically, instead of into a temporary that is then copied.
// When the leftmost operand is s itself (s = s t ...), the terms are
// appended in place, so that building a string piece by piece takes
// linear time; a term that is s is then read from the old string, which
// stays the prefix of the buffer. Otherwise no term may read s. The shape
// is judged once, when the tree is resolved.
enum { BUILDFRESH = 1, BUILDAPPEND = 2 };   // the shapes concatshape finds

int concatshape(Node **a) {
    Node *target = a[0], *p = a[1];
    auto reads = [target](const Node *t) {
        return samevar(target, t) || (t->opcode == SUBSTR && samevar(target, t->opnd[0]));
    };
    int n = 0;
    bool read = false;   // a term right of the leftmost reads the target
    for (; p->opcode == CAT; p = p->opnd[0], n++) {
        if (n == MAXTERMS - 1 || !pure(p->opnd[1]))
            return 0;
        read = read || reads(p->opnd[1]);
    }
    if (samevar(target, p))
        return n > 0 ? BUILDAPPEND : 0;
    if (!isvarref(target) || n == 0 || !pure(p) || read || reads(p))
        return 0;
    return BUILDFRESH;
}

// The terms are evaluated first, in order, as the concatenations would.
// Returns s's Cell, or null when s holds what the shape does not allow
// (nothing has then been evaluated).
static Cell *build(Node **a) {
    const int keep = ptoi(a[2]) == BUILDAPPEND;
    Node *target = a[0];
    Cell *x = target->opcode == 0 ? reinterpret_cast<Cell *>(target->opnd[0])
                                  : argcell(target->opnd);
    if (!plainvar(x) || (keep && (x->flags & (STR | CONVC | CONVO)) != STR))
        return nullptr;
    Node *all[MAXTERMS], **t = chain(a[1], all) + keep;
    Piece pc[MAXTERMS];
    int n = static_cast<int>(all + MAXTERMS - t);
    pieces<true>(t, n, pc);
    return putpieces(x, keep ? strlength(x) : 0, pc, n);
}

// Plain assignment: the value is copied by its flags, so that a numeric
// string stays one.
static Cell *assignvalue(Node **a) {
    if (a[2] != nullptr)
        if (Cell *x = build(a))
            return x;
    Cell *y = operand(a[1]);
    Cell *x = operand(a[0]);
    if (x == y && !(x->flags & (FLD | REC)) && x != nfloc)
        return x;   // x = x on a plain variable changes nothing
    assigncopy(x, y);
    return x;
}

double opassignrest(int n, const Cell *x, double xf, double yf) {
    switch (n) {
    case DIVEQ:
        if (x->flags & CON)
            FATAL("non-constant required for left side of /=");
        if (yf == 0)
            FATAL("division by zero in /=");
        return xf / yf;
    case MODEQ:
        if (yf == 0)
            FATAL("division by zero in %%=");
        return modulo(xf, yf);
    case POWEQ:
        return power(xf, yf);
    default:
        FATAL("illegal assignment operator %d", n);
    }
}

Cell *assign(Node **a, int n) {
    if (n == ASSIGN)
        return assignvalue(a);
    Cell *y = operand(a[1]);
    Cell *x = operand(a[0]);
    double xf = num(x);
    double yf = num(y);
    xf = opassign(n, x, xf, yf);
    tempfree(y);
    setnum(x, xf);
    return x;
}

Cell *incrdecr(Node **a, int n) {
    Cell *x = operand(a[0]);
    double v = num(x);
    double step = (n == PREINCR || n == POSTINCR) ? 1 : -1;
    if (n == PREINCR || n == PREDECR) {
        increment(x, step);
        return x;
    }
    Cell *z = tempnum(v);
    setnum(x, v + step);
    tempfree(x);
    return z;
}

// ---- comparison and logic ----
bool comparison(Node **a, int n) {
    Cell *x = operand(a[0]);
    Cell *y = operand(a[1]);
    bool r = compares(n, x, y);
    tempfree(x);
    tempfree(y);
    return r;
}

Cell *relop(Node **a, int n) {
    if (static_cast<unsigned>(n - EQ) > NE - EQ) {
        tempfree(operand(a[0]));
        tempfree(operand(a[1]));
        FATAL("unknown relational operator %d", n);
    }
    return comparison(a, n) ? True : False;
}

// The operands are conditions (the parser makes them so); the right one is
// evaluated only when the left does not decide.
Cell *boolop(Node **a, int n) {
    switch (n) {
    case AND:
        return holds(a[0]) && holds(a[1]) ? True : False;
    case BOR:
        return holds(a[0]) || holds(a[1]) ? True : False;
    case NOT:
        return holds(a[0]) ? False : True;
    default:
        FATAL("unknown boolean operator %d", n);
    }
}

// ---- concatenation ----
// A chain of two terms (see catchain): the result is one buffer sized from
// both operands, the left operand's text copied first when evaluating the
// right operand could change it; evaluation is strictly left to right.
Cell *cat(Node **a, int) {
    Piece pc[2];
    pieces<false>(a, 2, pc);
    return putpieces(gettemp(), 0, pc, 2);   // taken while the pieces are held: a cell of its own
}

// A chosen value that is a variable or parameter is read without dispatch.
Cell *condexpr(Node **a, int) {
    return holds(a[0]) ? operand(a[1]) : operand(a[2]);
}

// ---- fields ----
void fieldfault(Cell *x) {
    FATAL("trying to access out of range field %s", x->name ? x->name : getsval(x));
}

Cell *indirect(Node **a, int) {
    return fieldof(eval(a[0]));
}

// ---- matching ----
// ~ and !~ (anywhere in the string), and match(), which also sets RSTART
// and RLENGTH from the leftmost-longest match.
// The subject of a match: its cell and text. For $0 only the text is
// needed, so the record is read in place (recordtext). With -d the value
// routines trace, so the ordinary path is taken.
static inline Cell *subject(Node *p, const char **ps) {
    if (fastpaths() && isrecordref(p)) {
        *ps = recordtext(p);
        return fldtab[0];
    }
    Cell *x = eval(p);
    *ps = getsval(x);
    return x;
}

Cell *matchop(Node **a, int n) {
    const char *s;
    Cell *x = subject(a[1], &s);
    char *saved = nullptr;
    Dfa *pfa;
    if (a[0] == nullptr) {
        pfa = reinterpret_cast<Dfa *>(a[2]);
    } else {
        if (!istemp(x) && !(x->flags & CON) && !pure(a[2])) {
            saved = tostring(s);   // the expression may change the subject
            s = saved;
        }
        Cell *y = eval(a[2]);
        pfa = makedfa(getsval(y), n == MATCHFCN);
        tempfree(y);
    }
    Cell *r;
    if (n == MATCHFCN) {
        double start = 0, len = -1;
        if (pmatch(pfa, s)) {
            start = static_cast<double>(patbeg - s) + 1;
            len = patlen;
        }
        setfval(rstartloc, start);
        setfval(rlengthloc, len);
        r = tempnum(start);
    } else {
        bool m = match(pfa, s) != 0;
        r = (n == MATCH) == m ? True : False;
    }
    free(saved);
    tempfree(x);
    return r;
}
