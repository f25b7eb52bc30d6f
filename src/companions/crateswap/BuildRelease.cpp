/*
 * Packs a release folder into a cabinet. It lists the folder's files and asks through the sink
 * before replacing an earlier listing or cabinet. It then writes "listing.txt" atomically and
 * compresses the listing and every listed file into one cabinet, named after the first listed
 * file. Each return is preceded by exactly one Final message. Failures return built as false;
 * success also fills in the cabinet path and its SHA-256 manifest line.
 */
#include "companions/crateswap/BuildRelease.h"

#include <exception>
#include <sstream>
#include <stdexcept>

#include "companions/crateswap/FileList.h"
#include "companions/crateswap/FolderListing.h"
#include "platform/AtomicFile.h"
#include "platform/cabinet/Cabinet.h"
#include "platform/Sha256.h"

namespace crateswap {

// Cuts at the last dot: "Setup.exe" gives "Setup.cab", "a.b.c" gives "a.b.cab", and a name with no
// dot gives just ".cab".
std::string CabinetNameFor(const std::string& firstListedName) {
    const std::size_t dot = firstListedName.rfind('.');
    return (dot == std::string::npos ? std::string() : firstListedName.substr(0, dot)) + ".cab";
}

BuildResult BuildRelease(const std::filesystem::path& folder, StatusSink& sink) {
    constexpr const char* kNotReplacing = "Not replacing existing files.";
    BuildResult result;
    CFileList listing;
    sink.Progress("Building file list.");
    try {
        BuildFolderListing(folder, listing);
    } catch (const std::exception& error) {
        sink.Final(std::string("Exception compressing:\n") + error.what());
        return result;
    }
    // An empty folder gets both an error dialog and a Final message, and nothing is written.
    if (listing.Empty()) {
        sink.ShowError("No files to add were found in the target directory:\n" + folder.string(), "No files found");
        sink.Final(kNotReplacing);
        return result;
    }

    sink.Progress("Checking for existing output files.");
    const std::filesystem::path listingPath = folder / kListingName;
    // The name comes from the first entry before old outputs are dropped from the listing, so an
    // old listing.txt or cabinet that is listed first still names the cabinet.
    const std::string cabinetName = CabinetNameFor(listing.Entries().front().name);
    const std::filesystem::path cabinetPath = folder / cabinetName;
    std::string existing;
    // Errors from exists and remove go into this code and are ignored. A check that fails counts
    // as the file being absent, and a failed removal is not reported.
    std::error_code failure;
    if (std::filesystem::exists(listingPath, failure)) {
        existing += std::string("\n* ") + kListingName;
    }
    if (std::filesystem::exists(cabinetPath, failure)) {
        existing += "\n* " + cabinetName;
    }
    if (!existing.empty()) {
        if (!sink.AskOkCancel("The following output files already exist:\n" + existing +
                                  "\n\nShall I continue and replace them?",
                              "Output files already exist.")) {
            sink.Final(kNotReplacing);
            return result;
        }
        // Each old output is deleted from disk and also removed from the listing, so neither is
        // listed in the new listing nor packed into the new cabinet.
        std::filesystem::remove(listingPath, failure);
        listing.Remove(kListingName);
        std::filesystem::remove(cabinetPath, failure);
        listing.Remove(cabinetName);
    }

    // Each step's failure names the step, followed by the reason.
    auto step = [](const char* what, auto&& action) {
        try {
            action();
        } catch (const std::exception& error) {
            throw std::runtime_error(std::string(what) + "\n" + error.what());
        }
    };
    try {
        sink.Progress("Saving new listing.txt file.");
        std::ostringstream text;
        listing.Write(text);
        // The listing is committed with mode 0644 before the cabinet writer reads it back from
        // disk under listingPath.
        plat::AtomicFile file(listingPath, 0644);
        file.Write(text.str());
        file.Commit();

        sink.Progress("Building CAB file.");
        plat::CabinetWriter writer;
        // The listing is packed first, under its plain name, and then every entry in list order.
        step("Compress ERROR: Could not add listing file to cabinet", [&] { writer.AddFile(listingPath, kListingName); });
        for (const FileListEntry& entry : listing.Entries()) {
            // The progress line joins the entry's name, digest and size with "|".
            sink.Progress("Compressing " + entry.name + "|" + entry.digest + "|" + std::to_string(entry.size));
            step("Compress ERROR: Could not add file to cabinet", [&] { writer.AddFile(folder / entry.name, entry.name); });
        }
        step("Compress ERROR: Could not flush Cabinet", [&] { writer.Write(cabinetPath); });
        // The digest is taken from the cabinet as written to disk, with two spaces between the
        // digest and the name.
        result.manifestLine = plat::Sha256HexOfFile(cabinetPath) + "  " + cabinetName;
    } catch (const std::exception& error) {
        sink.Final(std::string("Exception compressing:\n") + error.what());
        return result;
    }
    result.built = true;
    result.cabinet = cabinetPath;
    sink.Final("Finished.");
    return result;
}

}  // namespace crateswap
