// Value conversions, the number test, escape processing, buffer growth and
// the hash tables, checked against the platform routines where they must
// agree byte for byte.
#include "awk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Integral values take a fast path that must give what "%.30g" gives.
TEST(Values, IntegralConversionMatchesPrintf) {
    const double cases[] = {
        0.0, -0.0, 1, -1, 9, 10, 99, 100, 123456, -123456,
        9007199254740992.0,       // 2^53
        9007199254740994.0,       // 2^53 + 2
        -9007199254740992.0,
        1e15, 1e16, 1e17, 1e18, -1e18,
        9199999999999999488.0,    // just below the fast path's bound
        9223372036854775808.0,    // 2^63
        -9223372036854775808.0,
        18446744073709551616.0,   // 2^64
        1e19, 1e21, 1e22, 1e29, 1e30, -1e30, 1e31, 1e300, 1.7976931348623157e308,
        12345678901234567.0, 4503599627370497.0,
    };
    for (double d : cases) {
        char want[256], got[256];
        snprintf(want, sizeof want, "%.30g", d);
        int n = numtostr(got, d, "%.6g");
        EXPECT_STREQ(got, want) << "value " << want;
        EXPECT_EQ(n, static_cast<int>(strlen(want))) << "value " << want;
    }
}

TEST(Values, ConversionFormats) {
    struct Row {
        double value;
        const char *fmt;
        const char *want;
    } rows[] = {
        {0.1, "%.6g", "0.1"},
        {0.1, "%.2f", "0.10"},
        {3.14159, "%.2f", "3.14"},
        {0.12345678901234567, "%.17g", "0.12345678901234566"},
        {1234567890123456.7, "%.17g", "1234567890123456.8"},
        {1e-5, "%.6g", "1e-05"},
        // Other conversions take the number as printf gives it to them.
        {2.5, "%d", "2"},
        {-2.5, "%i", "-2"},
        {255.5, "%x", "ff"},
        {-1.5, "%u", "18446744073709551615"},
        {7.2, "<%5.3d>", "<  007>"},
        {9.9, "%ld", "9"},
        {65.5, "%c", "A"},
        {0.5, "a%c%%b", "a"},        // the NUL of %c ends the text
        {66.1, "%%%c%%", "%B%"},
        {1.5, "%lf", "1.500000"},
        {2.5, "%s", "2.5"},
        {3.14159265, "%8s|", " 3.14159|"},
        {1.5, "%F", "1.5"},          // no conversion printf defines: "%.6g"
        {1.5, "%*d", "1.5"},
        {1.5, "%d%d", "1.5"},
        {2.5, "%5.1f%%", "  2.5%"},
        {2.5, "<%e>", "<2.500000e+00>"},
        {2.5, "%e%e", "2.5"},
        {2.5, "%*g", "2.5"},
        {2.5, "%Lg", "2.5"},
        {2.5, "%", "2.5"},
        {2.5, "no conversion", "2.5"},
        {2.5, "%a", "0x1.4p+1"},
        {3.0, "%.2f", "3"},          // integral values ignore the format
        {INFINITY, "%.6g", "+inf"},
        {-INFINITY, "%.6g", "-inf"},
        {NAN, "%.6g", "+nan"},
        {-NAN, "%.6g", "-nan"},
    };
    for (const Row &r : rows) {
        char got[256];
        numtostr(got, r.value, r.fmt);
        EXPECT_STREQ(got, r.want) << "format " << r.fmt;
    }
    char got[256];
    int n = numtostr(got, 0.5, "%.300f");
    EXPECT_EQ(n, 255);
    EXPECT_EQ(strlen(got), 255u);
}

// "%.Pg" has its own fast path: it must agree with the platform formatter
// everywhere, in particular next to rounding boundaries.
TEST(Values, ShortGFormatsMatchPrintf) {
    std::vector<double> values = {
        0.5, 1.5, 2.5, 0.15, 0.25, 0.35, 1e-5, 1.5e-5, 9.9999995e-5, 0.0001, 0.00012345,
        999999.5, 999999.4, 999999.6, 99999.95, 9999995.5, 123456.5, 1234567.5, 0.1 + 0.2,
        2.0 / 3, -2.0 / 3, 1e14 + 0.5, 1e15 - 0.5, 3.14159265358979, -1e-15 * 1.5, 1.0000005,
        4.35, 2.675, 1.005, 0.9999995, 0.99999949999, 9.5, 99.5, 0.095,
    };
    // Values that are decimal fractions, and raw bit patterns, over many magnitudes.
    unsigned long long x = 88172645463325252ULL;
    for (int i = 0; i < 200000; i++) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        double m = static_cast<double>(x % 100000000) + 0.5 * static_cast<double>(x >> 62);
        int sh = static_cast<int>((x >> 40) % 30);
        values.push_back((x & 1 ? -m : m) / std::pow(10.0, sh));
        double bits;
        unsigned long long b = (x & 0x800fffffffffffffULL) | ((990ULL + (x >> 52) % 100) << 52);
        memcpy(&bits, &b, sizeof bits);
        values.push_back(bits);
    }
    static const char *fmts[] = {"%.1g", "%.2g", "%.3g", "%.4g", "%.5g", "%.6g", "%.7g", "%.8g"};
    for (double d : values) {
        if (std::floor(d) == d) continue;
        for (const char *fmt : fmts) {
            char want[256], got[256];
            snprintf(want, sizeof want, fmt, d);
            numtostr(got, d, fmt);
            ASSERT_STREQ(got, want) << fmt << " of " << want;
        }
    }
}

