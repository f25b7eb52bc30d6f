// The sanitizers read these before main runs, so every test program gets the
// run's options (leak suppressions above all) however it was started. Options
// in the environment still come after them and win. Included by each test main
// only: a program holds one definition of each.
#pragma once

extern "C" {

const char* __asan_default_options() { return KOV_ASAN_OPTIONS; }
const char* __ubsan_default_options() { return KOV_UBSAN_OPTIONS; }
const char* __lsan_default_options() { return KOV_LSAN_OPTIONS; }
const char* __tsan_default_options() { return KOV_TSAN_OPTIONS; }

}
