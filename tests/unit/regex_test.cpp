// The regular-expression engine: tables of (expression, subject, result,
// match offset, match length) for the four matchers, the messages of
// malformed expressions, the cache of compiled automata, and a comparison
// against a slow backtracking reference over generated expressions.
#include "awk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The rows expect both searches to agree on success: found is 0 in exactly the rows where beg is
// -1.
struct MatchCase {
    const char *re;
    const char *subject;
    int found;      // match() with an automaton of anchoring 0
    int beg;        // pmatch: offset of the match, -1 for none
    // Read only for a successful match. Failing rows hold 0 here, while the test itself expects
    // patlen to be -1.
    int len;        // pmatch: its length
};

// Where several matches are possible, a row expects the leftmost start and then the longest
// length. On "abcd", (a|ab)(c|bcd) could stop after "abc" (ab, then c), but the row wants 4 (a,
// then bcd). In a{2}{3} the second count applies to the last a of the expanded "aa", so the length
// is 1 + 3 = 4, not 6. \405 is octal for 261, which does not fit a byte; its two rows show it
// acting like "^".
const MatchCase match_cases[] = {
    {"", "abc", 1, 0, 0},
    {"", "", 1, 0, 0},
    {"^a", "ba", 0, -1, 0},
    {"^a", "ab", 1, 0, 1},
    {"a$", "ba", 1, 1, 1},
    {"$", "abc", 1, 3, 0},
    {"a.", "a", 0, -1, 0},
    {".", "", 0, -1, 0},
    {"b+", "abbbc", 1, 1, 3},
    {"x*", "abc", 1, 0, 0},
    {"^b", "bb", 1, 0, 1},
    {"^b", "ab", 0, -1, 0},
    {"a)", "xa)", 1, 1, 2},
    {"()", "abc", 1, 0, 0},
    {"a()b", "ab", 1, 0, 2},
    {"a$b", "ab", 0, -1, 0},
    {"a$b", "a", 0, -1, 0},
    {"(^a)", "ba", 0, -1, 0},
    {"x|^a", "ab", 1, 0, 1},
    {"x|^a", "bax", 1, 2, 1},
    {"a**", "baa", 1, 0, 0},
    {"ba+?", "baa", 1, 0, 3},
    {"(a|ab)(c|bcd)", "abcd", 1, 0, 4},
    {"[]a]+", "x]a]", 1, 1, 3},
    {"[^]a]", "]ab", 1, 2, 1},
    {"[a-]+", "x-a", 1, 1, 2},
    {"[-a]+", "x-a", 1, 1, 2},
    {"[z-a]", "abcz", 0, -1, 0},
    {"x[z-a]y", "xy", 0, -1, 0},
    {"[az-a]", "z", 0, -1, 0},
    {"[az-a]", "za", 1, 1, 1},
    {"[a-c-e]+", "xabcdef", 1, 1, 5},
    {"[[:digit:]x]+", "ab12x3c", 1, 2, 4},
    {"[[:upper:][:space:]]+", "ab C\tD", 1, 2, 4},
    {"[[:nosuch:]]", "u", 0, -1, 0},
    {"[[:nosuch:]]", "xu]", 1, 1, 2},
    {"[[.a.]]", "bab", 1, 1, 1},
    {"[b[.a.]]", "b", 0, -1, 0},
    {"[b[.a.]]", "ba", 1, 1, 1},
    {"[[.-.]x]+", "a-x-", 1, 2, 1},
    {"\\x41", "zA", 1, 1, 1},
    {"\\x4a4", "J4", 1, 0, 2},
    {"a\\x", "ba", 1, 1, 1},
    {"a\\xg", "ag", 0, -1, 0},
    {"\\101\\1012", "AA2", 1, 0, 3},
    {"\\405b", "bc", 1, 0, 1},
    {"\\405b", "cb", 0, -1, 0},
    {"\\777", "\xff", 0, -1, 0},
    {"\\.", "a.b", 1, 1, 1},
    {"\\/", "a/", 1, 1, 1},
    {"a\\tb", "a\tb", 1, 0, 3},
    {"[\\t\\]]+", "x\t]", 1, 1, 2},
    {"a{", "a{", 1, 0, 2},
    {"a{,2}", "a{,2}", 1, 0, 5},
    {"{x}", "{x}", 1, 0, 3},
    {"a{2}{3}", "aaaaa", 1, 0, 4},
    {"a{0}b", "ab", 1, 1, 1},
    {"ab{0}c", "ac", 1, 0, 2},
    {"ab{0}c", "abc", 0, -1, 0},
    {"a{3}", "aaaa", 1, 0, 3},
    {"a{3}", "aa", 0, -1, 0},
    {"a{1}b", "ab", 1, 0, 2},
    {"a{2,4}", "aaaaa", 1, 0, 4},
    {"a{0,2}", "aaa", 1, 0, 2},
    {"a{3,}", "aaaaaa", 1, 0, 6},
    {"a{3,}", "aa", 0, -1, 0},
    {"a{0,}b", "aab", 1, 0, 3},
    {"a{1,}b", "b", 0, -1, 0},
    {"a{0,1}b", "aab", 1, 1, 2},
    {"(ab){2}", "xababab", 1, 1, 4},
    {"(ab){0}c", "abc", 1, 2, 1},
    {"x(a|b){2,3}y", "xabay", 1, 0, 5},
    {"[ab]{2}", "cabc", 1, 1, 2},
    {"\xc3\xa9", "caf\xc3\xa9", 1, 3, 2},
    {"[\xc3\xa9]", "\xa9", 1, 0, 1},
    {"\x80+", "a\x80\x80", 1, 1, 2},
    {"Firefox", "Mozilla Firefox/3", 1, 8, 7},
    {"x?yab", "zzxyab", 1, 2, 4},
    {"(a|bc)de", "bcbcde", 1, 2, 4},
    {"^a?bc", "abc", 1, 0, 3},
    {"^a?bc", "zbc", 0, -1, 0},
    {"^a?bc", "xxbc", 0, -1, 0},
    {"a*bcd", "xaabcd", 1, 1, 5},
    {"x.abc", "abcqqqxyabc", 1, 6, 5},
    {"x.abc", "abcqqqxyab", 0, -1, 0},
    {"^x.abc", "abcxyabc", 0, -1, 0},
    {"the", "other then", 1, 1, 3},
    {"/api/v[12]/orders/[0-9]+ ", "GET /api/v2/orders/12 x", 1, 4, 18},
    {"/api/v[12]/orders/[0-9]+ ", "GET /api/v3/orders/12 x", 0, -1, 0},
};

