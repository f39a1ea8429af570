// Shared declarations of the interpreter: the value Cell, the hash table
// Array, the parse-tree Node, flags and kinds, and every piece of
// process-wide state. Each global is defined once, in the file of the
// subsystem that owns it (named in the comment after its group).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "tokens.h"

typedef double Awkfloat;
typedef unsigned char uschar;

struct Array;
struct Node;
struct Dfa;
struct Instream;

// ---- Cell flags (bit values are observable through -d traces) ----
enum CellFlag : unsigned {
    NUM = 01,        // numval is valid
    STR = 02,        // strval is valid
    DONTFREE = 04,   // strval is not owned by the cell
    CON = 010,       // a constant of the program text
    ARR = 020,       // an array; arr holds its Array
    FCN = 040,       // a user function; fbody holds its body
    FLD = 0100,      // one of the fields $1, $2, ...
    REC = 0200,      // the record $0
    CONVC = 0400,    // strval produced from numval with CONVFMT
    CONVO = 01000,   // strval produced from numval with OFMT
};

// ---- Cell kinds and sub-kinds ----
enum CellKind : uint8_t { CELLVAL = 1, CELLBOOL = 2, CELLJUMP = 3 };
enum CellSubkind : uint8_t {
    SUBNEW = 0, SUBFIELD = 1, SUBVAR = 2, SUBTEMP = 4, SUBCONST = 5, SUBCOPY = 6,
    SUBREF = 7,  // a parameter standing for the caller's array Cell, held in next
    SUBTRUE = 11, SUBFALSE = 12,
    JUMPNEXT = 22, JUMPBREAK = 23, JUMPCONT = 24, JUMPRET = 25, JUMPNEXTFILE = 26,
};

// One value: a string and a number at once, as the flags say. A cell owns
// strval exactly when STR is set and DONTFREE is clear. strval is read-only
// outside the values subsystem: a cell's string, its length and its flags
// are written through the routines of values.h, which keep slen true.
struct Cell {
    uint8_t kind;        // CELLVAL, CELLBOOL or CELLJUMP
    uint8_t subkind;     // see CellSubkind
    uint8_t slot;        // 1: the cell heads a TempSlot (values.h), whose area
                         // may hold its string; set only by moretemps
    uint32_t cap;        // room at strval, its NUL included, when that buffer is
                         // the cell's own (DONTFREE clear) or its area (set); else 0
    char *name;          // variable name, field number, or null
    union {
        char *const strval; // the string value (written through sbuf)
        char *sbuf;      // strval, for the routines of values.h only
        Array *arr;      // with ARR: the elements
        Node *fbody;     // with FCN: the function body
    };
    Awkfloat numval;     // the number value; parameter count of a function
    unsigned flags;      // CellFlag set
    uint32_t slen;       // bytes of strval before its NUL, or NOLEN
    char *cvtfmt;        // format that produced strval from numval (not owned)
    Cell *next;          // hash chain, or free list of temporaries
};
constexpr uint32_t NOLEN = UINT32_MAX; // slen: the length is still to be counted
// Hash table of Cells keyed by name: the symbol table and every array.
struct Array {
    int count;           // cells in the table
    int size;            // number of buckets
    Cell **buckets;      // chain heads, linked through Cell::next
    Cell **recent;       // a large table's cells found lately, by hash (see
                         // symtab.cpp); null for the others
    Cell **ints;         // ints[k]: the cell keyed by the text of k, when
                         // noted (see numelem); null until one is
    unsigned nints;      // entries of ints
    Cell *last;          // the cell reached last, tried first (see symtab.cpp)
    int split;           // elements 1 to split, entered by split, are all the
                         // table holds; 0 once a cell enters or leaves
};

// ---- Parse-tree node ----
enum NodeKind { NODEVAL = 1, NODESTAT = 2, NODEEXPR = 3 };

