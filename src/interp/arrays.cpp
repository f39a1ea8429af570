// Associative arrays at run time: element reference, the in test, delete,
// and the for (k in a) loop, over the hash tables of the values subsystem.

#include <cstdlib>
#include <cstring>

#include "awk.h"

Walk *walks = nullptr;

namespace {

// A scalar used as an array silently becomes an empty one.
void makearray(Cell *x)
{
    if (dbg)
        printf("making %s into an array\n", x->name ? x->name : "(null)");
    holdarray(x, makesymtab(NSYMTAB), NUM | STR | DONTFREE);
}

// The key of a subscript list. A single subscript (the usual case) is used in
// place, without copying: when its Cell is a temporary, *held is that Cell,
// to be released once the key has served (any other Cell is left alone: it
// may even be the element that delete frees); otherwise the key is a joined
// buffer, returned in *owned. A subscript that is a whole number (a[i] in
// a loop) has its text written into num, and its cell keeps its number
// alone, with no conversion to store and free again at the next i++. A
// caller that can find the element by number (k not null) gets no text at
// all for a number wholekey accepts: the key is null and *k the number.
const char *subkey(Node *list, const char *tag, Cell **held, char **owned, char (&num)[24],
                   unsigned *k)
{
    if (list->nlink == nullptr) {
        Cell *y = eval(list);
        *held = istemp(y) ? y : nullptr;
        *owned = nullptr;
        if (k != nullptr && wholekey(y, k))
            return nullptr;
        if (const char *key = numkey(y, num))
            return key;
        return getsvalfast(y);
    }
    *held = nullptr;
    *owned = joinsubscripts(list, tag);
    return *owned;
}

// The array operand: a variable's leaf (read directly, as it needs none of
// execute's field bookkeeping), a parameter or NF.
inline Cell *arrayvar(Node *p)
{
    return p->nkind == NODEVAL ? reinterpret_cast<Cell *>(p->opnd[0]) : execute(p);
}


// The Cell of a single subscript that is a constant whose key text cannot
// change: a string, or an integral number (converted with "%.30g" whatever
// CONVFMT says). Null otherwise, and with -d, whose traces the usual path
// prints.
inline Cell *constkey(Node *list)
{
    if (!fastpaths() || list->nlink != nullptr || list->nkind != NODEVAL || list->opcode != 0)
        return nullptr;
    Cell *k = reinterpret_cast<Cell *>(list->opnd[0]);
    if (!(k->flags & CON) || (k->flags & (FLD | REC)))
        return nullptr;
    if ((k->flags & NUM) && !(k->numval == static_cast<double>(static_cast<long long>(k->numval)) &&
                              k->numval > -9e18 && k->numval < 9e18))
        return nullptr;
    if (!(k->flags & (NUM | STR)))
        return nullptr;
    return k;
}

} // namespace

// The element that a constant subscript last reached, such as ARGV[1] in
// a getline loop: the same constant in the same table reaches it again
// without hashing. Forgotten when the element or the table is freed
// (walkskip and walkdrop below hear of every such release).
Lastref lastref;

namespace {

void dropkey(Cell *held, char *owned)
{
    if (held != nullptr)
        tfree(held);
    if (owned != nullptr)   // rarely: no call for the usual single subscript
        free(owned);
}

// Removes a for-in loop from walks when it ends, however it ends.
struct Walkguard {
    Walk *w;
    ~Walkguard() { walks = w->outer; }
};

} // namespace

char *joinsubscripts(Node *a, const char *what)
{
    int bufsz = recsize;
    char *buf = static_cast<char *>(malloc(bufsz));
    if (buf == nullptr)
        FATAL("%s: out of memory", what);
    int len = 0;
    buf[0] = '\0';
    for (Node *x = a; x != nullptr; x = x->nlink) {
        Cell *y = execute(x);
        const char *s = getsval(y);
        size_t slen = strlen(s);
        const char *sep = x->nlink != nullptr ? *SUBSEP : "";
        size_t seplen = strlen(sep);
        size_t need = static_cast<size_t>(len) + slen + seplen + 1;
        if (need > 0x7fffffff)
            FATAL("out of memory in %s", what);
        adjbuf(&buf, &bufsz, static_cast<int>(need), recsize, nullptr, what);
        memcpy(buf + len, s, slen);
        memcpy(buf + len + slen, sep, seplen);
        len += static_cast<int>(slen + seplen);
        buf[len] = '\0';
        tempfree(y);
    }
    return buf;
}