// Compiles each expression twice, because match() takes an automaton built with false and pmatch()
// one built with true. pmatch() reports through the globals patbeg and patlen, so they are checked
// before another search can overwrite them.
TEST(Regex, MatchAndPmatch) {
    for (const MatchCase &t : match_cases) {
        Dfa *f = mkdfa(t.re, false);
        EXPECT_EQ(match(f, t.subject), t.found) << "match /" << t.re << "/ on \"" << t.subject << '"';
        freefa(f);
        f = mkdfa(t.re, true);
        int r = pmatch(f, t.subject);
        EXPECT_EQ(r, t.beg >= 0 ? 1 : 0) << "pmatch /" << t.re << "/ on \"" << t.subject << '"';
        if (r) {
            EXPECT_EQ(patbeg - t.subject, t.beg) << "patbeg /" << t.re << "/ on \"" << t.subject << '"';
            EXPECT_EQ(patlen, t.len) << "patlen /" << t.re << "/ on \"" << t.subject << '"';
        } else {
            // A failed pmatch() still writes the globals: patbeg goes back to the start of the
            // subject and patlen becomes -1.
            EXPECT_EQ(patbeg, t.subject) << "patbeg /" << t.re << "/ on \"" << t.subject << '"';
            EXPECT_EQ(patlen, -1) << "patlen /" << t.re << "/ on \"" << t.subject << '"';
        }
        freefa(f);
    }
}

struct NeCase {
    const char *re;
    const char *subject;
    int beg;        // -1 for no match
    int len;        // match length, or patlen left after a failure
};

// nematch() wants a non-empty match. For x* on "abc" the empty matches are refused, yet patlen is
// left at 0. For "" on "" there is no byte to start from, so it stays -1, and "$" on "abc" also
// leaves -1 because the end of the text is not tried as a start.
const NeCase nematch_cases[] = {
    {"x*", "abc", -1, 0},
    {"b*", "abbc", 1, 2},
    {"", "", -1, -1},
    {"", "abc", -1, 0},
    {"x", "", -1, -1},
    {"x", "abc", -1, -1},
    {"[ ]+", "a  b", 1, 2},
    {"$", "abc", -1, -1},
    {"c$", "abc", 2, 1},
    {", *", "a, b,c", 1, 2},
    {"^a", "aa", 0, 1},
};

TEST(Regex, Nematch) {
    for (const NeCase &t : nematch_cases) {
        Dfa *f = mkdfa(t.re, true);
        int r = nematch(f, t.subject);
        EXPECT_EQ(r, t.beg >= 0 ? 1 : 0) << "nematch /" << t.re << "/ on \"" << t.subject << '"';
        if (r) EXPECT_EQ(patbeg - t.subject, t.beg) << "/" << t.re << "/ on \"" << t.subject << '"';
        else EXPECT_EQ(patbeg, t.subject) << "/" << t.re << "/ on \"" << t.subject << '"';
        // Checked on both outcomes, since the value left after a failure differs from row to row.
        EXPECT_EQ(patlen, t.len) << "/" << t.re << "/ on \"" << t.subject << '"';
        freefa(f);
    }
}