TEST(Values, CheckFormat) {
    struct Row {
        const char *fmt;
        bool ok;
    } rows[] = {
        {"%.6g", true},  {"%g", true},      {"%-+ #010.3E", true}, {"x%Gy", true},
        {"%%%f", true},  {"%a%%", true},    {"%A", true},          {"%s", false},
        {"%d", false},   {"%c", false},     {"%%", false},         {"", false},
        {"%", false},    {"%.", false},     {"%e%f", false},       {"%*g", false},
        {"%.*g", false}, {"%lf", false},    {"%n", false},         {"%5", false},
    };
    for (const Row &r : rows) EXPECT_EQ(checkfmt(r.fmt), r.ok) << r.fmt;
}

// The decimal fast path must agree bit for bit with strtod.
TEST(Values, DecimalsMatchStrtod) {
    const char *texts[] = {
        "0", "-0", "+0", "1", "-1", "12", "3.0", ".5", "5.", "-.5", "0.1", "0.3",
        "123456789", "9007199254740992", "9007199254740993", "9007199254740991.5",
        "1000000000000000", "10000000000000000", "0.12345678901234567",
        "1234567890123456.7", "0.0000000000000000000001", "0.00000000000000000000001",
        "3.14159265358979323846", "00000000000000000000000012", "99999999999999999999",
        "4.35", "2.675", "1.0000000000000002", "0.30000000000000004",
        "123.456e2", "1e-5", "1E5",
    };
    for (const char *t : texts) {
        double got = -12345;
        ASSERT_TRUE(is_valid_number(t, false, nullptr, &got)) << t;
        double want = strtod(t, nullptr);
        EXPECT_EQ(memcmp(&got, &want, sizeof got), 0) << t << ": " << got << " vs " << want;
    }
}

TEST(Values, IsValidNumber) {
    struct Row {
        const char *text;
        bool strict;          // answer with no trailing text allowed
        bool loose;           // answer with trailing text allowed
        bool no_trailing;     // only blanks after the number
        double value;         // checked when loose is true (NAN: check for a NaN)
    } rows[] = {
        {"12", true, true, true, 12},
        {" 12 ", true, true, true, 12},
        {"\t-3.5\n", true, true, true, -3.5},
        {"12abc", false, true, false, 12},
        {"12 abc", false, true, false, 12},
        {"abc", false, false, false, 0},
        {"", false, false, false, 0},
        {"   ", false, false, false, 0},
        {".", false, false, false, 0},
        {"+", false, false, false, 0},
        {"-x", false, false, false, 0},
        {"+.5", true, true, true, 0.5},
        {"0x1A", true, true, true, 26},
        {"0x1p3", true, true, true, 8},
        {"0x", false, true, false, 0},
        {"1e5", true, true, true, 1e5},
        {"1e", false, true, false, 1},
        {"1e+", false, true, false, 1},
        {"1e999", false, false, false, 0},
        {"-1e999", false, false, false, 0},
        {"1e-999", false, false, false, 0},
        {"nan", false, false, false, 0},
        {"inf", false, false, false, 0},
        {"infinity", false, false, false, 0},
        {"+inf", true, true, true, INFINITY},
        {"-INF", true, true, true, -INFINITY},
        {"+infinity", false, false, false, 0},
        {"+nan", true, true, true, NAN},
        {"-nan ", true, true, true, NAN},
        {"+nanx", false, false, false, 0},
        {"+inf x", false, true, false, INFINITY},
        {"\xe9" "12", false, false, false, 0},
        {"1,5", false, true, false, 1},
    };
    for (const Row &r : rows) {
        bool nt = true;
        double v = -1;
        EXPECT_EQ(is_valid_number(r.text, false, &nt, &v), r.strict) << r.text;
        nt = true;
        v = -1;
        EXPECT_EQ(is_valid_number(r.text, true, &nt, &v), r.loose) << r.text;
        EXPECT_EQ(nt, r.no_trailing) << r.text;
        if (!r.loose) continue;
        if (std::isnan(r.value))
            EXPECT_TRUE(std::isnan(v)) << r.text;
        else
            EXPECT_EQ(v, r.value) << r.text;
    }
    double v = 0;
    ASSERT_TRUE(is_valid_number("-nan", false, nullptr, &v));
    EXPECT_TRUE(std::signbit(v));
    ASSERT_TRUE(is_valid_number("+nan", false, nullptr, &v));
    EXPECT_FALSE(std::signbit(v));
    ASSERT_TRUE(is_valid_number("-0", false, nullptr, &v));
    EXPECT_TRUE(std::signbit(v));
}

