// Number text without the standard library's floating-point charconv where it is missing. The
// fallback reads with strtod/strtof and writes with snprintf; both are exact in the "C" locale, the
// only one the web build has. The shortest form takes the fewest significant digits that read back
// as the same value and then lays them out as std::to_chars would.
#include "engine/core/NumberText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {

namespace number_text {

namespace {

// Lowers only the text's letters, so word must already be lower case. Text that ends inside the
// word does not match.
bool StartsWithNoCase(const char* p, const char* last, const char* word) {
    for (; *word != '\0'; ++p, ++word) {
        if (p == last) return false;
        char c = *p;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != *word) return false;
    }
    return true;
}

// How much of [first, last) std::from_chars would take as a general-format number; 0 for none.
std::size_t NumberLength(const char* first, const char* last) {
    const char* p = first;
    // Only a minus is taken. A leading '+' or blank stays in place, finds no digit below and ends
    // as length 0.
    if (p != last && *p == '-') ++p;
    // The longer word goes first: "infinity" takes 8 characters, while "infin" fails here and
    // falls through to "inf" with 3.
    if (StartsWithNoCase(p, last, "infinity")) return static_cast<std::size_t>(p + 8 - first);
    if (StartsWithNoCase(p, last, "inf")) return static_cast<std::size_t>(p + 3 - first);
    if (StartsWithNoCase(p, last, "nan")) {
        p += 3;
        // "nan(chars)" takes its parenthesised part only when it is closed.
        if (p != last && *p == '(') {
            // q scans ahead and p follows only if the parenthesis closes: "nan(1)" gives 6, "nan("
            // gives 3.
            const char* q = p + 1;
            while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        return static_cast<std::size_t>(p - first);
    }
    const char* digitsStart = p;
    while (p != last && *p >= '0' && *p <= '9') ++p;
    // Digits on either side of the point are enough, so "5." and ".5" pass while "-" and "." give
    // 0.
    bool any = p != digitsStart;
    if (p != last && *p == '.') {
        const char* afterPoint = ++p;
        while (p != last && *p >= '0' && *p <= '9') ++p;
        any = any || p != afterPoint;
    }
    if (!any) return 0;
    if (p != last && (*p == 'e' || *p == 'E')) {
        // The exponent counts only with at least one digit: "2e+2x" has length 4, but "1e+" has
        // length 1, stopping before the 'e'.
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        const char* expDigits = q;
        while (q != last && *q >= '0' && *q <= '9') ++q;
        if (q != expDigits) p = q;
    }
    return static_cast<std::size_t>(p - first);
}

// Shared by both widths. value is written only on success, and an out-of-range number still
// returns the pointer past its text.
template <class T, class Read>
std::from_chars_result Parse(const char* first, const char* last, T& value, Read read) {
    const std::size_t length = NumberLength(first, last);
    if (length == 0) return {first, std::errc::invalid_argument};
    // strtod needs a terminated copy, and reads hexadecimal that from_chars would not: the copy
    // holds only what NumberLength accepted.
    const std::string text(first, length);
    // strtod and strtof set errno on failure but do not clear it, so an earlier ERANGE would be
    // taken for this call's.
    errno = 0;
    char* end = nullptr;
    const T parsed = read(text.c_str(), &end);
    // ERANGE may also be set for a subnormal result, which is a valid number and is kept. Only
    // overflow to infinity and underflow to zero are errors, such as "1e400" and "1e-400" for a
    // double.
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0))
        return {first + length, std::errc::result_out_of_range};
    value = parsed;
    return {first + length, std::errc()};
}

// Writes no terminator; the returned pointer marks the end. Text that does not fit is not written
// even in part.
std::to_chars_result Copy(char* first, char* last, const char* text, std::size_t length) {
    if (static_cast<std::size_t>(last - first) < length) return {last, std::errc::value_too_large};
    std::memcpy(first, text, length);
    return {first + length, std::errc()};
}

}  // namespace

std::from_chars_result ParseDouble(const char* first, const char* last, double& value) {
    return Parse(first, last, value, [](const char* s, char** e) { return std::strtod(s, e); });
}

// strtof rounds once, straight to float; going through double would round twice and could land on
// a neighbouring float.
std::from_chars_result ParseFloat(const char* first, const char* last, float& value) {
    return Parse(first, last, value, [](const char* s, char** e) { return std::strtof(s, e); });
}

