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
        printf("making %s into an array\n", nn(x->name));
    holdarray(x, makesymtab(NSYMTAB), NUM | STR | DONTFREE);
}

// The key of a subscript list. A single subscript (the usual case) is used in
// place, without copying: when its Cell is a temporary, held is that Cell,
// to be released once the key has served (any other Cell is left alone: it
// may even be the element that delete frees); otherwise the key is a joined
// buffer, owned. A subscript that is a whole number (a[i] in a loop) has
// its text written into num, and its cell keeps its number alone, with no
// conversion to store and free again at the next i++. A caller that can
// find the element by number gets no text at all for a number wholekey
// accepts: text is null and whole the number. len is the length of text.
struct Key {
    const char *text;
    size_t len;
    unsigned whole;
    Cell *held;
    char *owned;
    char num[24];
    void drop()
    {
        if (held != nullptr)
            tfree(held);
        if (owned != nullptr)   // rarely: no call for the usual single subscript
            free(owned);
    }
};

// The key of the evaluated single subscript y. A subscript that is text (a
// field, a word kept in a variable) is told apart by its flags at once,
// without the number tests.
[[gnu::always_inline]] inline void onekey(Cell *y, Key &k, bool bynumber)
{
    k.held = istemp(y) ? y : nullptr;
    k.owned = nullptr;
    if ((y->flags & (NUM | STR | FLD | REC)) == NUM) {
        k.text = nullptr;
        if (bynumber && wholekey(y, &k.whole))
            return;
        if ((k.text = numkey(y, k.num)) != nullptr) {
            k.len = static_cast<size_t>(k.num + 23 - k.text);
            return;
        }
    }
    k.text = getsvalfast(y);
    k.len = strlength(y);   // the text is y's string
}

void subkey(Node *list, const char *tag, Key &k, bool bynumber)
{
    if (list->nlink == nullptr)
        return onekey(eval(list), k, bynumber);
    k.held = nullptr;
    k.text = joinsubscripts(list, tag, k.num, &k.owned, &k.len);
}

// Removes a for-in loop from walks when it ends, however it ends.
struct Walkguard {
    Walk *w;
    ~Walkguard() { walks = w->outer; }
};

// The element k of x, made (as "" and 0) if it does not exist yet, x made
// an array first if it is not one; k is dropped, and x released if it is
// a temporary.
[[gnu::always_inline]] inline Cell *element(Cell *x, Key &k)
{
    if (!(x->flags & ARR)) {
        // The key may be the very string freed here (p[p]).
        if (k.owned == nullptr && k.text != nullptr) {
            k.text = k.owned = tostring(k.text);
            if (k.held != nullptr)
                tfree(k.held);
            k.held = nullptr;
        }
        makearray(x);
    }
    Cell *z;
    if (k.text == nullptr)
        z = numelem(x->arr, k.whole);
    else if (!fastpaths())
        z = setsymtab(k.text, "", 0.0, STR | NUM, x->arr);   // for the trace of -d
    else
        z = elemcell(k.text, k.len, x->arr);
    z->kind = CELLVAL;
    z->subkind = SUBVAR;
    k.drop();
    tempfree(x);
    return z;
}

} // namespace

// A short key is joined in buf, without an allocation; a longer one in a
// buffer of its own of recsize bytes or more.
const char *joinsubscripts(Node *a, const char *what, char (&buf)[24], char **owned, size_t *len)
{
    char *out = buf;
    int bufsz = sizeof buf;
    *owned = nullptr;
    size_t n = 0;
    for (Node *x = a; x != nullptr; x = x->nlink) {
        Key y;   // a subscript's text, as a single one's
        onekey(execute(x), y, false);
        const char *sep = x->nlink != nullptr ? strof(subseploc) : "";
        size_t seplen = strlen(sep);
        size_t need = n + y.len + seplen + 1;
        if (need > 0x7fffffff)
            FATAL("out of memory in %s", what);
        if (need > static_cast<size_t>(bufsz)) {
            if (*owned == nullptr) {   // leaving buf
                if ((*owned = static_cast<char *>(malloc(recsize))) == nullptr)
                    FATAL("%s: out of memory", what);
                memcpy(*owned, buf, n);
                bufsz = recsize;
            }
            adjbuf(owned, &bufsz, static_cast<int>(need), recsize, nullptr, what);
            out = *owned;
        }
        memcpy(out + n, y.text, y.len);
        memcpy(out + n + y.len, sep, seplen);
        n += y.len + seplen;
        out[n] = '\0';
        y.drop();
    }
    *len = n;
    return out;
}

