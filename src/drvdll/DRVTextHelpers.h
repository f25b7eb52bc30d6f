#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Text helpers shared by the request builders and reply readers of the
// library. Texts are 8-bit; positions handed in and out count from 1.
// First position at or after `start` that holds `c`; 0 when there is none.
int FindCharFrom(std::string_view text, char c, int start);

// Blank -> "+"; letters, digits and $ - . : @ ^ _ stay; every other byte -> %XX.
std::string URLEncode(std::string_view text);
// %XX -> that byte, "+" -> blank, all else unchanged (a bad escape stays as written).
std::string URLDecode(std::string_view text);

// Splits at any byte of `separators`; a quote byte of `quotes` opens a quoted
// part in which separators are copied and a doubled quote stands for one.
// Empty fields between separators are dropped, an empty quoted field is kept.
// The list is emptied first; returns its count.
int SplitFields(std::string_view text, std::vector<std::string>& list, std::string_view separators,
                std::string_view quotes);

// Integer with "," separators and surrounding blanks allowed; `fallback` when
// the text is empty, not a whole integer or out of range.
int GetIntVal(std::string_view text, int fallback);
// A number read through single precision and rounded by RoundByMagnitude: for
// prices that came as 4-byte floats. `fallback` as GetIntVal.
double GetFloatVal(std::string_view text, double fallback);
// The same text read as a double, unrounded: for amounts, where single
// precision would lose cents (1,234,567.89 must not become 1,234,568).
double GetDoubleVal(std::string_view text, double fallback);

// Rounds a single-precision value to the decimals its magnitude can carry:
// 7 below 0.1 (negatives included), 6 below 1, ... 1 below 100,000, whole from
// 100,000 up; ties to even.
double RoundByMagnitude(float value);

// Fixed notation with "." whatever the process locale: rounded to 5 decimals,
// trailing zeros and a trailing point removed; "*" for a value that cannot be
// written (not finite, or more than 15 integer digits).
std::string FloatToText(double value);

// The current UTC time as days since 1899-12-30 with a fraction.
double NowUTC();
// Seconds after local midnight, now.
int SecondOfDay();

// A text holding both "-" and ":" reduced to its digits; others unchanged.
std::string DigitsOfDateTime(std::string_view text);

// The value after "name=" in a "~"-separated order text (a ">" also ends a
// field); empty when the name is absent or the value runs past 100 characters.
std::string GetTildeValue(std::string_view text, std::string_view name);

// Letters, digits and the punctuation of log dumps unchanged; every other
// byte as {XX}.
std::string PrintableText(std::string_view bytes);

// Writes exactly size + 1 bytes: zeros, then the first min(size, length)
// bytes of the text. The buffer must hold size + 1 bytes.
void TextToBuffer(std::string_view text, char* buffer, std::size_t size);

// Expands a zlib stream (zlib header). Empty when the data are damaged or cut
// short, or when they would expand beyond kMaxInflatedSize.
std::string InflateText(std::string_view bytes);
// Expands a gzip body (header, CRC and length checked; several members are
// joined). Empty when damaged, cut short or beyond kMaxInflatedSize.
std::string GunzipText(std::string_view bytes);

// What one reply or block may expand to; more is taken as hostile.
inline constexpr std::size_t kMaxInflatedSize = 256u * 1024u * 1024u;

// ASCII case changes, whatever the locale.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
// Blanks and control bytes removed at both ends.
std::string TrimText(std::string_view text);

// Each occurrence of `from`, found left to right and never inside what was
// just put in, becomes `to`. `from` must not be empty.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);

