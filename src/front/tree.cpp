// Parse-tree construction: the node allocator, constructors by operand
// count, value leaves, and the tree-shaping helpers the grammar calls.
#include "awk.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

const char *curfname = nullptr;
int paircnt = 0;
Node *arglist = nullptr;
bool infunc = false;

namespace {

constexpr int MAXPA2 = 50; // range patterns; the evaluator keeps one state each

// The tail of a list is found by walking it, which makes building a long
// list quadratic. Lists only ever grow at their end and a link, once set, is
// never changed, so a tail once found stays on its list: a cache of the last
// known tail of recently extended list heads turns the walk into a few
// steps. A miss only costs the walk; nodes are never freed, so a cached head
// cannot come back as another list.
struct TailCache {
    Node *head;
    Node *tail;
};
TailCache tails[4096];

TailCache &tailslot(Node *head)
{
    auto h = reinterpret_cast<uintptr_t>(head) / sizeof(Node);
    return tails[(h ^ h >> 12) % (sizeof tails / sizeof tails[0])];
}

// Nodes live until the process ends: they are carved out of large zeroed
// blocks rather than allocated one by one.
constexpr int NODEBLOCK = 4096;
Node *nodepool;
int nodesleft;

// A node with operation code a and the operands in order; node1 to node5
// leave its kind to the caller.
Node *build(int a, std::initializer_list<Node *> opnds)
{
    Node *x = nodealloc(static_cast<int>(opnds.size()));
    x->opcode = a;
    std::copy(opnds.begin(), opnds.end(), x->opnd);
    return x;
}

Node *node1(int a, Node *b) { return build(a, {b}); }
Node *node2(int a, Node *b, Node *c) { return build(a, {b, c}); }
Node *node3(int a, Node *b, Node *c, Node *d) { return build(a, {b, c, d}); }
Node *node4(int a, Node *b, Node *c, Node *d, Node *e) { return build(a, {b, c, d, e}); }
Node *node5(int a, Node *b, Node *c, Node *d, Node *e, Node *f) { return build(a, {b, c, d, e, f}); }

Node *kind(Node *x, int k)
{
    x->nkind = k;
    return x;
}

} // namespace

Node *nodealloc(int n)
{
    (void)n; // every node has room for five operands, all null at first
    if (nodesleft == 0) {
        nodepool = static_cast<Node *>(calloc(NODEBLOCK, sizeof(Node)));
        if (nodepool == nullptr)
            FATAL("out of space in nodealloc");
        nodesleft = NODEBLOCK;
    }
    nodesleft--;
    Node *x = nodepool++;
    x->nline = lineno;
    return x;
}

Node *stat1(int a, Node *b) { return kind(node1(a, b), NODESTAT); }
Node *stat2(int a, Node *b, Node *c) { return kind(node2(a, b, c), NODESTAT); }
Node *stat3(int a, Node *b, Node *c, Node *d) { return kind(node3(a, b, c, d), NODESTAT); }
Node *stat4(int a, Node *b, Node *c, Node *d, Node *e) { return kind(node4(a, b, c, d, e), NODESTAT); }
Node *op1(int a, Node *b) { return kind(node1(a, b), NODEEXPR); }
Node *op2(int a, Node *b, Node *c) { return kind(node2(a, b, c), NODEEXPR); }
Node *op3(int a, Node *b, Node *c, Node *d) { return kind(node3(a, b, c, d), NODEEXPR); }
Node *op4(int a, Node *b, Node *c, Node *d, Node *e) { return kind(node4(a, b, c, d, e), NODEEXPR); }
Node *op5(int a, Node *b, Node *c, Node *d, Node *e, Node *f)
{
    return kind(node5(a, b, c, d, e, f), NODEEXPR);
}

// The count of the arguments rides along in the third operand, so that a
// call need not walk the list before it evaluates it.
Node *callnode(Cell *f, Node *args)
{
    int n = 0;
    for (Node *p = args; p != nullptr; p = p->nlink)
        n++;
    return op3(CALL, celltonode(f, SUBVAR), args, itonp(n));
}