// Start state 2 instead of initstate: "^" can no longer match, as when
// gsub and split look for a second match.
TEST(Regex, StartStateTwoDisablesCaret) {
    Dfa *f = mkdfa("^a|b", true);
    int save = f->initstate;
    // The override below only means something if "^" gave the automaton a start state other than
    // 2.
    EXPECT_NE(save, 2);
    f->initstate = 2;
    // From state 2 the "^a" branch is dead, so offset 0 fails and the b at offset 1 is the match.
    EXPECT_EQ(pmatch(f, "ab"), 1);
    EXPECT_EQ(patlen, 1);
    // patbeg points into the subject, so this compares everything from the match to the end of the
    // subject, not just the matched bytes.
    EXPECT_STREQ(patbeg, "b");
    EXPECT_EQ(nematch(f, "aa"), 0);
    // With the saved state back, "^a" can match at offset 0 again. The change lives in the
    // automaton and lasts until it is undone.
    f->initstate = save;
    EXPECT_EQ(pmatch(f, "ab"), 1);
    EXPECT_STREQ(patbeg, "ab");
    freefa(f);
}

// The bytes on which a run from state 2 dies at once agree with the
// transitions themselves, for expressions of several shapes; an expression
// that matches the empty text has no such table.
TEST(Regex, StartSkipsAgreeWithTransitions) {
    for (const char *re : {"[ \n]+", "^a|b", "a.c|[^x]y", "(ab)*c", "\\.", "[[:digit:]]+x"}) {
        Dfa *f = mkdfa(re, true);
        const bool *skip = startskips(f);
        ASSERT_NE(skip, nullptr) << re;
        // Byte 0 ends the subject and must not be marked as skippable; the loop below therefore
        // starts at 1.
        EXPECT_FALSE(skip[0]) << re;
        for (int c = 1; c < 256; c++) {
            // A zero entry in trans means the transition has not been worked out yet, not that it
            // fails, so cgoto() is asked to compute it. Failure is a move to state 1, the dead
            // state.
            int t = f->trans[2][c] != 0 ? f->trans[2][c] : cgoto(f, 2, c);
            EXPECT_EQ(skip[c], t == 1) << re << " byte " << c;
        }
        freefa(f);
    }
    // Each of these can match the empty text, so a byte with no transition does not rule out a
    // match at that position. Callers have to be ready for a null table.
    for (const char *re : {"", "x*", "a|b?"}) {
        Dfa *f = mkdfa(re, true);
        EXPECT_EQ(startskips(f), nullptr) << re;
        freefa(f);
    }
}

// Pins the state numbers other code relies on: 1 is the dead state, 2 is the start without "^",
// and a separate initial state, when one is needed, is 3.
TEST(Regex, StatesAndHat) {
    Dfa *f = mkdfa("", true);
    EXPECT_EQ(f->initstate, 2);           // HAT leads back to state 2
    EXPECT_TRUE(f->accepting[2]);
    freefa(f);
    f = mkdfa("^ab", false);
    EXPECT_EQ(f->initstate, 3);
    // Right after compilation the initial state is the last one; further states are added only as
    // matching reaches them.
    EXPECT_EQ(f->laststate, 3);
    // This automaton may start a match anywhere, yet "^" must still hold. The failed search takes
    // no new state number, as the next search is still expected to get 4 and 5.
    EXPECT_EQ(match(f, "xab"), 0);
    // States are numbered in the order the matcher discovers them.
    EXPECT_EQ(match(f, "ab"), 1);
    EXPECT_EQ(f->trans[3]['a'], 4);
    EXPECT_EQ(f->trans[4]['b'], 5);
    EXPECT_TRUE(f->accepting[5]);
    EXPECT_EQ(f->stateset[1][0], 0);      // the dead state's list is empty
    freefa(f);
}

// The message is searched for in stderr after "^awk: ", so metacharacters of the echoed expression
// are escaped. Nothing anchors the end: text after the listed part is not checked.
struct FatalCase {
    const char *re;
    const char *message;   // regular expression for the first stderr line
};

