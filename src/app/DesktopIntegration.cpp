/*
 * Writes the desktop entry and the MIME package that tie ".kovlv" workspace files to the program.
 * Each file's text is built in memory and compared with what is already on disk. A file is written
 * only when it differs, by atomic replace with fixed modes, so calling this at every start-up only
 * touches files that have changed. The result reports whether either file was written.
 */
#include "app/DesktopIntegration.h"

#include <fstream>
#include <sstream>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/DesktopEntry.h"
#include "platform/SpecialFolders.h"

namespace app {
namespace {

constexpr const char* kMimeType = "application/x-kovalis-workspace";

std::string DesktopEntryText(const std::filesystem::path& program) {
    // "/dde" is how the desktop hands the program a workspace to open.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Kovalis Live\n"
           "Comment=Charts and trading for futures, forex and stocks\n"
           "Exec=" +
           plat::DesktopExecLine({program.string()}) +
           " /dde %f\n"
           "Terminal=false\n"
           "Categories=Office;Finance;\n"
           "MimeType=" +
           kMimeType + ";\n";
}

std::string MimePackageText() {
    // Appended in place: GCC 12 misreads the temporaries of a chain of +.
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"";
    text += kMimeType;
    text +=
        "\">\n"
        "    <comment>KOV Live Files</comment>\n"
        "    <glob pattern=\"*.kovlv\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    return text;
}

std::string ReadWhole(const std::filesystem::path& path) {
    // A missing or unreadable file yields an empty string, which never equals the non-empty texts
    // here, so the file gets written.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WriteWhenDifferent(const std::filesystem::path& path, const std::string& text) {
    // Identical content is left untouched, so the file is not rewritten and its time stamp does
    // not change.
    if (ReadWhole(path) == text) {
        return false;
    }
    // Folders are created with mode 0755 and the file is written with 0644. Both helpers throw on
    // failure, as the header states.
    plat::EnsureFolder(path.parent_path(), 0755);
    plat::WriteFileAtomically(path, text, 0644);
    return true;
}

}  // namespace

DesktopFiles DesktopFilesIn(const std::filesystem::path& dataHome) {
    return DesktopFiles{dataHome / "applications" / "kovalis-live.desktop",
                        dataHome / "mime" / "packages" / "kovalis-live.xml"};
}

bool InstallDesktopFiles(const std::filesystem::path& dataHome, const std::filesystem::path& program) {
    const DesktopFiles files = DesktopFilesIn(dataHome);
    // Both results are held in locals before they are combined, so the MIME file is still written
    // when the entry was, which a bare || would skip.
    const bool entry = WriteWhenDifferent(files.desktopEntry, DesktopEntryText(program));
    const bool mime = WriteWhenDifferent(files.mimePackage, MimePackageText());
    return entry || mime;
}

}  // namespace app
