// Front end: keywords and token names, the lexical analyser, the parser and
// the parse-tree constructors.
#pragma once

struct Keyword {
    const char *text;   // the reserved word
    int subcode;        // built-in sub-code, or the token itself
    int token;          // token code returned for the word
};
extern const Keyword keywords[53]; // sorted by strcmp order

const char *tokname(int code);     // name of a named code, else "token %d" (static buffer)

int yyparse();                     // compile the whole program text into winner
int yylex();                       // next token; value in the parser's yylval
void startreg();                   // the next token is a regular-expression literal
int input();                       // next program byte (0 at end), recorded in ebuf
void unput(int c);                 // push one byte back
void unputstr(const char *s);      // push a whole string back, read again in order

// Parse-tree nodes live until the process ends (never freed); every operand
// slot starts null and nline is the lineno at allocation.
Node *nodealloc(int n);            // FATAL "out of space in nodealloc"
Node *stat1(int a, Node *b);
Node *stat2(int a, Node *b, Node *c);
Node *stat3(int a, Node *b, Node *c, Node *d);
Node *stat4(int a, Node *b, Node *c, Node *d, Node *e);
Node *op1(int a, Node *b);
Node *op2(int a, Node *b, Node *c);
Node *op3(int a, Node *b, Node *c, Node *d);
Node *op4(int a, Node *b, Node *c, Node *d, Node *e);
Node *op5(int a, Node *b, Node *c, Node *d, Node *e, Node *f);
Node *celltonode(Cell *a, int b);  // value leaf; sets the Cell's kind and subkind
Node *callnode(Cell *f, Node *args); // CALL(leaf of f, args, argument count)
Node *argnode(int n);              // ARG(n, offset of parameter n's Cell among its call's)
Node *rectonode();                 // a new INDIRECT(literal0) node for $0
Node *exptostat(Node *a);          // an expression used as a statement
Node *notnull(Node *n);            // boolean node, or NE(n, nullnode)
Node *makearr(Node *p);            // turn a variable leaf into an array
Node *pa2stat(Node *a, Node *b, Node *c); // range pattern with the next index
Node *linkum(Node *a, Node *b);    // append list b to list a
void defn(Cell *v, Node *vl, Node *st); // define function v (flags FCN, body, parameter count)
int isarg(const char *s);          // position in arglist, or -1
void checkdup(Node *vl, Cell *cp); // SYNTAX when cp's name is already a parameter
void setfname(Cell *p);            // check a function name being defined; sets curfname
bool constnode(Node *p);           // a value leaf of a constant
char *strnode(Node *p);            // the string of a constant leaf

inline Node *itonp(int i) { return reinterpret_cast<Node *>(static_cast<intptr_t>(i)); }
inline int ptoi(void *p) { return static_cast<int>(reinterpret_cast<intptr_t>(p)); }
