// The fuzzing harness: turns one fuzzer input into a command line and a
// standard input, then runs the interpreter exactly as the command does.
//
// usage: awkfuzz TARGET [FILE]    (the input is FILE, or the standard input)
//
// The input is split at NUL bytes into parts; what the parts mean depends on
// the target:
//   program   PROGRAM \0 INPUT          the whole language on one input
//   regex     REGEX \0 SUBJECTS         match, ~, split, gsub, gensub per line
//   printf    FORMAT \0 ARG \0 ARG ...  printf and sprintf, strings and numbers
//   fields    RS \0 FS \0 RECORDS       record and field splitting, rebuilding
//   csv       RECORDS                  the same under --csv
//   shortcuts PROGRAM \0 INPUT          as program, run twice: by the reference
//                                      path and with every shortcut; any
//                                      difference in output, messages or
//                                      status aborts (programs that may read
//                                      the clock run once, as for program)
// A missing part is empty. Everything the fuzzer writes reaches the
// interpreter unchanged: the regular expression, format, RS and FS come in
// through ARGV, never through program text, so no quoting is involved.
//
// Every run is a fresh process (the fuzzer's fork server forks one per
// input), so the interpreter's process-wide state, its exit() calls and its
// FATAL need nothing special here. Programs always run under -safe, so a
// generated program can neither run commands nor write files.
#include "awk.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t MAXPRINTFARGS = 16;   // printf arguments taken from one input

std::string slurp(FILE *f) {
    std::string s;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    return s;
}

// At most max parts of s, cut at NUL bytes; the last part runs to the end,
// NUL bytes and all.
std::vector<std::string> split(const std::string &s, size_t max) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (parts.size() + 1 < max) {
        size_t nul = s.find('\0', at);
        if (nul == std::string::npos) break;
        parts.push_back(s.substr(at, nul - at));
        at = nul + 1;
    }
    parts.push_back(s.substr(at));
    return parts;
}

// The standard input of the run: an in-memory file holding data.
void setstdin(const std::string &data) {
    int fd = memfd_create("input", 0);
    if (fd < 0) {
        perror("awkfuzz: memfd_create");
        exit(1);
    }
    size_t off = 0;
    while (off < data.size()) {
        ssize_t n = write(fd, data.data() + off, data.size() - off);
        if (n <= 0) {
            perror("awkfuzz: write");
            exit(1);
        }
        off += static_cast<size_t>(n);
    }
    lseek(fd, 0, SEEK_SET);
    dup2(fd, 0);
    close(fd);
}

// All that an in-memory file holds, the file closed.
std::string readback(int fd) {
    std::string s;
    char buf[65536];
    ssize_t n;
    lseek(fd, 0, SEEK_SET);
    while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
    close(fd);
    return s;
}

// How one run in a child process ended, and what it wrote.
struct Outcome {
    std::string out, err;
    int status;
};

constexpr rlim_t MAXOUTPUT = 16 << 20;   // bytes a run may write to each stream

Outcome runchild(char **args, int nargs, const std::string &data, bool reference) {
    int out = memfd_create("stdout", 0), err = memfd_create("stderr", 0);
    if (out < 0 || err < 0) {
        perror("awkfuzz: memfd_create");
        exit(1);
    }
    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        perror("awkfuzz: fork");
        exit(1);
    }
    if (pid == 0) {
        // A run left looping when the fuzzer kills the harness dies with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A program printing for ever meets a write error, the same in both
        // runs, instead of filling memory.
        signal(SIGXFSZ, SIG_IGN);
        rlimit rl = {MAXOUTPUT, MAXOUTPUT};
        setrlimit(RLIMIT_FSIZE, &rl);
        dup2(out, 1);
        dup2(err, 2);
        setstdin(data);
        refpath = reference;
        exit(startawk(nargs, args));
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {}
    return {readback(out), readback(err), status};
}

void show(const char *what, const Outcome &o) {
    fprintf(stderr, "--- %s: status %#x\n--- stdout (%zu bytes):\n%.2000s\n--- stderr:\n%.2000s\n",
            what, o.status, o.out.size(), o.out.c_str(), o.err.c_str());
}

// The interpreter's messages without the sanitizer runtime's warnings
// ("==PID==WARNING: AddressSanitizer failed to allocate N bytes" under the
// allocation cap), which name the process and the exact size asked for.
std::string ownmessages(const std::string &err) {
    std::string kept;
    size_t at = 0;
    while (at < err.size()) {
        size_t end = err.find('\n', at);
        end = end == std::string::npos ? err.size() : end + 1;
        size_t digits = err.find_first_not_of("0123456789", at + 2);
        bool sanitizer = err.compare(at, 2, "==") == 0 && digits != std::string::npos &&
                         digits > at + 2 && err.compare(digits, 2, "==") == 0;
        if (!sanitizer) kept.append(err, at, end - at);
        at = end;
    }
    return kept;
}

// Whether two runs of the program must agree: not when it may read the
// clock, the random generator of the system or a file that changes while
// it is read.
bool repeatable(const std::string &prog) {
    for (const char *word : {"srand", "systime", "strftime", "/proc", "random"})
        if (prog.find(word) != std::string::npos) return false;
    return true;
}

