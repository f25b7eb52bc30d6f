#pragma once

// Walks the controls of a dialog template stored in the binary layouts of
// Windows resources (DLGTEMPLATE and DLGTEMPLATEEX with their item records),
// so a dialog can be re-laid-out control by control. Templates come from
// files, so every read is checked against the bytes given: a field that runs
// past the end throws DialogTemplateError instead of being read.
//
// Offsets count from the start of the template, which the resource format
// keeps on a 4-byte boundary; records start on 4-byte boundaries of it. An
// offset answered may lie at or beyond the end when no record follows.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

inline constexpr std::uint32_t DS_SETFONT = 0x40;

class DialogTemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Extended when the second word is 0xFFFF.
bool IsExtendedDlgTemplate(std::span<const std::byte> dialogTemplate);
// The count of item records the header announces.
int DlgItemCount(std::span<const std::byte> dialogTemplate);
// The offset of the first item record.
std::size_t FindFirstDlgItem(std::span<const std::byte> dialogTemplate);
// The offset of the item record after the one at item.
std::size_t FindNextDlgItem(std::span<const std::byte> dialogTemplate, std::size_t item, bool extended);