// a[k]: the element, created (as "" and 0) if it does not exist yet.
Cell *array(Node **a, int)
{
    Cell *x = arrayvar(a[0]);
    Node *list = a[1];
    Cell *k = nullptr;
    if (list->nkind == NODEVAL && list->opcode == 0 && list->nlink == nullptr) {
        if (islastref(x, list)) {
            curnode = list;
            Cell *z = lastref.elem;
            z->kind = CELLVAL;
            z->subkind = SUBVAR;
            tempfree(x);
            return z;
        }
        k = constkey(list);
    }
    Cell *held;
    char *owned;
    char num[24];
    unsigned whole;
    const char *key = subkey(a[1], "array", &held, &owned, num, &whole);
    if (!(x->flags & ARR)) {
        // The key may be the very string freed here (p[p]).
        if (owned == nullptr && key != nullptr) {
            key = owned = tostring(key);
            if (held != nullptr)
                tfree(held);
            held = nullptr;
        }
        makearray(x);
    }
    Cell *z = key == nullptr ? numelem(x->arr, whole) : setsymtab(key, "", 0.0, STR | NUM, x->arr);
    z->kind = CELLVAL;
    z->subkind = SUBVAR;
    if (k != nullptr)
        lastref = {k, x->arr, z};
    dropkey(held, owned);
    tempfree(x);
    return z;
}

// (k) in a: looks, never creates.
Cell *intest(Node **a, int)
{
    Cell *ap = arrayvar(a[1]);
    if (!(ap->flags & ARR))
        makearray(ap);
    Cell *held;
    char *owned;
    char num[24];
    unsigned whole;
    const char *key = subkey(a[0], "intest", &held, &owned, num, &whole);
    Cell *found = key == nullptr ? numlookup(ap->arr, whole) : lookup(key, ap->arr);
    dropkey(held, owned);
    tempfree(ap);
    return found != nullptr ? True : False;
}

// delete a[k] and delete a. The variable stays an array.
Cell *awkdelete(Node **a, int)
{
    Cell *x = execute(a[0]);
    if (x == symtabloc)
        FATAL("cannot delete SYMTAB or its elements");
    if (!(x->flags & ARR)) {
        tempfree(x);
        return True;
    }
    if (a[1] != nullptr) {
        Cell *held;
        char *owned;
        char num[24];
        const char *key = subkey(a[1], "awkdelete", &held, &owned, num, nullptr);
        freeelem(x, key);
        dropkey(held, owned);
    } else {
        freesymtab(x);
        holdarray(x, makesymtab(NSYMTAB), STR);
    }
    tempfree(x);
    return True;
}

// Loops in progress register in walks, and freeelem and freesymtab report
// here before they free anything, so that freeing an element or a whole
// table while a loop body runs (delete, split, the end of a function) moves
// every loop walking it past the element, or stops it, before the memory
// goes. A loop therefore never touches a freed element or table: it skips
// what was deleted and ends when the table it walks is gone.

void walkdrop(Array *tp)
{
    if (lastref.tp == tp)
        lastref = {};
    for (Walk *w = walks; w != nullptr; w = w->outer)
        if (w->tp == tp)
            w->tp = nullptr;
}

void walkstop(Array *tp)
{
    for (Walk *w = walks; w != nullptr; w = w->outer)
        if (w->tp == tp)
            w->tp = nullptr;
}

void walkskip(Cell *e)
{
    if (lastref.elem == e)
        lastref = {};
    for (Walk *w = walks; w != nullptr; w = w->outer)
        if (w->nxt == e)
            w->nxt = e->next;
}

// for (k in a) body: buckets from 0 upward, each chain from its head. The
// successor is taken before the body runs, and the bucket count and array
// are read afresh at each bucket, so the body may delete the element just
// visited, and a growth of the table makes the loop go on in the grown table.
Cell *instat(Node **a, int)
{
    Cell *vp = execute(a[0]);
    Cell *arrayp = execute(a[1]);
    if (!(arrayp->flags & ARR)) {
        tempfree(arrayp);
        tempfree(vp);
        return True;
    }
    Walk w{arrayp->arr, nullptr, walks};
    tempfree(arrayp);
    walks = &w;
    Walkguard guard{&w};
    for (int i = 0; w.tp != nullptr && i < w.tp->size; i++) {
        for (Cell *cp = w.tp->buckets[i]; cp != nullptr; cp = w.nxt) {
            setsval(vp, cp->name);
            w.nxt = cp->next;
            Cell *x = execute(a[2]);
            if (istemp(x)) {
                tfree(x);
            } else if (x == jnext || x == jnextfile || x == jret) {
                tempfree(vp);
                return x;
            } else if (x == jbreak) {
                tempfree(vp);
                return True;
            }
            if (w.tp == nullptr)
                break;
        }
    }
    tempfree(vp);
    return True;
}
