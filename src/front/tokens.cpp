// Names of the token and operation codes, and the table of reserved words
// with the sub-codes of the built-in functions.
#include "awk.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

// Sorted by strcmp order (upper case first): word() searches it by bisection.
constexpr Keyword keywords[53] = {
    {"BEGIN", XBEGIN, XBEGIN},
    {"END", XEND, XEND},
    {"NF", VARNF, VARNF},
    {"and", FAND, BLTIN},
    {"atan2", FATAN, BLTIN},
    {"break", BREAK, BREAK},
    {"close", CLOSE, CLOSE},
    {"compl", FCOMPL, BLTIN},
    {"continue", CONTINUE, CONTINUE},
    {"cos", FCOS, BLTIN},
    {"delete", DELETE, DELETE},
    {"do", DO, DO},
    {"else", ELSE, ELSE},
    {"exit", EXIT, EXIT},
    {"exp", FEXP, BLTIN},
    {"fflush", FFLUSH, BLTIN},
    {"for", FOR, FOR},
    {"func", FUNC, FUNC},
    {"function", FUNC, FUNC},
    {"gensub", GENSUB, GENSUB},
    {"getline", GETLINE, GETLINE},
    {"gsub", GSUB, GSUB},
    {"if", IF, IF},
    {"in", IN, IN},
    {"index", INDEX, INDEX},
    {"int", FINT, BLTIN},
    {"length", FLENGTH, BLTIN},
    {"log", FLOG, BLTIN},
    {"lshift", FLSHIFT, BLTIN},
    {"match", MATCHFCN, MATCHFCN},
    {"mktime", FMKTIME, BLTIN},
    {"next", NEXT, NEXT},
    {"nextfile", NEXTFILE, NEXTFILE},
    {"or", FFOR, BLTIN},
    {"print", PRINT, PRINT},
    {"printf", PRINTF, PRINTF},
    {"rand", FRAND, BLTIN},
    {"return", RETURN, RETURN},
    {"rshift", FRSHIFT, BLTIN},
    {"sin", FSIN, BLTIN},
    {"split", SPLIT, SPLIT},
    {"sprintf", SPRINTF, SPRINTF},
    {"sqrt", FSQRT, BLTIN},
    {"srand", FSRAND, BLTIN},
    {"strftime", FSTRFTIME, BLTIN},
    {"sub", SUB, SUB},
    {"substr", SUBSTR, SUBSTR},
    {"system", FSYSTEM, BLTIN},
    {"systime", FSYSTIME, BLTIN},
    {"tolower", FTOLOWER, BLTIN},
    {"toupper", FTOUPPER, BLTIN},
    {"while", WHILE, WHILE},
    {"xor", FXOR, BLTIN},
};

// adjacent_find stops at the first neighbouring pair that is out of order, so reaching the end
// proves the whole table ascending at compile time. The bisection in word() relies on this: a
// misplaced keyword could be missed there and be read as a variable or call name.
static_assert(std::adjacent_find(std::begin(keywords), std::end(keywords),
                                 [](const Keyword &a, const Keyword &b) {
                                     // Using >= also rejects duplicates. The string_view makes
                                     // this compare the text, not pointers; a prefix sorts first,
                                     // so "func" may precede "function".
                                     return std::string_view(a.text) >= b.text;
                                 }) == std::end(keywords),
              "keywords must stay in strcmp order");

// The caller must not free the result, and should use it before the next call, as yylex() does.
const char *tokname(int code)
{
    // The names are indexed by code - FIRSTTOKEN, so AWK_TOKENS must list them in code order
    // without gaps.
    static constexpr const char *names[] = {
#define AWK_TOKEN_NAME(name) #name,
        AWK_TOKENS(AWK_TOKEN_NAME)
#undef AWK_TOKEN_NAME
    };
    // Static, so the text outlives the return; the next code without a name overwrites it.
    static char buf[100];
    if (code >= FIRSTTOKEN && code <= LASTTOKEN)
        return names[code - FIRSTTOKEN];
    // The 0 that lex() returns at the end of the text becomes "token 0".
    snprintf(buf, sizeof buf, "token %d", code);
    return buf;
}
