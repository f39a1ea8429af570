/* The AWK grammar. Each action builds its node with one call of a tree
   constructor (tree.cpp); the node layouts are what the evaluator reads.
   Rules are written in a fixed order: bison numbers them in that order and
   settles the two reduce/reduce conflicts (a regular-expression literal
   after ~ or !~) in favour of the earlier rule, the match operator. */

/* The generated codes are TK_x; the rest of the system uses tokens.h. */
%define api.token.prefix {TK_}

%code requires {
struct Node;
struct Cell;
}

%{
#include "awk.h"

#include <cstdlib>

#define YYINITDEPTH 200
#define YYMAXDEPTH 1000000   /* "memory exhausted" beyond this many entries */

static int inloop;                 /* depth of loops being compiled */
static Node *beginloc, *endloc;    /* all BEGIN and all END actions, in order */
Node *winner;

/* A regular-expression literal, compiled now. */
static Node *relit(char *text, bool anchored)
{
    Node *x = reinterpret_cast<Node *>(makedfa(text, anchored));
    free(text);
    return x;
}
/* The regular-expression operand in slot i of x (2 in MATCH, NOTMATCH and
   MATCHFCN, 1 in SUB, GSUB and GENSUB): a constant string is compiled now;
   any other expression is compiled when the node runs, which the flag in
   the first slot tells (null: compiled here). */
static Node *dynre(Node *x, int i, bool anchored)
{
    if (constnode(x->opnd[i]))  /* the leaf is dropped; its Cell stays in symtab */
        x->opnd[i] = reinterpret_cast<Node *>(makedfa(strnode(x->opnd[i]), anchored));
    else
        x->opnd[0] = itonp(1);
    return x;
}
#define NIL nullptr
%}

%union {
    Node *p;
    Cell *cp;
    int i;
    char *s;
}

/* ORDER TOKENS: exactly the order of tokens.h, so that bison numbers them
   258 to 353 like the rest of the system (checked at the end). */
%token <i> FIRSTTOKEN PROGRAM PASTAT PASTAT2 XBEGIN XEND NL ARRAY
%token <i> MATCH NOTMATCH MATCHOP FINAL DOT ALL CCL NCCL
%token <i> CHAR OR STAR QUEST PLUS EMPTYRE ZERO AND
%token <i> BOR APPEND EQ GE GT LE LT NE
%token <i> IN ARG BLTIN BREAK CLOSE CONTINUE DELETE DO
%token <i> EXIT FOR FUNC GENSUB SUB GSUB IF INDEX
%token <i> LSUBSTR MATCHFCN NEXT NEXTFILE ADD MINUS MULT DIVIDE
%token <i> MOD ASSIGN ASGNOP ADDEQ SUBEQ MULTEQ DIVEQ MODEQ
%token <i> POWEQ PRINT PRINTF SPRINTF ELSE INTEST CONDEXPR POSTINCR
%token <i> PREINCR POSTDECR PREDECR
%token <cp> VAR IVAR VARNF CALL NUMBER STRING
%token <s> REGEXPR
%token <i> GETLINE SUBSTR SPLIT RETURN WHILE CAT
%token <i> UPLUS UMINUS NOT POWER INCR DECR INDIRECT LASTTOKEN

/* Lowest first. Assignment and ?: group to the right; getline sits between
   && and the comparisons so that `"cmd" | getline > 0` tests the result of
   the read; the comparisons, ~, in and the | of `| getline` do not chain;
   unary operators bind tighter than * but looser than ^, so -2^2 is -4;
   $ binds tightest. Concatenation has no token and so no level: it loses
   to + and - (shift) and beats the comparisons (their operand extends). */
%right ASGNOP
%right '?' ':'
%left BOR
%left AND
%left GETLINE
%nonassoc EQ GE GT LE LT NE MATCHOP IN '|'
%left '+' '-'
%left '*' '/' '%'
%left NOT UMINUS UPLUS
%right POWER
%left INDIRECT

%type <p> program_body item_list rule_pattern program_item
%type <p> statement_list statement simple_statement for_loop for_clause
%type <p> if_head while_head expr print_expr expr_list multi_expr_list
%type <p> print_expr_list print_args print_dest arith_expr regex_cond lvalue
%type <p> simple_var param_list
%type <i> print_kw sub_kw
%type <s> regex
%type <cp> string_run function_name