// Operand slots are pointer-sized and hold a Node, a Cell, a Dfa, a string
// or a small integer (itonp/ptoi), depending on the operation.
struct Node {
    int nkind;           // NODEVAL, NODESTAT or NODEEXPR
    Node *nlink;         // next node of the list this one belongs to
    int nline;           // lineno when the node was made
    int opcode;          // token code; 0 in a value leaf
    Node *opnd[5];       // operands; only the first n (given to nodealloc) are meaningful
    // Entry points by context, given by the resolving pass (interp); all
    // null when the tree runs by execute and proctab alone.
    double (*numf)(Node *);  // the node's value as a number
    bool (*condf)(Node *);   // whether the node holds, as a condition
    Cell *(*valf)(Node *);   // its value, as execute yields it (a list's, in its
                             // first statement); for an assignable node the Cell to assign
    Cell *(*stmtf)(Node *);  // run as a statement of a list
};

// The exit statement unwinds the evaluator with this; program() catches it.
struct AwkExit {};

// ---- Driver (src/driver) ----
extern const char *cmdname;   // argv[0]; prefix of every diagnostic
extern const char *lexprog;   // program text from the command line, advanced by the lexer
extern int dbg;               // debug level from -d
extern bool safe;             // -safe given
extern bool csvinput;         // --csv given: input is comma-separated values
extern int compile_time;      // 2 command line, 1 compiling, 0 running
extern int errorflag;         // 2 after a syntax error; exit status
extern Awkfloat srand_seed;   // last seed given to srandom
extern const char *version;   // "version YYYYMMDD"
extern FILE *yyin;            // the -f file being read
extern int lineno;            // current program source line

// ---- Front end (src/front) ----
extern Node *winner;          // root of the compiled program
extern const char *curfname;  // function being compiled, or null
extern int bracecnt, brackcnt, parencnt; // open minus close {} [] ()
extern char ebuf[300];        // ring of the last program bytes read
extern char *ep;              // next write position in ebuf
extern int paircnt;           // range patterns built so far
extern Node *arglist;         // parameters of the function being compiled
extern bool infunc;           // a function body is being compiled

// ---- Values (src/values) ----
extern Array *symtab;         // the global symbol table
extern char EMPTY[];          // the shared empty string, never released
extern Cell *literal0;        // the constant "0", also stands for $0 in the tree
extern Cell *nullloc;         // the constant that is 0 and ""
extern Node *nullnode;        // constant leaf of nullloc
extern char *const *FS, *const *RS, *const *OFS, *const *ORS, *const *OFMT, *const *CONVFMT,
    *const *FILENAME;
extern Awkfloat *NF, *NR, *FNR, *RSTART, *RLENGTH, *ARGC;
extern Cell *fsloc, *rsloc, *ofsloc, *orsloc, *nfloc, *nrloc, *fnrloc;
extern Cell *subseploc, *rstartloc, *rlengthloc, *symtabloc;
extern Array *ARGVtab;        // elements of ARGV
extern Array *ENVtab;         // elements of ENVIRON (null under -safe)
extern unsigned long sepchanges; // bumped whenever FS or RS is assigned

// ---- Input (src/input) ----
extern char *record;          // text of $0
extern int recsize;           // size of record; growth quantum of record buffers
extern Instream *infile;      // the input operand being read
extern const char *file;      // name of the current input operand
extern int argno;             // index in ARGV of the operand being read
extern bool innew;            // a stream was just opened
extern char *inputFS;         // FS saved when the current record was read
extern size_t inputFSsize;    // capacity of inputFS
extern Cell **fldtab;         // fldtab[0] is $0, fldtab[i] is $i
extern int nfields;           // highest field number with a Cell
extern int lastfld;           // NF as last split or set
extern char *fields;          // field texts, NUL-separated
extern int fieldssize;        // record length fields can hold
extern bool donefld;          // fields reflect $0
extern bool donerec;          // $0 reflects the fields

// ---- Regular expressions (src/regex) ----
extern const char *patbeg;    // start of the last match found
extern int patlen;            // its length

// ---- Interpreter (src/interp) ----
extern Node *curnode;         // node under evaluation (error context)
extern Cell *True, *False;    // results of tests
extern Cell *jbreak, *jcont, *jnext, *jnextfile, *jret; // control-flow markers

#include "driver.h"
#include "front.h"
#include "values.h"
#include "input.h"
#include "regex.h"
#include "interp.h"