// The offset rides along so that finding a parameter needs no multiply.
Node *argnode(int n) { return op2(ARG, itonp(n), itonp(n * static_cast<int>(sizeof(Cell)))); }

Node *celltonode(Cell *a, int b)
{
    a->kind = CELLVAL;
    a->subkind = static_cast<uint8_t>(b);
    Node *x = node1(0, reinterpret_cast<Node *>(a));
    x->nkind = NODEVAL;
    return x;
}

Node *rectonode()
{
    return op1(INDIRECT, celltonode(literal0, SUBNEW));
}

Node *exptostat(Node *a)
{
    if (a != nullptr)
        a->nkind = NODESTAT;
    return a;
}

// Conditions are evaluated as booleans; anything that is not already a
// comparison or a logical operator is compared unequal to the null constant.
Node *notnull(Node *n)
{
    if (n != nullptr) {
        switch (n->opcode) {
        case AND: case BOR: case EQ: case GE: case GT: case LE: case LT: case NE: case NOT:
            return n;
        }
    }
    return op2(NE, n, nullnode);
}

Node *makearr(Node *p)
{
    if (p == nullptr || p->nkind != NODEVAL)
        return p;
    Cell *cp = reinterpret_cast<Cell *>(p->opnd[0]);
    if (cp->flags & FCN) {
        SYNTAX("%s is a function, not an array", cp->name);
    } else if (!(cp->flags & ARR)) {
        holdarray(cp, makesymtab(NSYMTAB), ~0u);
    }
    return p;
}

Node *pa2stat(Node *a, Node *b, Node *c)
{
    Node *x = node4(PASTAT2, a, b, c, itonp(paircnt));
    if (paircnt++ >= MAXPA2)
        SYNTAX("limited to %d pat,pat statements", MAXPA2);
    return kind(x, NODESTAT);
}

Node *linkum(Node *a, Node *b)
{
    if (errorflag)  // a syntax error: the tree is not going to run
        return a;
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    TailCache &t = tailslot(a);
    Node *c = t.head == a ? t.tail : a;
    while (c->nlink != nullptr)
        c = c->nlink;
    c->nlink = b;
    while (c->nlink != nullptr)
        c = c->nlink;
    t.head = a;
    t.tail = c;
    return a;
}

void defn(Cell *v, Node *vl, Node *st)
{
    if (v->flags & ARR) {
        SYNTAX("`%s' is an array name and a function name", v->name);
        return;
    }
    if (isarg(v->name) != -1) {
        SYNTAX("`%s' is both function name and argument name", v->name);
        return;
    }
    dropstr(v);   // (its room must not describe the body)
    setflags(v, FCN);
    v->fbody = st;
    int n = 0;
    for (Node *p = vl; p != nullptr; p = p->nlink)
        n++;
    v->numval = n;
    if (dbg)
        printf("defining func %s (%d args)\n", v->name, n);
}

// The position of the leaf named s in the list of leaves vl, or -1.
static int position(Node *vl, const char *s)
{
    int n = 0;
    for (Node *p = vl; p != nullptr; p = p->nlink, n++)
        if (strcmp(reinterpret_cast<Cell *>(p->opnd[0])->name, s) == 0)
            return n;
    return -1;
}

int isarg(const char *s) { return position(arglist, s); }

void checkdup(Node *vl, Cell *cp)
{
    if (position(vl, cp->name) >= 0)
        SYNTAX("duplicate argument %s", cp->name);
}

void setfname(Cell *p)
{
    if (p->flags & ARR)
        SYNTAX("%s is an array, not a function", p->name);
    else if (p->flags & FCN)
        SYNTAX("you can't define function %s more than once", p->name);
    curfname = p->name;
}

bool constnode(Node *p)
{
    return p != nullptr && p->nkind == NODEVAL &&
           reinterpret_cast<Cell *>(p->opnd[0])->subkind == SUBCONST;
}

char *strnode(Node *p)
{
    return reinterpret_cast<Cell *>(p->opnd[0])->strval;
}
