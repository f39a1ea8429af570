// The lexical analyser: program bytes with push-back and the context ring,
// raw tokens, names and keywords, string and regular-expression literals.
#include "awk.h"
#include "grammar.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

char ebuf[300];
char *ep = ebuf;
int bracecnt = 0, brackcnt = 0, parencnt = 0;

namespace {

// Lexer-private state: the push-back stack, the two pieces of parser
// feedback, and the growable buffers (allocated on first use, never
// released; they grow through adjbuf).
char *yysbuf = nullptr;        // push-back stack
int yyssize = 0;
char *yysptr = nullptr;        // its next free byte
bool sc = false;               // a } was returned as ;, the } itself is owed
bool reg = false;              // startreg: the next token is a regex text
char *tokbuf = nullptr;        // text of the current name, number or character
int toksize = 5;
char *strbuf = nullptr;        // value of the current string literal
int strsize = 500;
char *rebuf = nullptr;         // text of the current regular-expression literal
int resize = 500;

int peek()
{
    int c = input();
    unput(c);
    return c;
}

// Give back a byte read ahead; the end of the text needs no giving back.
void unread(int c)
{
    if (c != 0)
        unput(c);
}

// Is the next byte ch? Then it is read.
bool follow(int ch)
{
    if (peek() != ch)
        return false;
    input();
    return true;
}

// The operators, in the order they are tried: a two-byte one before the
// one byte it begins with. value is the parser's value of the token (0:
// the first byte itself). A byte not here is a token of its own.
struct Op {
    char text[3];
    int token;
    int value;
};
constexpr Op ops[] = {
    {"!=", NE, NE},        {"!~", MATCHOP, NOTMATCH},
    {"!", NOT, 0},         {"~", MATCHOP, MATCH},
    {"<=", LE, LE},        {"<", LT, LT},
    {"==", EQ, EQ},        {"=", ASGNOP, ASSIGN},
    {">=", GE, GE},        {">>", APPEND, APPEND},
    {">", GT, GT},         {"||", BOR, 0},
    {"&&", AND, 0},        {"++", INCR, INCR},
    {"+=", ASGNOP, ADDEQ}, {"--", DECR, DECR},
    {"-=", ASGNOP, SUBEQ}, {"*=", ASGNOP, MULTEQ},
    {"%=", ASGNOP, MODEQ}, {"**", 0, 0},
    {"^=", ASGNOP, POWEQ}, {"^", POWER, 0},
};

// Collect one raw token into tokbuf: a name (returns 'a'), a number ('0'),
// or a single character (itself); 0 at the end of the text.
int gettok()
{
    int c = input();
    if (c == 0)
        return 0;
    tokbuf[0] = static_cast<char>(c);
    tokbuf[1] = 0;
    if (!isalnum(c) && c != '.' && c != '_')
        return c;

    char *bp = tokbuf + 1;
    auto add = [&](int ch) {
        adjbuf(&tokbuf, &toksize, static_cast<int>(bp - tokbuf) + 2, 100, &bp, "gettok");
        *bp++ = static_cast<char>(ch);
    };
    if (isalpha(c) || c == '_') {
        while (isalnum(c = input()) || c == '_')
            add(c);
        unread(c);
        *bp = 0;
        return 'a';
    }
    // The longest text strtod takes from here: digits with at most one
    // '.', then an exponent when an 'e' or 'E' is followed by digits after
    // an optional sign. Reading stops there, so in 1+1+1... the rest of the
    // run is not read and given back again for every term (quadratic time);
    // at most the 'e' and its sign go back.
    bool dot = c == '.', digits = c != '.';
    for (;;) {
        c = input();
        if (isdigit(c))
            digits = true;
        else if (c != '.' || dot)
            break;
        else
            dot = true;
        add(c);
    }
    if (!digits) {          // a lone '.', not a number
        unread(c);
        tokbuf[1] = 0;
        return '.';
    }
    if (c == 'e' || c == 'E') {
        int sign = input();
        int d = sign == '+' || sign == '-' ? input() : sign;
        if (isdigit(d)) {
            add(c);
            if (d != sign)
                add(sign);
            for (c = d; isdigit(c); c = input())
                add(c);
        } else {
            unread(d);
            if (d != sign)
                unput(sign);
        }
    }
    unread(c);
    *bp = 0;
    return '0';
}

int word(const char *w)
{
    auto kp = std::lower_bound(std::begin(keywords), std::end(keywords), std::string_view(w),
                               [](const Keyword &k, std::string_view s) { return k.text < s; });
    if (kp != std::end(keywords) && kp->text == std::string_view(w)) {
        yylval.i = kp->subcode;
        switch (kp->token) {
        case BLTIN:
            if (kp->subcode == FSYSTEM && safe)
                SYNTAX("system is unsafe");
            break;
        case FUNC:
            if (infunc)
                SYNTAX("illegal nested function");
            break;
        case RETURN:
            if (!infunc)
                SYNTAX("return not in function");
            break;
        case VARNF:
            yylval.cp = setsymtab("NF", "", 0.0, NUM, symtab);
            break;
        }
        return kp->token;
    }
    int c = peek();
    int n;
    if (c != '(' && infunc && (n = isarg(w)) >= 0) {
        yylval.i = n;
        return ARG;
    }
    yylval.cp = setsymtab(w, "", 0.0, STR | NUM | DONTFREE, symtab);
    return c == '(' ? CALL : VAR;
}

// A string literal, after its opening quote. Entered into symtab under its
// value followed by a blank, which no variable or number name contains.
int string()
{
    if (strbuf == nullptr && (strbuf = static_cast<char *>(malloc(strsize))) == nullptr)
        FATAL("out of space for strings");
    char *bp = strbuf;
    for (int c; (c = input()) != '"';) {
        // room for this byte, the blank appended at the end and the NUL
        adjbuf(&strbuf, &strsize, static_cast<int>(bp - strbuf) + 3, 500, &bp, "string");
        switch (c) {
        case '\n':
        case '\r':
        case 0:
            *bp = 0;
            SYNTAX("non-terminated string %.10s...", strbuf);
            if (c == 0)
                FATAL("giving up");
            lineno++;
            break;
        case '\\':
            c = input();
            switch (c) {
            case '\n': break;
            case '0': case '1': case '2': case '3':
            case '4': case '5': case '6': case '7': {
                int n = c - '0';
                for (int i = 0; i < 2; i++) {
                    c = peek();
                    if (c < '0' || c > '7')
                        break;
                    n = 8 * n + input() - '0';
                }
                *bp++ = static_cast<char>(n & 0xff);
                break;
            }
            case 'x': {
                int n = 0;
                for (int i = 0; i < 2; i++) {
                    c = input();
                    if (!isxdigit(c)) {
                        unput(c);
                        break;
                    }
                    n = 16 * n + (isdigit(c) ? c - '0' : tolower(c) - 'a' + 10);
                }
                if (n != 0)
                    *bp++ = static_cast<char>(n);
                break;
            }
            default:            // \" \\ \/ and any other byte stand for themselves
                *bp++ = static_cast<char>(escletter(c));
                break;
            }
            break;
        default:
            *bp++ = static_cast<char>(c);
            break;
        }
    }
    *bp = 0;
    size_t len = strlen(strbuf);   // an escaped NUL ends the value
    char *val = tostring(strbuf);
    strbuf[len] = ' ';
    strbuf[len + 1] = 0;
    yylval.cp = setsymtab(strbuf, val, 0.0, STR | DONTFREE | CON, symtab);
    free(val);
    return STRING;
}

// Store c in the regular-expression buffer at *bp.
void reput(char **bp, int c)
{
    adjbuf(&rebuf, &resize, static_cast<int>(*bp - rebuf) + 3, 500, bp, "regexpr");
    *(*bp)++ = static_cast<char>(c);
}

// What a "[" inside a bracket expression turned out to be.
enum Unit { MEMBER, NOTHING, CLOSED };

// The bytes after a "[" inside a bracket expression (the "[" is stored),
// read as the regular-expression parser reads them: [:name:] for a known
// name is a class; [.x.] and [=x=] are one element, which closes the
// whole expression when "]" follows at once, and an incomplete one drops
// its "[", "." and x; any other "[" is an ordinary member.
Unit bracketunit(char **bp)
{
    int k = input();
    if (k == ':') {
        reput(bp, k);
        size_t name = static_cast<size_t>(*bp - rebuf);
        int d;
        while ((d = input()) >= 'a' && d <= 'z')
            reput(bp, d);
        if (d == ':') {
            int e = input();
            bool known = e == ']' && isclassname(rebuf + name, static_cast<size_t>(*bp - rebuf) - name);
            reput(bp, d);
            if (known)
                reput(bp, e);
            else
                unread(e);
        } else {
            unread(d);
        }
        return MEMBER;
    }
    if (k != '.' && k != '=') {
        unread(k);
        return MEMBER;
    }
    reput(bp, k);
    int x = input();
    if (x == 0 || x == '\n') {
        unread(x);
        return NOTHING;
    }
    reput(bp, x);
    int y = input();
    if (y == k) {
        int z = input();
        if (z == ']') {
            reput(bp, y);
            reput(bp, z);
            int w = input();
            if (w == ']') {
                reput(bp, w);
                return CLOSED;
            }
            unread(w);
            return NOTHING;
        }
        unread(z);
    }
    unread(y);
    return NOTHING;
}

// The text of a regular-expression literal, after its opening slash. The
// closing slash is pushed back for the parser. Escapes are kept as written
// for the regular-expression parser. A slash inside a bracket expression
// does not end the literal (sub(/\/[^/]*$/, "")): brackets are followed as
// that parser reads them, a "]" first in the class being a member, so the
// literal ends where the text of the expression can end.
int regexpr()
{
    if (rebuf == nullptr && (rebuf = static_cast<char *>(malloc(resize))) == nullptr)
        FATAL("out of space for reg expr");
    char *bp = rebuf;
    bool inclass = false;   // inside a bracket expression
    bool members = false;   // it has a member, so "]" closes it
    int c;
    while ((c = input()) != 0 && (c != '/' || inclass)) {
        if (c == '\n') {
            *bp = 0;
            SYNTAX("newline in regular expression %.10s...", rebuf);
            unput('\n');
            break;
        }
        reput(&bp, c);
        if (c == '\\') {
            reput(&bp, input());
            members = true;
        } else if (!inclass) {
            if (c == '[') {
                inclass = true;
                members = false;
                int d = input();
                if (d == '^')
                    reput(&bp, d);
                else
                    unread(d);
            }
        } else if (c == ']') {
            inclass = !members;
            members = true;
        } else if (c == '[') {
            Unit u = bracketunit(&bp);
            if (u == CLOSED)
                inclass = false;
            else if (u == MEMBER)
                members = true;
        } else {
            members = true;
        }
    }
    *bp = 0;
    if (c == 0)
        SYNTAX("non-terminated regular expression %.10s...", rebuf);
    // The grammar may hold a literal's text while it reads further
    // literals (sub(/a/, x ~ /b/ ...)), so each token gets its own copy.
    yylval.s = tostring(rebuf);
    unput('/');
    return REGEXPR;
}

// $ followed directly by a name: one IVAR token for a global name, so that
// $x++ increments the field; otherwise INDIRECT and the operand re-read.
int field()
{
    int c = gettok();
    if (c == 0) {
        SYNTAX("unexpected end of input after $");
        return ';';
    }
    if (c == 'a' && strcmp(tokbuf, "NF") == 0) {
        unputstr("(NF)");
        return INDIRECT;
    }
    if (c == 'a' && (c = peek()) != '(' && c != '[' && !(infunc && isarg(tokbuf) >= 0)) {
        yylval.cp = setsymtab(tokbuf, "", 0.0, STR | NUM, symtab);
        return IVAR;
    }
    unputstr(tokbuf);
    return INDIRECT;
}

int lex()
{
    if (tokbuf == nullptr && (tokbuf = static_cast<char *>(malloc(toksize))) == nullptr)
        FATAL("out of space in yylex");
    if (sc) {
        sc = false;
        return '}';
    }
    if (reg) {
        reg = false;
        return regexpr();
    }
    for (;;) {
        int c = gettok();
        if (c == 0)
            return 0;
        if (isalpha(c) || c == '_')
            return word(tokbuf);
        if (isdigit(c)) {
            double result;
            if (is_valid_number(tokbuf, false, nullptr, &result))
                yylval.cp = setsymtab(tokbuf, tokbuf, result, CON | NUM, symtab);
            else   // out of range: a string constant that reads as 0
                yylval.cp = setsymtab(tokbuf, tokbuf, 0.0, STR, symtab);
            return NUMBER;
        }

        yylval.i = c;
        switch (c) {
        case '\n':
            lineno++;
            return NL;
        case '\r':
        case ' ':
        case '\t':
            break;
        case '#':
            while ((c = input()) != '\n' && c != 0)
                ;
            unput(c);
            break;
        case '\\':
            c = input();
            if (c != '\n' && c != '\r') {
                unput(c);
                return '\\';
            }
            if (c == '\r')     // the byte after it goes too
                input();
            lineno++;
            break;
        case '{':
        case '[':
        case '(':
            bclass(c);
            return c;
        case '}':
        case ']':
        case ')': {
            int &open = c == '}' ? bracecnt : c == ']' ? brackcnt : parencnt;
            if (open-- <= 0)
                SYNTAX("extra %c", c);
            if (c != '}')
                return c;
            sc = true;
            return ';';
        }
        case '"':
            return string();
        case '$':
            return field();
        default:
            for (const Op &o : ops) {
                if (o.text[0] != c || (o.text[1] != '\0' && !follow(o.text[1])))
                    continue;
                if (o.token == 0) { // ** reads on as ^, keeping the value '*'
                    c = '^';
                    continue;
                }
                if (o.value != 0)
                    yylval.i = o.value;
                return o.token;
            }
            return c;      // ; , ? : / | & + - * % and anything the grammar will reject
        }
    }
}

} // namespace

int yylex()
{
    int t = lex();
    if (dbg)
        printf("lex %s\n", tokname(t));
    return t;
}

void startreg()
{
    reg = true;
}

int input()
{
    int c;
    if (yysptr > yysbuf) {
        c = static_cast<uschar>(*--yysptr);
    } else if (lexprog != nullptr) {
        c = static_cast<uschar>(*lexprog);
        if (c != 0)
            lexprog++;
    } else {
        c = pgetc();
        if (c == EOF)
            c = 0;
    }
    if (ep >= ebuf + sizeof ebuf)
        ep = ebuf;
    *ep = static_cast<char>(c);
    if (c != 0)
        ep++;
    return c;
}

void unput(int c)
{
    int n = static_cast<int>(yysptr - yysbuf);
    if (n >= yyssize)
        adjbuf(&yysbuf, &yyssize, n + 1, 100, &yysptr, "unput");
    *yysptr++ = static_cast<char>(c);
    if (--ep < ebuf)
        ep = ebuf + sizeof ebuf - 1;
}

void unputstr(const char *s)
{
    for (size_t i = strlen(s); i > 0; i--)
        unput(s[i - 1]);
}
