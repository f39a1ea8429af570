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
#include <string>
#include <sys/mman.h>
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

const char REGEXPROG[] =
    "BEGIN { r = ARGV[1]; ARGV[1] = \"\" }\n"
    "{ print match($0, r), RSTART, RLENGTH, $0 ~ r\n"
    "  n = split($0, a, r); s = $0; g = gsub(r, \"<&>\", s); print n, g, s\n"
    "  t = $0; sub(r, \"[\\\\&]\", t); print t, gensub(r, \"{&}\", 2) }\n";

const char FIELDSPROG[] =
    "BEGIN { RS = ARGV[1]; FS = ARGV[2]; ARGV[1] = ARGV[2] = \"\" }\n"
    "{ printf \"%d %d\", NR, NF; for (i = 1; i <= NF; i++) printf \" [%s]\", $i; print \"\"\n"
    "  n = split($0, a); $(NF + 2) = \"x\"; print n, NF, $0; NF = 1; print; $0 = $0 \" \" $0; print NF }\n";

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
        fprintf(stderr, "usage: awkfuzz program|regex|printf|fields [file]\n");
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
    if (target == "program") {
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
    } else if (target == "fields") {
        std::vector<std::string> p = split(input, 3);
        p.resize(3);
        words.insert(words.end(), {FIELDSPROG, p[0], p[1]});
        data = p[2];
    } else {
        fprintf(stderr, "awkfuzz: unknown target %s\n", target.c_str());
        return 1;
    }
    setstdin(data);

    std::vector<char *> args;
    for (std::string &w : words) args.push_back(w.data());
    args.push_back(nullptr);
    // The command's own start, so that the run gets the same stack.
    return startawk(static_cast<int>(args.size() - 1), args.data());
}
