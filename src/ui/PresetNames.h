#pragma once

#include <string>
#include <string_view>

// Names the user gives OCO presets and Auto Pilot strategies are stored in
// settings values whose fields end with ";" and, for strategies, in the keys
// their settings are kept under. A name that would shift the fields or break
// a key is refused rather than stored.

// False for an empty name, one of 260 bytes or more, one with ";", "=",
// "[", "]" or a control character, or one with blanks at either end.
bool IsStorablePresetName(std::string_view name);

// The message that tells the user why the name was refused.
std::string RefusedPresetNameMessage(std::string_view name);

// Shows that message through the prompter when the name cannot be stored;
// answers whether it can.
bool CheckPresetName(std::string_view name, std::string_view caption);