// An open brace is a repetition only when a digit follows: "a{2" is an error here, while "a{" and
// "a{,2}" match literally in the table of matches. A count of 256 is refused, but 255 is accepted,
// so the last row passes the count check and fails on size instead: 255 * 255 * 255 is 16581375
// copies.
const FatalCase fatal_cases[] = {
    {"a{3,2}", "illegal repetition expression: class a\\{3,2\\}"},
    {"a{1,2,3}", "illegal repetition expression: class a\\{1,2,3\\}"},
    {"a{2x}", "illegal repetition expression: class a\\{2x\\}"},
    {"a{2", "nonterminated character class a\\{2"},
    {"a{2,", "nonterminated character class a\\{2,"},
    {"[abc", "nonterminated character class \\[abc"},
    {"[[:alpha:]", "nonterminated character class \\[\\[:alpha:\\]"},
    {"[", "nonterminated character class \\["},
    {"[^", "nonterminated character class \\[\\^"},
    {"[[.", "nonterminated character class \\[\\[\\."},
    {"[[=a", "nonterminated character class \\[\\[=a"},
    {"a\\", "syntax error in regular expression a\\\\ at \\\\"},
    {"[abc\\", "nonterminated character class \\[abc\\\\\\.\\.\\."},
    {"(a", "syntax error in regular expression \\(a at "},
    {"(a|b", "syntax error in regular expression \\(a\\|b at "},
    {"a^b", "syntax error in regular expression a\\^b at b"},
    {"*a", "illegal primary in regular expression \\*a at a"},
    {"(|a)", "illegal primary in regular expression \\(\\|a\\) at a\\)"},
    {"a||b", "illegal primary in regular expression a\\|\\|b at b"},
    {"a|", "illegal primary in regular expression a\\| at "},
    {"+", "illegal primary in regular expression \\+ at "},
    {"{2}a", "illegal repetition expression: class \\{2\\}a"},
    {"({2})", "illegal repetition expression: class \\(\\{2\\}\\)"},
    {"a|{2}", "illegal repetition expression: class a\\|\\{2\\}"},
    {"^{2}", "illegal repetition expression: class \\^\\{2\\}"},
    {"a{1000}{1000}", "illegal repetition expression: class a\\{1000\\}\\{1000\\}"},
    {"a{256}", "illegal repetition expression: class a\\{256\\}"},
    {"a{99999999999999999999}", "illegal repetition expression: class a\\{9+"},
    {"((a{255}){255}){255}", "regular expression too big: out of space in rewriterep\\.\\.\\."},
};

// The expected outcome is that mkdfa() ends the process with status 2, so each expression runs in
// a child process and there is no automaton to free. The threadsafe style starts the test program
// again for that child, and cmdname has to be set before the call because it begins the message.
TEST(RegexDeathTest, MalformedExpressions) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    cmdname = "awk";
    for (const FatalCase &t : fatal_cases)
        EXPECT_EXIT(mkdfa(t.re, false), ::testing::ExitedWithCode(2),
                    std::string("^awk: ") + t.message)
            << "expression " << t.re;
}

TEST(RegexDeathTest, DeepNestingIsRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    cmdname = "awk";
    // Far beyond the limit of 1000, so the refusal has to come before recursion over the groups
    // can exhaust the stack. The 900 levels in LongExpressions are the accepted side of the same
    // limit.
    std::string re = std::string(100000, '(') + "a" + std::string(100000, ')');
    EXPECT_EXIT(mkdfa(re.c_str(), false), ::testing::ExitedWithCode(2),
                "^awk: regular expression too big: groups nested more than 1000 deep");
}

// Long expressions build deep trees; they must neither overflow the stack
// nor take quadratic time.
TEST(Regex, LongExpressions) {
    std::string lit(200000, 'a');
    lit += 'b';
    Dfa *f = mkdfa(lit.c_str(), true);
    // The leading x makes the first start fail, so the match begins at 1 and covers 200000 a's and
    // the b, 200001 bytes.
    std::string subject = "x" + lit;
    EXPECT_EQ(pmatch(f, subject.c_str()), 1);
    EXPECT_EQ(patbeg - subject.c_str(), 1);
    EXPECT_EQ(patlen, 200001);
    freefa(f);
    std::string alts = "x";
    for (int i = 0; i < 20000; i++) alts += "|y" + std::to_string(i);
    f = mkdfa(alts.c_str(), false);
    EXPECT_EQ(match(f, "zzy19999"), 1);
    EXPECT_EQ(match(f, "zzz"), 0);
    freefa(f);
    // Repeated stars must collapse to one. The result is an empty match at offset 0 of "baa",
    // because the b stops the run before it starts.
    std::string stars = "a" + std::string(100000, '*');
    f = mkdfa(stars.c_str(), true);
    EXPECT_EQ(pmatch(f, "baa"), 1);
    freefa(f);
    // Every start in the run of a's reads to the x: remembered runs keep
    // this linear.
    std::string as = std::string(200000, 'a') + "xbc";
    // Starts 0 to 199999 each run through the a's and die at the x, and the x itself fails too.
    // The first match is "bc" at 200001. Without remembered runs this would cost about 200000 *
    // 200000 / 2 steps.
    f = mkdfa("a*[bc]c", true);
    EXPECT_EQ(pmatch(f, as.c_str()), 1);
    EXPECT_EQ(patbeg - as.c_str(), 200001);
    EXPECT_EQ(patlen, 2);
    EXPECT_EQ(nematch(f, as.c_str()), 1);
    EXPECT_EQ(patbeg - as.c_str(), 200001);
    // Changes the subject in place, at the same address and length. Now "bd" follows the x, so
    // nothing matches, and what earlier searches remembered must not decide this one.
    as.back() = 'd';
    EXPECT_EQ(pmatch(f, as.c_str()), 0);
    freefa(f);
    std::string nested = std::string(900, '(') + "a" + std::string(900, ')');
    f = mkdfa(nested.c_str(), true);
    EXPECT_EQ(pmatch(f, "ba"), 1);
    EXPECT_EQ(patbeg[0], 'a');
    freefa(f);
}