%%

program_text:
      program_body
        { if (errorflag == 0) winner = stat3(PROGRAM, beginloc, $1, endloc); }
    | error
        { yyclearin; bracecheck(); SYNTAX("bailing out"); }
    ;

and_op: AND | and_op NL ;
or_op: BOR | or_op NL ;
comma: ',' | comma NL ;
do_kw: DO | do_kw NL ;
else_kw: ELSE | else_kw NL ;

for_loop:
      FOR '(' for_clause ';' opt_newlines expr ';' opt_newlines for_clause close_paren
        { inloop++; } statement
        { inloop--; $$ = stat4(FOR, $3, notnull($6), $9, $12); }
    | FOR '(' for_clause ';' ';' opt_newlines for_clause close_paren
        { inloop++; } statement
        { inloop--; $$ = stat4(FOR, $3, NIL, $7, $10); }
    | FOR '(' simple_var IN simple_var close_paren
        { inloop++; } statement
        { inloop--; $$ = stat3(IN, $3, makearr($5), $8); }
    ;

function_name:
      VAR   { setfname($1); $$ = $1; }
    | CALL  { setfname($1); $$ = $1; }
    ;

if_head: IF '(' expr close_paren  { $$ = notnull($3); } ;

open_brace: '{' | open_brace NL ;
newlines: NL | newlines NL ;
opt_newlines: %empty | newlines ;
opt_terms: %empty | terminators ;

for_clause:
      %empty            { $$ = NIL; }
    | simple_statement
    ;

program_body:
      opt_terms                       { $$ = NIL; }
    | opt_terms item_list opt_terms   { $$ = $2; }
    ;

rule_pattern: expr  { $$ = notnull($1); } ;

program_item:
      rule_pattern
        { $$ = stat2(PASTAT, $1, stat2(PRINT, rectonode(), NIL)); }
    | rule_pattern open_brace statement_list '}'
        { $$ = stat2(PASTAT, $1, $3); }
    | rule_pattern ',' opt_newlines rule_pattern
        { $$ = pa2stat($1, $4, stat2(PRINT, rectonode(), NIL)); }
    | rule_pattern ',' opt_newlines rule_pattern open_brace statement_list '}'
        { $$ = pa2stat($1, $4, $6); }
    | open_brace statement_list '}'
        { $$ = stat2(PASTAT, NIL, $2); }
    | XBEGIN open_brace statement_list '}'
        { beginloc = linkum(beginloc, $3); $$ = NIL; }
    | XEND open_brace statement_list '}'
        { endloc = linkum(endloc, $3); $$ = NIL; }
    | FUNC function_name '(' param_list close_paren { infunc = true; } open_brace statement_list '}'
        { infunc = false; curfname = NIL; defn($2, $4, $8); $$ = NIL; }
    ;

item_list:
      program_item
    | item_list opt_terms program_item  { $$ = linkum($1, $3); }
    ;

expr_list:
      expr
    | expr_list comma expr  { $$ = linkum($1, $3); }
    ;

/* An expression inside a print list: > is the redirection, never a
   comparison, and there is no `| getline`; every other comparison is
   allowed (print NR == 1 ? "yes" : "no"). It builds what expr builds. */
print_expr:
      lvalue ASGNOP print_expr                { $$ = op2($2, $1, $3); }
    | print_expr '?' print_expr ':' print_expr
        { $$ = op3(CONDEXPR, notnull($1), $3, $5); }
    | print_expr or_op print_expr %prec BOR   { $$ = op2(BOR, notnull($1), notnull($3)); }
    | print_expr and_op print_expr %prec AND  { $$ = op2(AND, notnull($1), notnull($3)); }
    | print_expr EQ print_expr                { $$ = op2($2, $1, $3); }
    | print_expr GE print_expr                { $$ = op2($2, $1, $3); }
    | print_expr LE print_expr                { $$ = op2($2, $1, $3); }
    | print_expr LT print_expr                { $$ = op2($2, $1, $3); }
    | print_expr NE print_expr                { $$ = op2($2, $1, $3); }
    | print_expr MATCHOP regex                { $$ = op3($2, NIL, $1, relit($3, false)); }
    | print_expr MATCHOP print_expr           { $$ = dynre(op3($2, NIL, $1, $3), 2, false); }
    | print_expr IN simple_var                { $$ = op2(INTEST, $1, makearr($3)); }
    | '(' multi_expr_list ')' IN simple_var   { $$ = op2(INTEST, $2, makearr($5)); }
    | print_expr arith_expr                   { $$ = op2(CAT, $1, $2); }
    | regex_cond
    | arith_expr
    ;

