/*
 * Checks a user-chosen preset name against the stored format and, when it fails, tells the user
 * why.
 */
#include "ui/PresetNames.h"

#include "platform/Services.h"
#include "ui/MessageBoxDontAsk.h"

bool IsStorablePresetName(std::string_view name) {
    // The empty and ";" cases are tested here; the remaining rules are those of
    // IsStorableAnswerKey.
    return !name.empty() && name.find(';') == std::string_view::npos && IsStorableAnswerKey(name);
}

std::string RefusedPresetNameMessage(std::string_view name) {
    return "The name \"" + std::string(name) +
           "\" cannot be used.\nA name must not be empty, contain \";\", \"=\", \"[\", \"]\" or control "
           "characters, begin or end with a blank, or be 260 characters or longer.";
}

bool CheckPresetName(std::string_view name, std::string_view caption) {
    if (IsStorablePresetName(name)) {
        return true;
    }
    // Only a refused name brings up this message, which has a single OK button.
    plat::Services::GetPrompter().MessageBox(RefusedPresetNameMessage(name), std::string(caption),
                                             MB_OK | MB_ICONEXCLAMATION);
    return false;
}