// More states than one automaton keeps: the table is flushed and rebuilt
// while matching goes on, and the results stay exact. Over a and b, the
// expression matches when some "a" has at least 12 bytes after it; the
// leftmost-longest match starts at 0 and ends 13 bytes after the last such
// "a".
TEST(Regex, StateTableFlushKeepsResults) {
    // To know whether the byte 13 places back was an a, the automaton must tell apart the possible
    // last 13 bytes, up to 2^13 = 8192 states. That is well above the bound checked below.
    const char *re = "(a|b)*a(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)";
    // The fixed seed gives the same text on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string text;
    for (int i = 0; i < 200000; i++) text += "ab"[rng() & 1];
    // Looks for the last a at or before size - 13, which leaves at least 12 bytes behind it. The
    // match ends 13 bytes from that a, at last + 13, and as it starts at 0 that is also its
    // length.
    size_t last = text.rfind('a', text.size() - 13);
    Dfa *f = mkdfa(re, true);
    EXPECT_EQ(pmatch(f, text.c_str()), 1);
    EXPECT_EQ(patbeg, text.c_str());
    EXPECT_EQ(patlen, static_cast<int>(last + 13));
    // Shows that the table really was flushed; without that, the random text would push the count
    // past this bound.
    EXPECT_LT(f->state_count, 2100);
    freefa(f);
    f = mkdfa(re, false);
    EXPECT_EQ(match(f, text.c_str()), 1);
    std::string tail = text.substr(0, 5000) + std::string(12, 'b');
    // The string is 5012 bytes long, so this is index 4999, the last byte before the twelve b's.
    // An a there has exactly the 12 bytes after it that the expression needs.
    tail[tail.size() - 13] = 'a';
    EXPECT_EQ(match(f, tail.c_str()), 1);
    tail[tail.size() - 13] = 'b';
    // Twelve bytes cannot match, since the shortest match takes 13, and there is no a either.
    std::string none = std::string(12, 'b');
    EXPECT_EQ(match(f, none.c_str()), 0);
    freefa(f);
}

// Uses one expression more than the cache has slots and recognises hits by the returned pointer.
// Automata returned while compile_time is 0 belong to the cache and must not be freed here; those
// made while it is 1 belong to the caller.
TEST(Regex, CacheEvictsLeastRecentlyUsed) {
    int saved = compile_time;
    // Zero turns the cache on for makedfa(). The old value is put back at the end because the
    // variable is shared with the other tests.
    compile_time = 0;
    Dfa *d[NFA + 1];
    char text[NFA + 1][24];
    for (int i = 0; i <= NFA; i++) snprintf(text[i], sizeof text[i], "cache%dx", i);
    for (int i = 0; i < NFA; i++) {
        d[i] = makedfa(text[i], false);
        EXPECT_EQ(match(d[i], text[i]), 1);      // grows the automaton
    }
    // Every request is a hit and also renews the slot's last use, which leaves expression 0 as the
    // oldest. The extra request for it below passes that place on to expression 1.
    for (int i = 0; i < NFA; i++) EXPECT_EQ(makedfa(text[i], false), d[i]) << text[i];
    makedfa(text[0], false);
    // Now slot 1 holds the least recently used expression.
    d[NFA] = makedfa(text[NFA], false);
    // Expression 1 is left out because asking for it would compile it again and push out another
    // entry before the rest were checked.
    for (int i = 0; i < NFA; i++)
        if (i != 1) {
            EXPECT_EQ(makedfa(text[i], false), d[i]) << text[i];
        }
    Dfa *again = makedfa(text[1], false);         // a miss: compiled anew
    // The evicted automaton had grown by matching, so equal state numbers prove a fresh
    // compilation. Comparing pointers would prove nothing, as the new automaton may get the old
    // address.
    EXPECT_EQ(again->laststate, again->initstate);
    // Expression 2 was requested again in the loop above and is still cached, so a different
    // pointer means the anchoring is part of the key.
    EXPECT_NE(makedfa(text[2], true), d[2]);    // the same text anchored: another slot
    compile_time = 1;
    Dfa *a = makedfa("nocache", false);
    Dfa *b = makedfa("nocache", false);
    EXPECT_NE(a, b);
    freefa(a);
    freefa(b);
    compile_time = saved;
}