// a[k]: the element, created (as "" and 0) if it does not exist yet.
Cell *array(Node **a, int)
{
    Cell *x = arrayvar(a[0]);
    Key k;
    subkey(a[1], "array", k, true);
    return element(x, k);
}

Cell *arraysub(Cell *x, Cell *y)
{
    Key k;
    onekey(y, k, true);
    return element(x, k);
}

// The key of a constant subscript is the same text every time: a string,
// or an integral number, which converts with "%.30g" whatever CONVFMT
// says. The resolving pass notes it in the ARRAY node: its text (a copy,
// owned by the node) in opnd[3], its length in opnd[4], its hash in
// opnd[2].
bool notekey(Node *p)
{
    Node *list = p->opnd[1];
    if (list->nlink != nullptr || list->nkind != NODEVAL || list->opcode != 0)
        return false;
    Cell *k = reinterpret_cast<Cell *>(list->opnd[0]);
    if (!(k->flags & CON) || (k->flags & (FLD | REC)) || !(k->flags & (NUM | STR)))
        return false;
    if ((k->flags & NUM) && !(k->numval > -9e18 && k->numval < 9e18 &&
                              k->numval == static_cast<double>(static_cast<long long>(k->numval))))
        return false;
    char *key = tostring(getsval(k));
    size_t len = strlen(key);
    if (len > 0x7fffffff) {
        free(key);
        return false;
    }
    p->opnd[2] = itonp(static_cast<int>(keyhash(key)));
    p->opnd[3] = reinterpret_cast<Node *>(key);
    p->opnd[4] = itonp(static_cast<int>(len));
    return true;
}

// array, for a node notekey accepted.
Cell *arrayconst(Node *p)
{
    curnode = p;
    Node **a = p->opnd;
    Cell *x = arrayvar(a[0]);
    if (!(x->flags & ARR)) {
        tempfree(x);
        return array(a, ARRAY);   // the rare first use, which makes the array
    }
    curnode = a[1];
    Cell *z = hashedelem(reinterpret_cast<const char *>(a[3]), static_cast<size_t>(ptoi(a[4])),
                         static_cast<unsigned>(ptoi(a[2])), x->arr);
    z->kind = CELLVAL;
    z->subkind = SUBVAR;
    tempfree(x);
    return z;
}

// (k) in a: looks, never creates.
Cell *intest(Node **a, int)
{
    Cell *ap = arrayvar(a[1]);
    if (!(ap->flags & ARR))
        makearray(ap);
    Key k;
    subkey(a[0], "intest", k, true);
    Cell *found = k.text == nullptr ? numlookup(ap->arr, k.whole) : lookup(k.text, ap->arr);
    k.drop();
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
        Key k;
        subkey(a[1], "awkdelete", k, false);
        freeelem(x, k.text);
        k.drop();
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
    for (Walk *w = walks; w != nullptr; w = w->outer)
        if (w->tp == tp)
            w->tp = nullptr;
}

void walkskip(Cell *e)
{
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
            notereach(w.tp, cp);
            w.nxt = cp->next;
            Cell *x = execute(a[2]);
            if (x == jbreak || x == jnext || x == jnextfile || x == jret) {
                tempfree(vp);
                return x == jbreak ? True : x;
            }
            tempfree(x);
            if (w.tp == nullptr)
                break;
        }
    }
    tempfree(vp);
    return True;
}
