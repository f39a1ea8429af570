// Start-up: locales, the options, the choice of program text, the order in
// which the subsystems are brought up, and the reader of the -f files.
#include "awk.h"

#include <algorithm>
#include <clocale>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// The version date is fixed here, not taken from the build clock, so that
// builds are reproducible.
const char *version = "version 20261222";

const char *cmdname;
const char *lexprog;
int dbg = 0;
bool refpath = false;
bool slowpaths = false;
bool safe = false;
bool csvinput = false;
int compile_time = 2;
int errorflag = 0;
Awkfloat srand_seed = 1;
FILE *yyin = nullptr;
int lineno = 1;

namespace {

// The -f file names, fewer than argc; they point into argv, nothing is
// copied.
const char **progfiles = nullptr;
unsigned nprogfiles = 0;
unsigned curprogfile = 0;

constexpr const char *USAGE = "usage: %s [-F fs] [-v var=value] [-f progfile | 'prog'] [file ...]\n";

// What --help prints after the usage line, one line per option. The option
// switch in awkmain is the behaviour; a new option gets its line here too
// (the manual test checks both against the switch).
constexpr const char *optionhelp[] = {
    "  -F fs          set the field separator FS to fs (\"t\" means a tab)",
    "  --csv          read the input as comma-separated values (not with -F)",
    "  -v var=value   assign var before the program starts (escapes decoded)",
    "  -f progfile    read the program from progfile (\"-\": standard input); repeatable",
    "  -safe, --safe  forbid system, pipes, output redirections and ENVIRON",
    "  -d[n]          print debug traces at level n (default 1)",
    "  -version       print the version line and exit (also --version)",
    "  --help         print this help and exit",
    "  --             end the options",
};

void help() {
    printf(USAGE, cmdname);
    for (const char *line : optionhelp) printf("%s\n", line);
}

// The value of an option: the rest of the argument, or the next argument
// (consumed) when the rest is empty.
const char *optvalue(int *pargc, char ***pargv, const char *missing) {
    char **argv = *pargv;
    if (argv[1][2] != '\0') return &argv[1][2];
    if (*pargc <= 2) FATAL("%s", missing);
    (*pargc)--;
    (*pargv)++;
    return (*pargv)[1];
}

void installfpe() {
    struct sigaction sa = {};
    sa.sa_sigaction = fpetrap;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGFPE, &sa, nullptr);
}

} // namespace

int awkmain(int argc, char **argv) {
    setlocale(LC_CTYPE, "");
    setlocale(LC_NUMERIC, "C");
    cmdname = argv[0];
    slowpaths = dbg != 0 || refpath;
    if (argc == 1) {
        fprintf(stderr, USAGE, cmdname);
        exit(1);
    }
    installfpe();
    srandom(1);   // srand_seed starts at 1
    symtab = makesymtab(1);
    progfiles = static_cast<const char **>(calloc(static_cast<size_t>(argc), sizeof *progfiles));
    if (progfiles == nullptr) FATAL("error allocating space for -f options");

    const char *fs = nullptr;
    while (argc > 1 && argv[1][0] == '-' && argv[1][1] != '\0') {
        const char *opt = argv[1];
        if (strcmp(opt, "-version") == 0 || strcmp(opt, "--version") == 0) {
            printf("awk %s\n", version);
            return 0;
        }
        if (strcmp(opt, "--help") == 0) {
            help();
            return 0;
        }
        if (strcmp(opt, "--") == 0) {
            argc--;
            argv++;
            break;
        }
        if (strcmp(opt, "-safe") == 0 || strcmp(opt, "--safe") == 0) {
            safe = true;
        } else if (strcmp(opt, "--csv") == 0) {
            csvinput = true;
        } else {
            switch (opt[1]) {
            case 'f':
                progfiles[nprogfiles++] = optvalue(&argc, &argv, "no program filename");
                break;
            case 'F':
                fs = optvalue(&argc, &argv, "no field separator");
                if (strcmp(fs, "t") == 0) fs = "\t";
                break;
            case 'v': {
                const char *vn = optvalue(&argc, &argv, "no variable name");
                if (!isclvar(vn)) FATAL("invalid -v option argument: %s", vn);
                setclvar(const_cast<char *>(vn));
                break;
            }
            case 'd': {
                long n = std::clamp<long>(strtol(&opt[2], nullptr, 10), INT_MIN, INT_MAX);
                dbg = n == 0 ? 1 : static_cast<int>(n);
                slowpaths = dbg != 0 || refpath;
                printf("awk %s\n", version);
                break;
            }
            default:
                // A misspelt -safe must not run with the sandbox off: any
                // -s..., and -Safe, --SAFE or --safety; a sandbox switch in
                // the wrong case or with a suffix is never merely ignored.
                if (opt[1] == 's' || strncasecmp(opt + (opt[1] == '-' ? 2 : 1), "safe", 4) == 0)
                    FATAL("unknown option %s", opt);
                WARNING("unknown option %s ignored", opt);
                break;
            }
        }
        argc--;
        argv++;
    }

    // Under --csv the grammar of the input decides its fields: a field
    // separator given beside it would be silently ignored.
    if (fs && csvinput) FATAL("-F cannot be used with --csv");

    if (nprogfiles == 0) {
        if (argc <= 1) {
            if (dbg) exit(0);
            FATAL("no program given");
        }
        if (dbg) printf("program = |%s|\n", argv[1]);
        lexprog = argv[1];
        argc--;
        argv++;
    }
    recinit(recsize);
    syminit();
    compile_time = 1;
    argv[0] = const_cast<char *>(cmdname);
    if (dbg) printf("argc=%d, argv[0]=%s\n", argc, argv[0]);
    arginit(argc, argv);
    if (!safe) envinit(environ);
    yyparse();
    if (fs) {
        char *q = qstring(fs, '\0');
        dropstr(fsloc);
        putstr(fsloc, q, NOLEN);
        sepchanges++;
    }
    if (dbg) printf("errorflag=%d\n", errorflag);
    if (errorflag == 0) {
        compile_time = 0;
        run(winner);
    } else {
        bracecheck();
    }
    return errorflag;
}

int pgetc() {
    for (;;) {
        if (yyin == nullptr) {
            if (curprogfile >= nprogfiles) return -1;
            const char *name = progfiles[curprogfile];
            if (strcmp(name, "-") == 0) {
                yyin = stdin;
            } else if ((yyin = fopen(name, "r")) == nullptr) {
                FATAL("can't open file %s", name);
            }
            lineno = 1;
        }
        int c = getc(yyin);
        if (c != EOF) return c;
        if (ferror(yyin)) FATAL("read error on %s", progfiles[curprogfile]);
        if (yyin != stdin) fclose(yyin);
        yyin = nullptr;
        curprogfile++;
    }
}

const char *cursource() {
    if (nprogfiles == 0) return nullptr;
    return progfiles[curprogfile < nprogfiles ? curprogfile : nprogfiles - 1];
}