expr:
      lvalue ASGNOP expr                      { $$ = op2($2, $1, $3); }
    | expr '?' expr ':' expr                  { $$ = op3(CONDEXPR, notnull($1), $3, $5); }
    | expr or_op expr %prec BOR               { $$ = op2(BOR, notnull($1), notnull($3)); }
    | expr and_op expr %prec AND              { $$ = op2(AND, notnull($1), notnull($3)); }
    | expr EQ expr                            { $$ = op2($2, $1, $3); }
    | expr GE expr                            { $$ = op2($2, $1, $3); }
    | expr GT expr                            { $$ = op2($2, $1, $3); }
    | expr LE expr                            { $$ = op2($2, $1, $3); }
    | expr LT expr                            { $$ = op2($2, $1, $3); }
    | expr NE expr                            { $$ = op2($2, $1, $3); }
    | expr MATCHOP regex                      { $$ = op3($2, NIL, $1, relit($3, false)); }
    | expr MATCHOP expr                       { $$ = dynre(op3($2, NIL, $1, $3), 2, false); }
    | expr IN simple_var                      { $$ = op2(INTEST, $1, makearr($3)); }
    | '(' multi_expr_list ')' IN simple_var   { $$ = op2(INTEST, $2, makearr($5)); }
    | expr '|' GETLINE lvalue
        { if (safe) SYNTAX("cmd | getline is unsafe"); else $$ = op3(GETLINE, $4, itonp('|'), $1); }
    | expr '|' GETLINE
        { if (safe) SYNTAX("cmd | getline is unsafe"); else $$ = op3(GETLINE, NIL, itonp('|'), $1); }
    | expr arith_expr                         { $$ = op2(CAT, $1, $2); }
    | regex_cond
    | arith_expr
    ;

multi_expr_list:
      expr comma expr             { $$ = linkum($1, $3); }
    | multi_expr_list comma expr  { $$ = linkum($1, $3); }
    ;

print_expr_list:
      print_expr
    | print_expr_list comma print_expr  { $$ = linkum($1, $3); }
    ;

print_args:
      %empty                   { $$ = rectonode(); }
    | print_expr_list
    | '(' multi_expr_list ')'  { $$ = $2; }
    ;

/* The lexer gives print, printf, sub and gsub their own codes as values. */
print_kw: PRINT | PRINTF ;

terminators: NL | ';' | terminators NL | terminators ';' ;

close_brace: '}' | close_brace NL ;

regex_cond:
      regex             { $$ = op3(MATCH, NIL, rectonode(), relit($1, false)); }
    | NOT regex_cond    { $$ = op1(NOT, notnull($2)); }
    ;

/* startreg is reduced as soon as the slash is shifted, before the next
   token is read, so the lexer returns the literal's text as that token. */
regex: '/' { startreg(); } REGEXPR '/'  { $$ = $3; } ;

close_paren: ')' | close_paren NL ;

/* The destination of a redirection: terms and their concatenation, so
   that print > $1 ".txt" names one file. Nothing can follow a print
   statement but its end, so the concatenation gives a meaning to texts
   that had none; a comparison or ?: there still needs parentheses. */
print_dest:
      arith_expr
    | print_dest arith_expr  { $$ = op2(CAT, $1, $2); }
    ;

simple_statement:
      print_kw print_args '|' print_dest
        { if (safe) { SYNTAX("print | is unsafe"); $$ = NIL; }
          else $$ = stat3($1, $2, itonp('|'), $4); }
    | print_kw print_args APPEND print_dest
        { if (safe) { SYNTAX("print >> is unsafe"); $$ = NIL; }
          else $$ = stat3($1, $2, itonp(APPEND), $4); }
    | print_kw print_args GT print_dest
        { if (safe) { SYNTAX("print > is unsafe"); $$ = NIL; }
          else $$ = stat3($1, $2, itonp(GT), $4); }
    | print_kw print_args                  { $$ = stat3($1, $2, NIL, NIL); }
    | DELETE simple_var '[' expr_list ']'  { $$ = stat2(DELETE, makearr($2), $4); }
    | DELETE simple_var                    { $$ = stat2(DELETE, makearr($2), NIL); }
    | expr                                 { $$ = exptostat($1); }
    | error                                { yyclearin; SYNTAX("illegal statement"); $$ = NIL; }
    ;