TEST(Values, Qstring) {
    struct Row {
        const char *in;
        std::string want;
    } rows[] = {
        {"plain", "plain"},
        {"a\\tb", "a\tb"},
        {"\\a\\b\\f\\n\\r\\t\\v\\\\", "\a\b\f\n\r\t\v\\"},
        {"a\\101b", "aAb"},
        {"\\0", std::string(1, '\0')},
        {"\\1234", "S4"},
        {"\\9", "\t"},
        {"\\18", "\x10"},
        {"\\777", "\xff"},
        {"\\q", "q"},
        {"\\x41", "x41"},
        {"ab\\", "ab\\"},
        {"\xe9\\\xe9", "\xe9\xe9"},
        {"", ""},
    };
    for (const Row &r : rows) {
        char *got = qstring(r.in, '\0');
        // "\0" ends the C string early; compare what is there.
        EXPECT_EQ(std::string(got), r.want.substr(0, strlen(got))) << r.in;
        EXPECT_EQ(strlen(got), strlen(r.want.c_str())) << r.in;
        free(got);
    }
}

TEST(Values, Adjbuf) {
    struct Row {
        int size, minlen, quantum, want;
    } rows[] = {
        {100, 101, 64, 256}, {100, 128, 64, 256},       {100, 100, 64, 100},
        {100, 50, 64, 100},  {10, 11, 0, 20},          {8192, 8193, 8192, 16384},
        {100, 1000, 64, 1024}, {1000, 1001, 0, 2000},
    };
    for (const Row &r : rows) {
        int size = r.size;
        char *buf = static_cast<char *>(malloc(static_cast<size_t>(size)));
        memcpy(buf, "hello", 6);
        char *p = buf + 3;
        EXPECT_EQ(adjbuf(&buf, &size, r.minlen, r.quantum, &p, "test"), 1);
        EXPECT_EQ(size, r.want) << r.size << " " << r.minlen << " " << r.quantum;
        EXPECT_EQ(p, buf + 3);
        EXPECT_STREQ(buf, "hello");
        free(buf);
    }
    int size = 16;
    char *buf = static_cast<char *>(malloc(16));
    EXPECT_EQ(adjbuf(&buf, &size, INT_MAX, 1 << 20, nullptr, nullptr), 0);
    EXPECT_EQ(size, 16);
    free(buf);
}

TEST(Values, ToInt) {
    EXPECT_EQ(toint(3.9), 3);
    EXPECT_EQ(toint(-3.9), -3);
    EXPECT_EQ(toint(1e300), INT_MAX);
    EXPECT_EQ(toint(-1e300), INT_MIN);
    EXPECT_EQ(toint(INFINITY), INT_MAX);
    EXPECT_EQ(toint(NAN), 0);
    EXPECT_EQ(toint(2147483647.5), INT_MAX);
}

TEST(Symtab, Hash) {
    EXPECT_EQ(hash("abc", UINT_MAX), 96354u);
    EXPECT_EQ(hash("abc", 50), 4u);
    EXPECT_EQ(hash("\xe9", UINT_MAX), 4294967273u);
    EXPECT_EQ(hash("\xe9", 50), 23u);
    EXPECT_EQ(hash("", 50), 0u);
}

// The names in each bucket, chain order, joined with "|" between buckets.
std::string layout(const Array *tp) {
    std::string s;
    for (int i = 0; i < tp->size; i++) {
        if (i) s += "|";
        for (const Cell *c = tp->buckets[i]; c; c = c->next) s += c->name;
    }
    return s;
}