// Each scenario opens the file again to read from its beginning, while buf and size carry over
// from call to call.
TEST(Regex, FnematchReadsRecordsUpToEachSeparator) {
    char path[] = "/tmp/regex_testXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const char data[] = "a\n\n\nb";
    ASSERT_EQ(write(fd, data, 5), 5);
    close(fd);
    Instream *s = instream_open(path);
    ASSERT_NE(s, nullptr);
    // Needs at least two newlines and takes as many as it can, so all three are consumed and the
    // stream stands at the b.
    Dfa *f = mkdfa("\n\n+", true);
    // Deliberately too small for the later records, so fnematch() has to enlarge the buffer. That
    // is why buf comes from malloc and both it and size are passed by address.
    int size = 2;
    char *buf = static_cast<char *>(malloc(size));
    // The separator is consumed, the rest stays in the stream.
    EXPECT_EQ(fnematch(f, s, &buf, &size, true), 1);
    EXPECT_STREQ(buf, "a");
    EXPECT_EQ(instream_getc(s), 'b');
    EXPECT_EQ(instream_getc(s), EOF);
    instream_close(s);

    // No separator: the whole input is the record, then nothing is left.
    s = instream_open(path);
    Dfa *g = mkdfa("x", true);
    EXPECT_EQ(fnematch(g, s, &buf, &size, true), 1);
    // Compares 6 bytes, the five of the file and the NUL that must end the record.
    EXPECT_EQ(memcmp(buf, data, 6), 0);
    // The last argument is true only for the first record of a stream. Here the input is used up,
    // so the result is 0.
    EXPECT_EQ(fnematch(g, s, &buf, &size, false), 0);
    instream_close(s);

    // The match runs into the end of the stream.
    s = instream_open(path);
    Dfa *h = mkdfa("b$", true);
    EXPECT_EQ(fnematch(h, s, &buf, &size, true), 1);
    EXPECT_STREQ(buf, "a\n\n\n");
    EXPECT_EQ(instream_getc(s), EOF);
    instream_close(s);
    // Records one after another; the last one ends with the stream.
    fd = open(path, O_WRONLY | O_TRUNC);
    ASSERT_EQ(write(fd, "a\nb\n\nc", 6), 6);
    close(fd);
    s = instream_open(path);
    Dfa *nl = mkdfa("\n+", true);
    // The two newlines between b and c form one separator, so no empty record appears between
    // them.
    const char *want[] = {"a", "b", "c"};
    bool first = true;
    for (const char *w : want) {
        EXPECT_EQ(fnematch(nl, s, &buf, &size, first), 1);
        EXPECT_STREQ(buf, w);
        first = false;
    }
    EXPECT_EQ(fnematch(nl, s, &buf, &size, false), 0);
    instream_close(s);
    free(buf);
    freefa(f);
    freefa(g);
    freefa(h);
    freefa(nl);
    unlink(path);
}

// ---------------------------------------------------------------------------
// A slow reference: generated expression trees rendered as text, and a
// matcher that computes the set of end positions of a subtree from a start
// position. Leftmost-longest is then read off directly.

struct Re {
    // Nodes are also built with positional initialisers in the comparison test, so the order of
    // the members from here to b matters.
    enum Kind { LIT, DOT, CLASS, NCLASS, CAT, ALT, STAR, PLUS, QUEST, REP, EMPTY, BOL, EOL } kind;
    char c = 0;
    std::string set;
    int m = 0, n = 0;          // REP bounds; n = -1 for unbounded
    // Children are not owned by the node; Gen::pool keeps them alive, so a tree must not outlive
    // its generator.
    const Re *a = nullptr, *b = nullptr;
};