// The program run by the reference path and with the shortcuts; a crash in
// either, or any difference between them, aborts, which the fuzzer records.
int compareruns(char **args, int nargs, const std::string &data) {
    Outcome ref = runchild(args, nargs, data, true);
    Outcome fast = runchild(args, nargs, data, false);
    for (const Outcome *o : {&ref, &fast}) {
        // Killed from outside (the kernel short of memory, or the fuzzer's
        // time limit reaching the harness first): nothing to compare.
        if (WIFSIGNALED(o->status) && WTERMSIG(o->status) == SIGKILL) return 0;
        if (WIFSIGNALED(o->status)) {
            show(o == &ref ? "reference path crashed" : "shortcuts crashed", *o);
            abort();
        }
    }
    if (ref.status != fast.status || ref.out != fast.out ||
        ownmessages(ref.err) != ownmessages(fast.err)) {
        show("reference path", ref);
        show("shortcuts", fast);
        abort();
    }
    fwrite(fast.out.data(), 1, fast.out.size(), stdout);
    fwrite(fast.err.data(), 1, fast.err.size(), stderr);
    return WEXITSTATUS(fast.status);
}

const char REGEXPROG[] =
    "BEGIN { r = ARGV[1]; ARGV[1] = \"\" }\n"
    "{ print match($0, r), RSTART, RLENGTH, $0 ~ r\n"
    "  n = split($0, a, r); s = $0; g = gsub(r, \"<&>\", s); print n, g, s\n"
    "  t = $0; sub(r, \"[\\\\&]\", t); print t, gensub(r, \"{&}\", 2) }\n";

const char FIELDSPROG[] =
    "BEGIN { RS = ARGV[1]; FS = ARGV[2]; ARGV[1] = ARGV[2] = \"\" }\n"
    "{ printf \"%d %d\", NR, NF; for (i = 1; i <= NF; i++) printf \" [%s]\", $i; print \"\"\n"
    "  n = split($0, a); $(NF + 2) = \"x\"; print n, NF, $0; NF = 1; print; $0 = $0 \" \" $0; print NF }\n";

const char CSVPROG[] =
    "{ printf \"%d %d\", NR, NF; for (i = 1; i <= NF; i++) printf \" [%s]\", $i; print \"\"\n"
    "  $(NF + 2) = \"x\"; print NF, $0; NF = 1; print; $0 = $0 \",\\\"\" $0; print NF }\n";

// printf with the arguments as they come (strings, or numeric strings where
// they look like numbers), then sprintf with every argument made a number.
std::string printfprog(size_t nargs) {
    std::string direct = "printf ARGV[1]", numeric = "s = sprintf(ARGV[1]";
    for (size_t i = 2; i < nargs + 2; i++) {
        direct += ", ARGV[" + std::to_string(i) + "]";
        numeric += ", ARGV[" + std::to_string(i) + "] + 0";
    }
    return "BEGIN { " + direct + "; print \"\"; " + numeric + "); print length(s), s }\n";
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: awkfuzz program|regex|printf|fields|csv|shortcuts [file]\n");
        return 1;
    }
    const std::string target = argv[1];
    FILE *in = argc == 3 ? fopen(argv[2], "rb") : stdin;
    if (in == nullptr) {
        perror(argv[2]);
        return 1;
    }
    const std::string input = slurp(in);
    if (in != stdin) fclose(in);

    // The strings of the command line; argv points into them.
    std::vector<std::string> words = {"awk", "-safe", "--"};
    std::string data;
    if (target == "program" || target == "shortcuts") {
        std::vector<std::string> p = split(input, 2);
        p.resize(2);
        words.push_back(p[0]);
        data = p[1];
    } else if (target == "regex") {
        std::vector<std::string> p = split(input, 2);
        p.resize(2);
        words.insert(words.end(), {REGEXPROG, p[0]});
        data = p[1];
    } else if (target == "printf") {
        std::vector<std::string> p = split(input, MAXPRINTFARGS + 1);
        words.push_back(printfprog(p.size() - 1));
        words.insert(words.end(), p.begin(), p.end());
    } else if (target == "csv") {
        words.insert(words.begin() + 1, "--csv");
        words.push_back(CSVPROG);
        data = input;
    } else if (target == "fields") {
        std::vector<std::string> p = split(input, 3);
        p.resize(3);
        words.insert(words.end(), {FIELDSPROG, p[0], p[1]});
        data = p[2];
    } else {
        fprintf(stderr, "awkfuzz: unknown target %s\n", target.c_str());
        return 1;
    }
    std::vector<char *> args;
    for (std::string &w : words) args.push_back(w.data());
    args.push_back(nullptr);
    const int nargs = static_cast<int>(args.size() - 1);
    if (target == "shortcuts" && repeatable(words.back()))
        return compareruns(args.data(), nargs, data);
    setstdin(data);
    // The command's own start, so that the run gets the same stack.
    return startawk(nargs, args.data());
}