stmt_end: newlines | ';' opt_newlines ;

statement:
      BREAK stmt_end
        { if (!inloop) SYNTAX("break illegal outside of loops"); $$ = stat1(BREAK, NIL); }
    | CONTINUE stmt_end
        { if (!inloop) SYNTAX("continue illegal outside of loops"); $$ = stat1(CONTINUE, NIL); }
    | do_kw { inloop++; } statement { inloop--; } WHILE '(' expr ')' stmt_end
        { $$ = stat2(DO, $3, notnull($7)); }
    | EXIT expr stmt_end                   { $$ = stat1(EXIT, $2); }
    | EXIT stmt_end                        { $$ = stat1(EXIT, NIL); }
    | for_loop
    | if_head statement else_kw statement  { $$ = stat3(IF, $1, $2, $4); }
    | if_head statement                    { $$ = stat3(IF, $1, $2, NIL); }
    | open_brace statement_list close_brace  { $$ = $2; }
    | NEXT stmt_end
        { if (infunc) SYNTAX("next is illegal inside a function"); $$ = stat1(NEXT, NIL); }
    | NEXTFILE stmt_end
        { if (infunc) SYNTAX("nextfile is illegal inside a function"); $$ = stat1(NEXTFILE, NIL); }
    | RETURN expr stmt_end                 { $$ = stat1(RETURN, $2); }
    | RETURN stmt_end                      { $$ = stat1(RETURN, NIL); }
    | simple_statement stmt_end
    | while_head { inloop++; } statement   { inloop--; $$ = stat2(WHILE, $1, $3); }
    | ';' opt_newlines                     { $$ = NIL; }
    ;

statement_list:
      statement
    | statement_list statement  { $$ = linkum($1, $2); }
    ;

sub_kw: SUB | GSUB ;

string_run:
      STRING
    | string_run STRING  { $$ = catstr($1, $2); }
    ;

