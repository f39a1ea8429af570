// The built-in variables and their handles, ARGC and ARGV, and ENVIRON.
#include "awk.h"

#include <cstdlib>
#include <cstring>
#include <string>

Array *symtab;
Cell *literal0;
Cell *nullloc;
Node *nullnode;
char *const *FS, *const *RS, *const *OFS, *const *ORS, *const *OFMT, *const *CONVFMT,
    *const *FILENAME;
Awkfloat *NF, *NR, *FNR, *RSTART, *RLENGTH, *ARGC;
Cell *fsloc, *rsloc, *ofsloc, *orsloc, *nfloc, *nrloc, *fnrloc;
Cell *subseploc, *rstartloc, *rlengthloc, *symtabloc;
Array *ARGVtab;
Array *ENVtab;
unsigned long sepchanges;

namespace {

// Enter name as an array holding tp. A variable of that name made earlier
// (by -v) is turned into the array: its string is released and it says ARR
// only, so no cell claims a string while holding a table.
Cell *installarray(const char *name, Array *tp) {
    Cell *cp = setsymtab(name, "", 0.0, ARR, symtab);
    holdarray(cp, tp, ~0u);
    return cp;
}

// Enter name with the text s, numeric too when s is wholly a number.
void entervalue(const char *name, const char *s, Array *tp) {
    double d;
    if (is_valid_number(s, false, nullptr, &d))
        setsymtab(name, s, d, STR | NUM, tp);
    else
        setsymtab(name, s, 0.0, STR, tp);
}

} // namespace

void syminit() {
    literal0 = setsymtab("0", "0", 0.0, NUM | STR | CON | DONTFREE, symtab);
    nullloc = setsymtab("$zero&null", "", 0.0, NUM | STR | CON | DONTFREE, symtab);
    nullnode = celltonode(nullloc, CON);
    fsloc = setsymtab("FS", " ", 0.0, STR | DONTFREE, symtab);
    FS = &fsloc->strval;
    rsloc = setsymtab("RS", "\n", 0.0, STR | DONTFREE, symtab);
    RS = &rsloc->strval;
    ofsloc = setsymtab("OFS", " ", 0.0, STR | DONTFREE, symtab);
    OFS = &ofsloc->strval;
    orsloc = setsymtab("ORS", "\n", 0.0, STR | DONTFREE, symtab);
    ORS = &orsloc->strval;
    OFMT = &setsymtab("OFMT", "%.6g", 0.0, STR | DONTFREE, symtab)->strval;
    CONVFMT = &setsymtab("CONVFMT", "%.6g", 0.0, STR | DONTFREE, symtab)->strval;
    FILENAME = &setsymtab("FILENAME", "", 0.0, STR | DONTFREE, symtab)->strval;
    nfloc = setsymtab("NF", "", 0.0, NUM, symtab);
    NF = &nfloc->numval;
    nrloc = setsymtab("NR", "", 0.0, NUM, symtab);
    NR = &nrloc->numval;
    fnrloc = setsymtab("FNR", "", 0.0, NUM, symtab);
    FNR = &fnrloc->numval;
    subseploc = setsymtab("SUBSEP", "\034", 0.0, STR | DONTFREE, symtab);
    rstartloc = setsymtab("RSTART", "", 0.0, NUM, symtab);
    RSTART = &rstartloc->numval;
    rlengthloc = setsymtab("RLENGTH", "", 0.0, NUM, symtab);
    RLENGTH = &rlengthloc->numval;
    symtabloc = installarray("SYMTAB", symtab);
}

void arginit(int ac, char **av) {
    ARGC = &setsymtab("ARGC", "", static_cast<Awkfloat>(ac), NUM, symtab)->numval;
    ARGVtab = makesymtab(NSYMTAB);
    installarray("ARGV", ARGVtab);
    for (int i = 0; i < ac; i++)
        entervalue(std::to_string(i).c_str(), av[i], ARGVtab);
}

void envinit(char **envp) {
    ENVtab = makesymtab(NSYMTAB);
    installarray("ENVIRON", ENVtab);
    for (; envp && *envp; envp++) {
        char *eq = strchr(*envp, '=');
        if (eq == nullptr || eq == *envp) continue;
        // The name is copied rather than cut out in place: the environment
        // is left untouched.
        size_t n = static_cast<size_t>(eq - *envp);
        char *name = tostringN(*envp, n + 1);
        entervalue(name, eq + 1, ENVtab);
        free(name);
    }
}
