#pragma once

// The program's trace call. It writes nothing in the delivered program; the
// printf attribute keeps the compiler checking every trace format all the same.
[[gnu::format(printf, 1, 2)]] inline void DebugTrace(const char* /*format*/, ...) {}