TEST(Symtab, GrowthAndChainOrder) {
    Array *tp = makesymtab(1);
    setsymtab("a", "1", 0, STR, tp);
    setsymtab("b", "2", 0, STR, tp);
    EXPECT_EQ(tp->size, 1);
    EXPECT_EQ(layout(tp), "ba");
    // The third name grows the table to 4 and then goes to the head of its chain.
    setsymtab("e", "3", 0, STR, tp);
    EXPECT_EQ(tp->size, 4);
    EXPECT_EQ(tp->count, 3);
    EXPECT_EQ(layout(tp), "|ea|b|");  // 'a' = 97, 'e' = 101: both 1 mod 4
    for (int i = 5; i <= 9; i++) setsymtab(std::string(1, char('a' + i)).c_str(), "", 0, STR, tp);
    EXPECT_EQ(tp->size, 4);
    setsymtab("z", "", 0, STR, tp);
    EXPECT_EQ(tp->size, 16);
    EXPECT_EQ(tp->count, 9);

    Array *big = makesymtab(NSYMTAB);
    for (int i = 0; i < 100; i++) setsymtab(std::to_string(i).c_str(), "", 0, STR, big);
    EXPECT_EQ(big->size, 50);
    setsymtab("100", "", 0, STR, big);
    EXPECT_EQ(big->size, 200);
    EXPECT_EQ(big->count, 101);
}

// Every cell sits in the chain of bucket hash(name, size), whatever the
// table's starting size and however often it grew.
TEST(Symtab, CellsSitInTheirBuckets) {
    for (int start : {1, 3, 7, 50, 64, 1000}) {
        Array *tp = makesymtab(start);
        for (int i = 0; i < 5000; i++) {
            std::string k = "k" + std::to_string(i * 7919) + "\xe9\x80";
            setsymtab(k.c_str(), "", 0, STR, tp);
        }
        int n = 0;
        for (int b = 0; b < tp->size; b++)
            for (const Cell *c = tp->buckets[b]; c; c = c->next, n++)
                ASSERT_EQ(hash(c->name, static_cast<unsigned>(tp->size)), unsigned(b));
        EXPECT_EQ(n, 5000);
        EXPECT_EQ(tp->count, 5000);
        ASSERT_NE(lookup("k7919\xe9\x80", tp), nullptr);
        EXPECT_EQ(lookup("k7919\xe9", tp), nullptr);
        Cell arr{};
        arr.flags = ARR;
        arr.arr = tp;
        freesymtab(&arr);
    }
}

TEST(Symtab, RehashReversesCellsThatMeet) {
    // In 1 bucket the chain is c b a; "a" (97) and "e" (101) and "i" (105)
    // all fall in bucket 1 of 4, visited in chain order and pushed to the head.
    Array *tp = makesymtab(1);
    setsymtab("a", "", 0, STR, tp);
    setsymtab("e", "", 0, STR, tp);
    EXPECT_EQ(layout(tp), "ea");
    rehash(tp);
    EXPECT_EQ(tp->size, 4);
    EXPECT_EQ(layout(tp), "|ae||");
}

TEST(Symtab, EnterLookupFree) {
    Array *tp = makesymtab(NSYMTAB);
    Cell *a = setsymtab("A", "upper", 1, STR | NUM, tp);
    Cell *b = setsymtab("a", "lower", 2, STR, tp);
    EXPECT_NE(a, b);
    unsigned flags = a->flags;
    Cell *again = setsymtab("A", "other", 9, NUM, tp);
    EXPECT_EQ(again, a);
    EXPECT_STREQ(a->strval, "upper");
    EXPECT_EQ(a->numval, 1);
    EXPECT_EQ(a->flags, flags);
    EXPECT_EQ(a->kind, CELLVAL);
    EXPECT_EQ(a->subkind, SUBNEW);
    setsymtab("1", "", 0, STR, tp);
    EXPECT_NE(lookup("1", tp), nullptr);
    EXPECT_EQ(lookup("01", tp), nullptr);

    Cell arr{};
    arr.flags = ARR;
    arr.arr = tp;
    arr.name = const_cast<char *>("arr");
    std::string before = layout(tp);
    freeelem(&arr, "nothere");
    EXPECT_EQ(layout(tp), before);
    EXPECT_EQ(tp->count, 3);
    freeelem(&arr, "A");
    EXPECT_EQ(lookup("A", tp), nullptr);
    EXPECT_NE(lookup("a", tp), nullptr);
    EXPECT_EQ(tp->count, 2);
    freesymtab(&arr);
}

