#pragma once
/* Records of price history, quotes, chains, books, actives and news that cross the library's C boundary: packed (#pragma pack(push, 1)), declared as "typedef struct Name { ... } Name;" so C++ code may forward-declare "struct Name;", sizes checked with static_assert from <assert.h> (this header is compiled as C too). */
