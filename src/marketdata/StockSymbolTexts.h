#pragma once

#include <cstdint>
#include <string>

// Texts of a stock's exchange code and of the four levels of its Standard
// Industrial Classification (the 1987 titles), for the symbol's description.
// Pure functions, safe from any thread; an unknown code gives a text naming
// the code, never an error.

// The exchange of a symbol specification's one-byte code (the initial byte
// 255 reads as -1); "UNKNOWN EXCHANGE: %d" with the code outside 0 to 62 and
// for 31 and 32.
std::string ExchangeText(std::int8_t code);

// The SIC code is the four-digit code as a number (0111 is 111). Every level
// divides the signed code with truncation, so zero and negative codes fall to
// the fallbacks, which differ in wording and in the number they name:
// "Unknown Division %d" with the code;
std::string SicDivisionText(int sicCode);
// "Unknown Sector: %d" with code / 100;
std::string SicMajorGroupText(int sicCode);
// "Unknown Group: %d" with the code (the key is code / 10);
std::string SicGroupText(int sicCode);
// "Unknown Industry: %d" with the code.
std::string SicIndustryText(int sicCode);
