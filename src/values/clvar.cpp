// Assignments name=value from the command line (-v and operands).
#include "awk.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

// The scan stops at the first byte that cannot continue a name, and that byte must be '=': x1=5
// and x= pass, 1x=5 and a-b=5 do not.
bool isclvar(const char *arg) {
    const uschar *s = reinterpret_cast<const uschar *>(arg);
    if (!isalpha(*s) && *s != '_') return false;
    for (s++; *s; s++)
        if (!(isalnum(*s) || *s == '_')) break;
    return *s == '=';
}

void setclvar(char *arg) {
    char *eq = strchr(arg, '=');
    if (eq == nullptr) return;
    *eq = '\0';
    char *value = qstring(eq + 1, '\0');
    Cell *q = setsymtab(arg, value, 0.0, STR, symtab);
    // setsymtab returns a cell it finds unchanged, so a variable that already exists, such as FS
    // after syminit, gets its new text only here.
    setsval(q, value);
    double d;
    if (is_valid_number(q->strval, false, nullptr, &d)) {
        q->numval = d;
        q->flags |= NUM;
    }
    if (dbg) printf("command line set %s to |%s|\n", arg, value);
    free(value);
    *eq = '=';
}