arith_expr:
      arith_expr '/' ASGNOP arith_expr   { $$ = op2(DIVEQ, $1, $4); }
    | arith_expr '+' arith_expr          { $$ = op2(ADD, $1, $3); }
    | arith_expr '-' arith_expr          { $$ = op2(MINUS, $1, $3); }
    | arith_expr '*' arith_expr          { $$ = op2(MULT, $1, $3); }
    | arith_expr '/' arith_expr          { $$ = op2(DIVIDE, $1, $3); }
    | arith_expr '%' arith_expr          { $$ = op2(MOD, $1, $3); }
    | arith_expr POWER arith_expr        { $$ = op2(POWER, $1, $3); }
    | '-' arith_expr %prec UMINUS        { $$ = op1(UMINUS, $2); }
    | '+' arith_expr %prec UPLUS         { $$ = op1(UPLUS, $2); }
    | NOT arith_expr                     { $$ = op1(NOT, notnull($2)); }
    | BLTIN '(' ')'                      { $$ = op2(BLTIN, itonp($1), rectonode()); }
    | BLTIN '(' expr_list ')'            { $$ = op2(BLTIN, itonp($1), $3); }
    | BLTIN                              { $$ = op2(BLTIN, itonp($1), rectonode()); }
    | CALL '(' ')'                       { $$ = callnode($1, NIL); }
    | CALL '(' expr_list ')'             { $$ = callnode($1, $3); }
    | CLOSE arith_expr                   { $$ = op1(CLOSE, $2); }
    | DECR lvalue                        { $$ = op1(PREDECR, $2); }
    | INCR lvalue                        { $$ = op1(PREINCR, $2); }
    | lvalue DECR                        { $$ = op1(POSTDECR, $1); }
    | lvalue INCR                        { $$ = op1(POSTINCR, $1); }
    | GENSUB '(' regex comma expr comma expr ')'
        { $$ = op5(GENSUB, NIL, relit($3, true), $5, $7, rectonode()); }
    | GENSUB '(' expr comma expr comma expr ')'
        { $$ = dynre(op5(GENSUB, NIL, $3, $5, $7, rectonode()), 1, true); }
    | GENSUB '(' regex comma expr comma expr comma expr ')'
        { $$ = op5(GENSUB, NIL, relit($3, true), $5, $7, $9); }
    | GENSUB '(' expr comma expr comma expr comma expr ')'
        { $$ = dynre(op5(GENSUB, NIL, $3, $5, $7, $9), 1, true); }
    | GETLINE lvalue LT arith_expr       { $$ = op3(GETLINE, $2, itonp($3), $4); }
    | GETLINE LT arith_expr              { $$ = op3(GETLINE, NIL, itonp($2), $3); }
    | GETLINE lvalue                     { $$ = op3(GETLINE, $2, NIL, NIL); }
    | GETLINE                            { $$ = op3(GETLINE, NIL, NIL, NIL); }
    | INDEX '(' expr comma expr ')'      { $$ = op2(INDEX, $3, $5); }
    | INDEX '(' expr comma regex ')'
        { SYNTAX("index() doesn't permit regular expressions"); free($5); $$ = op2(INDEX, $3, NIL); }
    | '(' expr ')'                       { $$ = $2; }
    | MATCHFCN '(' expr comma regex ')'  { $$ = op3(MATCHFCN, NIL, $3, relit($5, true)); }
    | MATCHFCN '(' expr comma expr ')'   { $$ = dynre(op3(MATCHFCN, NIL, $3, $5), 2, true); }
    | NUMBER                             { $$ = celltonode($1, SUBCONST); }
    | SPLIT '(' expr comma simple_var comma expr ')'
        { $$ = op4(SPLIT, $3, makearr($5), $7, itonp(STRING)); }
    | SPLIT '(' expr comma simple_var comma regex ')'
        { $$ = op4(SPLIT, $3, makearr($5), relit($7, true), itonp(REGEXPR)); }
    | SPLIT '(' expr comma simple_var ')'
        { $$ = op4(SPLIT, $3, makearr($5), NIL, itonp(STRING)); }
    | SPRINTF '(' expr_list ')'          { $$ = op1(SPRINTF, $3); }
    | string_run                         { $$ = celltonode($1, SUBCONST); }
    | sub_kw '(' regex comma expr ')'
        { $$ = op4($1, NIL, relit($3, true), $5, rectonode()); }
    | sub_kw '(' expr comma expr ')'
        { $$ = dynre(op4($1, NIL, $3, $5, rectonode()), 1, true); }
    | sub_kw '(' regex comma expr comma lvalue ')'
        { $$ = op4($1, NIL, relit($3, true), $5, $7); }
    | sub_kw '(' expr comma expr comma lvalue ')'
        { $$ = dynre(op4($1, NIL, $3, $5, $7), 1, true); }
    | SUBSTR '(' expr comma expr comma expr ')'  { $$ = op3(SUBSTR, $3, $5, $7); }
    | SUBSTR '(' expr comma expr ')'             { $$ = op3(SUBSTR, $3, $5, NIL); }
    | lvalue
    ;

lvalue:
      simple_var
    | simple_var '[' expr_list ']'  { $$ = op2(ARRAY, makearr($1), $3); }
    | IVAR                          { $$ = op1(INDIRECT, celltonode($1, SUBVAR)); }
    | INDIRECT arith_expr           { $$ = op1(INDIRECT, $2); }
    ;

param_list:
      %empty                { arglist = $$ = NIL; }
    | VAR                   { arglist = $$ = celltonode($1, SUBVAR); }
    | param_list comma VAR
        { checkdup($1, $3); arglist = $$ = linkum($1, celltonode($3, SUBVAR)); }
    ;

simple_var:
      VAR    { $$ = celltonode($1, SUBVAR); }
    | ARG    { $$ = argnode($1); }
    | VARNF  { $$ = op1(VARNF, reinterpret_cast<Node *>($1)); }
    ;

while_head: WHILE '(' expr close_paren  { $$ = notnull($3); } ;

%%

#define AWK_TOKEN_CHECK(name) \
    static_assert(static_cast<int>(TK_##name) == static_cast<int>(name), #name);
AWK_TOKENS(AWK_TOKEN_CHECK)
#undef AWK_TOKEN_CHECK
