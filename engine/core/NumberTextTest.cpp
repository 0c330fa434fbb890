/*
 * Holds the library-free number forms against the standard library's and checks that written
 * floats read back unchanged. The first three tests compile only where the library has
 * floating-point charconv; they give both sides the same input and compare the results. The last
 * test goes through ToChars and FromChars, so it is compiled everywhere and exercises whichever
 * form the build selected. Random inputs come from fixed seeds, so a failure can be repeated.
 */
#include "engine/core/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/BitCast.h"

namespace engine {
namespace {

// The fallbacks are what the web build runs; on this build the standard library's forms are the
// reference they must match text for text.
#if defined(__cpp_lib_to_chars)

template <class T>
std::string Std(T value) {
    // The shortest form of a double needs at most 24 characters, as in "-2.2250738585072014e-308".
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

// A float arrives here widened to double; without isFloat its text would carry the extra digits of
// the double.
std::string Fallback(double value, bool isFloat) {
    char buffer[64];
    auto r = number_text::FormatShortest(buffer, buffer + sizeof buffer, value, isFloat);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buffer, r.ptr);
}

TEST(NumberText, ShortestTextMatchesTheStandardLibrary) {
    // Covers both zeros, the smallest subnormal, the largest finite double, and the sizes where
    // plain and exponent form change over: 1200 stays "1200" but 1e5 becomes "1e+05", and 0.001
    // stays plain but 1e-4 becomes "1e-04".
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  0.1,
                                  0.5,
                                  12.5,
                                  100.0,
                                  1200.0,
                                  1e5,
                                  1e6,
                                  1e7,
                                  1e8,
                                  1e16,
                                  1e17,
                                  1e21,
                                  1e22,
                                  1e23,
                                  1e-4,
                                  1e-5,
                                  1e-7,
                                  0.001,
                                  123456.0,
                                  1.0 / 3,
                                  2.0 / 3,
                                  5e-324,
                                  1.7976931348623157e308,
                                  0.3,
                                  4.35,
                                  -7.25e-9,
                                  123456789.0,
                                  1234567890123.0,
                                  0.000123};
    std::mt19937_64 random(7);
    // Each round adds up to two values: a random bit pattern, dropped if it is infinity or NaN,
    // and a multiple of 0.001 from -1000 to 1000.
    for (int i = 0; i < 5000; ++i) {
        double d = BitCast<double>(random());
        if (std::isfinite(d)) values.push_back(d);
        // Numbers of the sizes the game writes: coordinates, seconds, amounts.
        values.push_back(static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) /
                         1000.0);
    }
    for (double v : values) {
        ASSERT_EQ(Fallback(v, false), Std(v)) << "double " << Std(v);
        const float f = static_cast<float>(v);
        // Many doubles lie beyond the float range, the largest one in the list among them; these
        // are compared only as doubles.
        if (std::isfinite(f)) {
            ASSERT_EQ(Fallback(f, true), Std(f)) << "float " << Std(f);
        }
    }
    // The loop sees finite values only, so these are checked here against literal texts.
    EXPECT_EQ(Fallback(std::numeric_limits<double>::infinity(), false), "inf");
    EXPECT_EQ(Fallback(-std::numeric_limits<double>::infinity(), false), "-inf");
    EXPECT_EQ(Fallback(std::numeric_limits<double>::quiet_NaN(), false), "nan");
}

TEST(NumberText, FixedPrecisionMatchesTheStandardLibrary) {
    // -1.5 with no decimals is an exact tie and rounds to even, "-2"; -0.0004 with three decimals
    // keeps its sign as "-0.000".
    for (double v : {0.0, 1.0, -1.5, 0.0005, 0.0015, 2.675, 123456.789, -0.0004, 1e20}) {
        for (int precision : {0, 1, 3, 6}) {
            char a[128], b[128];
            auto ra = std::to_chars(a, a + sizeof a, v, std::chars_format::fixed, precision);
            auto rb = number_text::FormatPrecision(b, b + sizeof b, v, std::chars_format::fixed, precision);
            EXPECT_EQ(std::string(b, rb.ptr), std::string(a, ra.ptr)) << v << " " << precision;
        }
    }
    // Three bytes are too few both for "12.500" and for "12.5".
    char tiny[3];
    EXPECT_EQ(number_text::FormatPrecision(tiny, tiny + sizeof tiny, 12.5, std::chars_format::fixed, 3).ec,
              std::errc::value_too_large);
    EXPECT_EQ(number_text::FormatShortest(tiny, tiny + sizeof tiny, 12.5, false).ec,
              std::errc::value_too_large);
}

