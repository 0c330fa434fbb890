// Floating-point numbers to and from text exactly as std::from_chars and std::to_chars do them, also
// with a standard library that lacks their floating-point forms (the web build's libc++). Texts are
// never locale-dependent. Integers need none of this: std::from_chars/to_chars have them everywhere.
#pragma once

#include <charconv>

namespace engine {

// As std::from_chars in the general format: no leading blanks or '+', "inf" and "nan" accepted, a
// value out of range leaves `value` alone and reports std::errc::result_out_of_range.
std::from_chars_result FromChars(const char* first, const char* last, double& value);
std::from_chars_result FromChars(const char* first, const char* last, float& value);

// As std::to_chars(first, last, value): the shortest text that reads back as the same value, plain
// or with an exponent, whichever is shorter (plain on a tie).
std::to_chars_result ToChars(char* first, char* last, double value);
std::to_chars_result ToChars(char* first, char* last, float value);

// As std::to_chars(first, last, value, format, precision).
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision);
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format, int precision);

// The library-free forms behind the above, always compiled so that the native tests can hold them
// against the standard library's.
namespace number_text {
std::from_chars_result ParseDouble(const char* first, const char* last, double& value);
std::from_chars_result ParseFloat(const char* first, const char* last, float& value);
std::to_chars_result FormatShortest(char* first, char* last, double value, bool isFloat);
std::to_chars_result FormatPrecision(char* first, char* last, double value, std::chars_format format,
                                     int precision);
}  // namespace number_text

}  // namespace engine