// Builds random trees from a seed. The same seed yields the same sequence of expressions and
// subjects, provided the order of the pick() calls does not change.
struct Gen {
    std::mt19937 rng;
    std::vector<std::unique_ptr<Re>> pool;
    explicit Gen(unsigned seed) : rng(seed) {}
    // Returns 0 to n - 1; n must be positive.
    int pick(int n) { return static_cast<int>(rng() % n); }
    // The pool stores pointers to nodes rather than nodes, so addresses already handed out stay
    // valid when the vector grows.
    const Re *make(Re r) {
        pool.push_back(std::make_unique<Re>(r));
        return pool.back().get();
    }
    // At depth 0 only cases 0 to 3, the leaves, can be drawn, which ends the recursion. BOL and
    // EOL are not produced here; the test adds them at the outer ends.
    const Re *tree(int depth) {
        int k = depth <= 0 ? pick(4) : pick(11);
        Re r{};
        switch (k) {
        case 0: case 1: r.kind = Re::LIT; r.c = "ab"[pick(2)]; break;
        case 2: r.kind = Re::DOT; break;
        case 3: r.kind = pick(2) ? Re::CLASS : Re::NCLASS; r.set = pick(2) ? "a" : "bc"; break;
        case 4: case 5: r.kind = Re::CAT; r.a = tree(depth - 1); r.b = tree(depth - 1); break;
        case 6: r.kind = Re::ALT; r.a = tree(depth - 1); r.b = tree(depth - 1); break;
        case 7: r.kind = Re::STAR; r.a = tree(depth - 1); break;
        case 8: r.kind = pick(2) ? Re::PLUS : Re::QUEST; r.a = tree(depth - 1); break;
        case 9:
            r.kind = Re::REP; r.a = tree(depth - 1); r.m = pick(3);
            // The upper bound is -1, m or m + 1. It is never a smaller count than m, which mkdfa()
            // would refuse as an illegal repetition.
            r.n = pick(3) == 0 ? -1 : r.m + pick(2);
            break;
        default: r.kind = Re::EMPTY; break;
        }
        return make(r);
    }
};

// True for nodes whose text is a single unit, so that a following *, +, ? or {m,n} applies to the
// whole of it without parentheses.
bool atomic(const Re *r) {
    return r->kind == Re::LIT || r->kind == Re::DOT || r->kind == Re::CLASS ||
           r->kind == Re::NCLASS || r->kind == Re::EMPTY;
}

// The text must parse back to the same tree, or the two matchers would be answering different
// questions. Parentheses are added where precedence would regroup it: an ALT of a and b under a
// STAR becomes (a|b)*, not a|b*.
std::string render(const Re *r) {
    auto sub = [](const Re *x) { return atomic(x) ? render(x) : "(" + render(x) + ")"; };
    switch (r->kind) {
    case Re::LIT: return std::string(1, r->c);
    case Re::DOT: return ".";
    case Re::CLASS: return "[" + r->set + "]";
    case Re::NCLASS: return "[^" + r->set + "]";
    // An alternation inside a concatenation needs parentheses. So does "^" on the right-hand side,
    // because a^b is a syntax error, whereas a$b is accepted.
    case Re::CAT: return (r->a->kind == Re::ALT ? sub(r->a) : render(r->a)) +
                         (r->b->kind == Re::ALT || r->b->kind == Re::BOL ? sub(r->b) : render(r->b));
    case Re::ALT: return render(r->a) + "|" + render(r->b);
    case Re::STAR: return sub(r->a) + "*";
    case Re::PLUS: return sub(r->a) + "+";
    case Re::QUEST: return sub(r->a) + "?";
    case Re::REP: {
        // Bounds 1 and 1 are written {1}, 1 and 2 as {1,2}, and 1 with no upper bound as {1,}.
        std::string s = sub(r->a) + "{" + std::to_string(r->m);
        if (r->n < 0) s += ",";
        else if (r->n != r->m) s += "," + std::to_string(r->n);
        return s + "}";
    }
    case Re::EMPTY: return "()";
    case Re::BOL: return "^";
    case Re::EOL: return "$";
    }
    return "";
}

using Ends = unsigned;   // bit i: the subtree can end at subject offset i

// Keeps a reference to the subject, which must outlive it. Offsets 0 to the length each need a
// bit, so with a 32-bit Ends the subject can have at most 31 bytes; the test uses at most 7.
struct Ref {
    const std::string &s;
    bool bolok;
    // Returns the ends of all possible matches of r starting at i, as a bit set; 0 means there is
    // none. No choice is made early, so the longest match is simply the highest bit.
    Ends ends(const Re *r, int i) const {
        int n = static_cast<int>(s.size());
        switch (r->kind) {
        case Re::LIT: return i < n && s[i] == r->c ? 1u << (i + 1) : 0;
        case Re::DOT: return i < n ? 1u << (i + 1) : 0;
        case Re::CLASS: return i < n && r->set.find(s[i]) != std::string::npos ? 1u << (i + 1) : 0;
        case Re::NCLASS: return i < n && r->set.find(s[i]) == std::string::npos ? 1u << (i + 1) : 0;
        // Each end of the left part becomes a start of the right part. For (a|ab)(c|bcd) on "abcd"
        // the left part ends at 1 or 2; bcd from 1 ends at 4 and c from 2 ends at 3, so the set is
        // bits 3 and 4.
        case Re::CAT: return after(r->b, ends(r->a, i));
        case Re::ALT: return ends(r->a, i) | ends(r->b, i);
        case Re::STAR: return closure(r->a, 1u << i);
        case Re::PLUS: return closure(r->a, ends(r->a, i));
        case Re::QUEST: return (1u << i) | ends(r->a, i);
        // cur holds the ends after exactly k copies. For a{1,2} on "aa" from 0, cur is bit 0, then
        // 1, then 2, and all collects bits 1 and 2. The check against n comes before another copy
        // is taken, so {0} returns just the start. The loop relies on n being -1 or at least m.
        case Re::REP: {
            Ends cur = 1u << i, all = 0;
            for (int k = 0;; k++) {
                if (k == r->m && r->n < 0) return all | closure(r->a, cur);
                if (k >= r->m) all |= cur;
                if (k == r->n) return all;
                cur = after(r->a, cur);
            }
        }
        case Re::EMPTY: return 1u << i;
        // Clearing bolok models a search from state 2, where "^" fails even at offset 0.
        case Re::BOL: return i == 0 && bolok ? 1u : 0;
        case Re::EOL: return i == n ? 1u << i : 0;
        }
        return 0;
    }
    Ends after(const Re *r, Ends from) const {
        Ends out = 0;
        // The end of the subject is included as a start, since an empty subtree or "$" can still
        // match there.
        for (int j = 0; j <= static_cast<int>(s.size()); j++)
            if (from & (1u << j)) out |= ends(r, j);
        return out;
    }
    // Adds the ends of one more copy until nothing new appears. The set can only grow and has few
    // bits, so this stops even when the repeated subtree matches the empty text.
    Ends closure(const Re *r, Ends from) const {
        Ends all = from;
        for (Ends next = after(r, all); (next | all) != all; next = after(r, all)) all |= next;
        return all;
    }
};