// isFloat says that value was widened from a float, so the digits need only tell it from other
// floats: 0.1f gives "0.1", not "0.10000000149011612".
std::to_chars_result FormatShortest(char* first, char* last, double value, bool isFloat) {
    if (std::isnan(value))
        return Copy(first, last, std::signbit(value) ? "-nan" : "nan", std::signbit(value) ? 4 : 3);
    if (std::isinf(value)) return Copy(first, last, value < 0 ? "-inf" : "inf", value < 0 ? 4 : 3);
    if (value == 0) return Copy(first, last, std::signbit(value) ? "-0" : "0", std::signbit(value) ? 2 : 1);

    // The fewest significant digits that read back as the same value, from "%.*e".
    char sci[64];
    // Counts significant digits, one of them before the point, hence the precision digits - 1.
    // Seventeen are enough for any double and nine for any float.
    int digits = 1;
    for (; digits <= 17; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, value);
        const bool same = isFloat ? std::strtof(sci, nullptr) == static_cast<float>(value)
                                  : std::strtod(sci, nullptr) == value;
        if (same) break;
    }
    if (digits > 17) digits = 17;
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, value);

    // Split "-d.ddde+XX" into its sign, digits and exponent.
    const bool negative = sci[0] == '-';
    const char* p = sci + (negative ? 1 : 0);
    std::string mantissa;
    for (; *p != 'e'; ++p)
        if (*p != '.') mantissa += *p;
    // atoi takes the sign and leading zeros of the exponent: "e-05" gives -5.
    const int exponent = std::atoi(p + 1);
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    const int n = static_cast<int>(mantissa.size());

    std::string scientific = negative ? "-" : "";
    scientific += mantissa[0];
    if (n > 1) scientific += "." + mantissa.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    scientific += exp;

    std::string plain = negative ? "-" : "";
    // True when no digit falls after the point: 1200 has mantissa "12" and exponent 3, and n - 1
    // is 1.
    if (exponent >= n - 1) {
        // A whole number is written with all its exact digits, as printf's "%.0f" would.
        char whole[400];
        // The largest double has 309 digits before the point, so 400 bytes hold any value.
        std::snprintf(whole, sizeof whole, "%.0f", negative ? -value : value);
        plain += whole;
    } else if (exponent >= 0) {
        // 12.5 has mantissa "125" and exponent 1, so two digits go before the point.
        plain += mantissa.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                 mantissa.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        // 0.001 has mantissa "1" and exponent -3, so two zeros follow the point.
        plain += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    }
    // Plain wins a tie: 0.001 takes five characters either way and stays plain, while 0.0001 needs
    // six against the five of "1e-04".
    const std::string& best = plain.size() <= scientific.size() ? plain : scientific;
    return Copy(first, last, best.data(), best.size());
}

std::to_chars_result FormatPrecision(char* first, char* last, double value, std::chars_format format,
                                     int precision) {
    const char* spec = "%.*g";
    if (format == std::chars_format::fixed) spec = "%.*f";
    if (format == std::chars_format::scientific) spec = "%.*e";
    if (format == std::chars_format::hex) spec = "%.*a";
    // This call only measures. The buffer gets one more byte for the terminator, which used leaves
    // out.
    const int length = std::snprintf(nullptr, 0, spec, precision, value);
    if (length < 0) return {last, std::errc::value_too_large};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), spec, precision, value);
    std::size_t used = static_cast<std::size_t>(length);
    // to_chars writes hexadecimal without printf's "0x".
    if (format == std::chars_format::hex) {
        // Searched for, not assumed at the start, because a minus may stand before it; infinity
        // and nan have no prefix.
        const std::size_t at = text.find("0x");
        if (at != std::string::npos) {
            text.erase(at, 2);
            used -= 2;
        }
    }
    return Copy(first, last, text.data(), used);
}

}  // namespace number_text

#if defined(__cpp_lib_to_chars)

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision) {
    return std::to_chars(first, last, value, format, precision);
}
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format, int precision) {
    return std::to_chars(first, last, value, format, precision);
}

#else

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return number_text::ParseDouble(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return number_text::ParseFloat(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, double value) {
    return number_text::FormatShortest(first, last, value, false);
}
// Widening to double is exact, and the flag keeps the digit search at float precision.
std::to_chars_result ToChars(char* first, char* last, float value) {
    return number_text::FormatShortest(first, last, value, true);
}
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision) {
    return number_text::FormatPrecision(first, last, value, format, precision);
}
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format, int precision) {
    return number_text::FormatPrecision(first, last, value, format, precision);
}

#endif

}  // namespace engine
