#pragma once

// The edition the program runs as; it chooses the settings file. Set once at
// start-up, before the login and before any worker thread starts.
namespace foundation {
inline constexpr int kEditionFutures = 0;
inline constexpr int kEditionForex = 1;
inline constexpr int kEditionStocks = 2;
}  // namespace foundation

void SetEdition(int edition);

// foundation::kEditionFutures until SetEdition is called.
int GetEdition();
