#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

// Where the program's files live, names of files built from symbols, the
// program's version, the administrator test and opening web pages. Safe from
// any thread.

// The folder of the running program file, ending with "/"; empty when it
// cannot be found.
std::string GetModuleFolder();

// The data folder: the settings files, the cache folders, the futures history
// files and the flag pictures live there. It is the user's own
// "Talvo Software/Kovalis Live" in the XDG data folder ($XDG_DATA_HOME, else
// ~/.local/share); with legacyLoginFolder set it is the separate folder
// "KOV-QX" there, which holds the remembered forex login of an older release.
// A missing folder is created, with its missing parents, for the owner only
// (0700), since it holds settings and caches of the user's accounts. Never
// fails: when the folder cannot be created its path is answered all the same
// and later file operations in it fail. A program started from a removable
// drive keeps its data in the same per-user folder: Linux has no drive
// letters to tell one, and XDG_DATA_HOME moves the folder where needed.
std::filesystem::path GetDataFolder(bool legacyLoginFolder);

// The name of the current trading back-end's cache folder inside the data
// folder: its settings prefix followed by "Cache", as "GVX_Cache". Only
// while a back-end is current (see CurrentBackEnd.h).
std::string GetCachePath();

// With encode set, replaces each character that Windows file names cannot
// hold by its code ("/" "%2F", '"' "%22", "\" "%5C", "*" "%2A", "?" "%3F",
// "<" "%3C", ">" "%3E", "|" "%7C", ":" "%3A", in this order); else each code
// by its character. "%" itself is not escaped, and codes are upper case only.
// The names stay those of the program's existing files on every system. "."
// and ".." stay as they are: callers add their own suffixes.
void EscapeFileNameChars(std::string& text, bool encode);

// Versions packed in 32 bits: major x 2^24 + minor x 2^16 + build x 2^8 +
// revision, each part expected below 256.
// The running program's version, compiled in; its revision is 0.
std::uint32_t GetMyVersionInfo();
// Files have no version resource here: the running program's file answers
// its compiled-in version, any other file 0.
std::uint32_t GetMyVersionInfo(const std::filesystem::path& file);
void UnpackVersion(std::uint32_t packed, BYTE& major, BYTE& minor, BYTE& build, BYTE& revision);
// "%u.%u.%u.%u" of the four parts: "2.1.0.35".
std::string FormatVersionText(std::uint32_t packed);
// FormatVersionText of GetMyVersionInfo().
std::string GetProgramVersionText();

// Whether we run as root. Nothing elevates; only texts depend on it.
bool IsUserAdmin();

// Hands an http or https address to the user's browser (plat::OpenUrl) and
// answers as the shell's open verb: above 32 on success, SE_ERR_ACCESSDENIED
// (5) for anything else than a plain http or https address (local files,
// other schemes, blanks, a user part), SE_ERR_NOASSOC (31) when the browser
// did not take it. No command line is ever built from the address.
inline constexpr int SE_ERR_ACCESSDENIED = 5;
inline constexpr int SE_ERR_NOASSOC = 31;
int OpenUrlInBrowser(std::string_view address);