// Short strings of table cells live inside the cell's block; assignments
// move between the inline area and owned copies, including from the
// cell's own string.
// A short string lives in the cell's block until a longer one needs a
// buffer, which the cell then keeps for the shorter strings that follow.
TEST(Symtab, StringsMoveBetweenInlineAndOwned) {
    Array *tp = makesymtab(NSYMTAB);
    Cell *c = setsymtab("v", "xyz", 0, STR, tp);
    setsval(c, "ab");
    EXPECT_STREQ(c->strval, "ab");
    EXPECT_NE(c->flags & DONTFREE, 0u);
    setsval(c, c->strval + 1);
    EXPECT_STREQ(c->strval, "b");
    std::string longer(300, 'y');
    setsval(c, longer.c_str());
    EXPECT_EQ(c->flags & DONTFREE, 0u);
    const char *kept = c->strval;
    setsval(c, c->strval + 290);
    EXPECT_STREQ(c->strval, "yyyyyyyyyy");
    EXPECT_EQ(c->strval, kept);
    EXPECT_EQ(c->flags & DONTFREE, 0u);
    setsval(c, c->strval);
    EXPECT_STREQ(c->strval, "yyyyyyyyyy");
    setfval(c, 0.25);
    EXPECT_STREQ(getsval(c), "0.25");
    setfval(c, 1e-20 / 3);
    EXPECT_STREQ(getsval(c), "3.33333e-21");
    setfval(c, 123456789.5);
    EXPECT_STREQ(getsval(c), "1.23457e+08");
    EXPECT_EQ(getfval(c), 123456789.5);
    Cell arr{};
    arr.flags = ARR;
    arr.arr = tp;
    freeelem(&arr, "v");
    EXPECT_EQ(tp->count, 0);
    setsymtab("w", longer.c_str(), 0, STR, tp);
    setsymtab("z", "short", 0, STR, tp);
    freesymtab(&arr);
}

// A numeric read of a text makes it a number too only when nothing but
// blanks follows and it is not a constant; no cell receives negative zero.
TEST(Values, NumericReadsAndZero) {
    Array *tp = makesymtab(NSYMTAB);
    struct Row {
        const char *text;
        unsigned flags;
        double value;
        bool becomesnum;
    } rows[] = {
        {" 12 ", STR, 12, true},      {"12abc", STR, 12, false}, {"abc", STR, 0, false},
        {"", STR, 0, false},          {"0x10", STR, 16, true},   {"12", STR | CON, 12, false},
        {"-3e2", STR, -300, true},    {"1e999", STR, 0, false},
    };
    int i = 0;
    for (const Row &r : rows) {
        Cell *c = setsymtab(("n" + std::to_string(i++)).c_str(), r.text, 0, r.flags, tp);
        EXPECT_EQ(getfval(c), r.value) << r.text;
        EXPECT_EQ((c->flags & NUM) != 0, r.becomesnum) << r.text;
        EXPECT_STREQ(getsval(c), r.text) << r.text;
    }
    Cell *z = setsymtab("z", "", 0, NUM, tp);
    EXPECT_EQ(setfval(z, -0.0), 0.0);
    EXPECT_FALSE(std::signbit(z->numval));
    EXPECT_STREQ(getsval(z), "0");
    Cell arr{};
    arr.flags = ARR;
    arr.arr = tp;
    freesymtab(&arr);
}

// A removed cell stays a well-formed empty value for a late reader, and
// its block serves a later cell of the same size once younger removed
// blocks wait behind it.
TEST(Symtab, RemovedCellsAreEmptyAndReused) {
    Array *tp = makesymtab(NSYMTAB);
    Cell arr{};
    arr.flags = ARR;
    arr.arr = tp;
    Cell *c = setsymtab("k1", std::string(50, 'v').c_str(), 7, STR | NUM, tp);
    freeelem(&arr, "k1");
    EXPECT_EQ(lookup("k1", tp), nullptr);
    EXPECT_STREQ(getsval(c), "");
    EXPECT_EQ(getfval(c), 0);
    setsval(c, std::string(60, 'w').c_str());  // a late writer
    Cell *d = setsymtab("k2", "new", 0, STR, tp);
    EXPECT_NE(d, c);
    std::vector<Cell *> made;
    for (int i = 0; i < 200; i++) made.push_back(setsymtab(("q" + std::to_string(i)).c_str(), "", 0, STR, tp));
    for (int i = 0; i < 200; i++) freeelem(&arr, ("q" + std::to_string(i)).c_str());
    bool reused = false;
    for (int i = 0; i < 300; i++)
        reused |= setsymtab(("r" + std::to_string(i)).c_str(), "x", 0, STR, tp) == c;
    EXPECT_TRUE(reused);
    EXPECT_STREQ(getsval(c), "x");
    freesymtab(&arr);
}

} // namespace