TEST(NumberText, ParsingMatchesTheStandardLibrary) {
    // Several of these are accepted only in part, and both parsers must stop at the same place:
    // "0x10" takes the "0", "1e+" the "1", "infin" the "inf" and "1..2" the "1.". "3.5e38" fits a
    // double but overflows a float.
    const std::vector<std::string> texts = {"0",
                                            "-0",
                                            "1.5",
                                            "-2.25",
                                            ".5",
                                            "5.",
                                            "1e3",
                                            "1E-3",
                                            "1e",
                                            "1e+",
                                            "2e+2x",
                                            "+1",
                                            " 1",
                                            "-",
                                            ".",
                                            "",
                                            "abc",
                                            "inf",
                                            "-INF",
                                            "infinity",
                                            "infin",
                                            "nan",
                                            "nan(1)",
                                            "nan(",
                                            "0x10",
                                            "-0x1p3",
                                            "1e400",
                                            "-1e400",
                                            "1e-400",
                                            "12.5 rest",
                                            "1.0000000000000000000001",
                                            "340282350000000000000000000000000000000",
                                            "3.5e38",
                                            "00012",
                                            "1..2"};
    for (const std::string& t : texts) {
        const char* first = t.data();
        const char* last = t.data() + t.size();
        // No text above has the value 99, so an output left alone can be told from a parsed one.
        double a = 99, b = 99;
        auto ra = std::from_chars(first, last, a);
        auto rb = number_text::ParseDouble(first, last, b);
        EXPECT_EQ(rb.ec, ra.ec) << '"' << t << '"';
        EXPECT_EQ(rb.ptr - first, ra.ptr - first) << '"' << t << '"';
        // Comparing bits tells -0 from 0. For NaN only the error code and the end pointer are
        // compared.
        if (ra.ec == std::errc() && !std::isnan(a)) {
            EXPECT_EQ(BitCast<std::uint64_t>(b), BitCast<std::uint64_t>(a)) << t;
        }
        if (ra.ec != std::errc()) {
            EXPECT_EQ(b, 99) << "a failed parse leaves the value alone: " << t;
        }

        // Floats get their own pass because their range and rounding differ from those of doubles.
        float fa = 99, fb = 99;
        auto rfa = std::from_chars(first, last, fa);
        auto rfb = number_text::ParseFloat(first, last, fb);
        EXPECT_EQ(rfb.ec, rfa.ec) << "float \"" << t << '"';
        EXPECT_EQ(rfb.ptr - first, rfa.ptr - first) << "float \"" << t << '"';
        if (rfa.ec == std::errc() && !std::isnan(fa)) {
            EXPECT_EQ(fb, fa) << t;
        }
    }
}

#endif

TEST(NumberText, ShortestTextReadsBackAsTheSameValue) {
    std::mt19937 random(3);
    for (int i = 0; i < 5000; ++i) {
        // Any 32-bit pattern may come up, so subnormals and both signs are covered; infinities and
        // NaNs are skipped.
        const float f = BitCast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(f)) continue;
        char buffer[64];
        auto w = ToChars(buffer, buffer + sizeof buffer, f);
        ASSERT_EQ(w.ec, std::errc());
        float back = 0;
        auto r = FromChars(buffer, w.ptr, back);
        ASSERT_EQ(r.ec, std::errc());
        // The whole text must be consumed; a parse that stopped early could otherwise go
        // unnoticed.
        ASSERT_EQ(r.ptr, w.ptr);
        // Equal bits are a stricter test than equal values, which would let a lost sign of zero
        // pass.
        ASSERT_EQ(BitCast<std::uint32_t>(back), BitCast<std::uint32_t>(f)) << std::string(buffer, w.ptr);
    }
}

}  // namespace
}  // namespace engine