// The argument must not be 0, for which __builtin_clz is undefined; the callers test for that
// first. For bits 3 and 4, value 24, there are 27 leading zeros and the result is 4.
int highest(Ends e) { return 31 - __builtin_clz(e); }

TEST(Regex, AgreesWithReferenceOnGeneratedExpressions) {
    Gen g(12345);
    for (int round = 0; round < 3000; round++) {
        const Re *r = g.tree(1 + g.pick(3));
        if (g.pick(4) == 0) r = g.make(Re{Re::CAT, 0, {}, 0, 0, g.make(Re{Re::BOL, 0, {}, 0, 0, nullptr, nullptr}), r});
        if (g.pick(4) == 0) r = g.make(Re{Re::CAT, 0, {}, 0, 0, r, g.make(Re{Re::EOL, 0, {}, 0, 0, nullptr, nullptr})});
        std::string text = render(r);
        Dfa *unanch = mkdfa(text.c_str(), false);
        Dfa *anch = mkdfa(text.c_str(), true);
        // The same two automata serve all eight subjects, so states built for one subject are
        // reused, and checked, on the next.
        for (int k = 0; k < 8; k++) {
            std::string s;
            for (int len = g.pick(8); len > 0; len--) s += "abc"[g.pick(3)];
            for (bool bolok : {true, false}) {
                Ref ref{s, bolok};
                int n = static_cast<int>(s.size());
                int pb = -1, pl = -1, nb = -1, nl = -1;
                // The first start with any end is the leftmost match, and its highest end the
                // longest. Offset n is tried too, because an empty match at the end counts for
                // pmatch().
                for (int i = 0; i <= n && pb < 0; i++) {
                    Ends e = ref.ends(r, i);
                    if (e) { pb = i; pl = highest(e) - i; }
                }
                // Follows the rules of nematch(): a start whose only match is empty is passed
                // over, and the end of the subject is not a start.
                for (int i = 0; i < n && nb < 0; i++) {
                    Ends e = ref.ends(r, i);
                    if (e && highest(e) > i) { nb = i; nl = highest(e) - i; }
                }
                std::string where = "/" + text + "/ on \"" + s + "\"" + (bolok ? "" : " from state 2");
                int saved = anch->initstate;
                if (!bolok) anch->initstate = 2;
                ASSERT_EQ(pmatch(anch, s.c_str()), pb >= 0) << "pmatch " << where;
                if (pb >= 0) {
                    ASSERT_EQ(patbeg - s.c_str(), pb) << "pmatch " << where;
                    ASSERT_EQ(patlen, pl) << "pmatch " << where;
                }
                ASSERT_EQ(nematch(anch, s.c_str()), nb >= 0) << "nematch " << where;
                if (nb >= 0) {
                    ASSERT_EQ(patbeg - s.c_str(), nb) << "nematch " << where;
                    ASSERT_EQ(patlen, nl) << "nematch " << where;
                }
                // Must be undone before the next subject, whose first pass expects "^" to work.
                anch->initstate = saved;
                // The automaton for match() keeps its own initial state, so it can be compared
                // only with the pass in which "^" is allowed.
                if (bolok) {
                    ASSERT_EQ(match(unanch, s.c_str()), pb >= 0) << "match " << where;
                }
            }
        }
        freefa(unanch);
        freefa(anch);
    }
}

} // namespace
