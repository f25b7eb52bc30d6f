/*
 * Builds a cabinet with libgcab: the Add calls only record each member's name and content, and
 * Write turns them into one MSZIP folder, encodes it to a temporary file beside the target and
 * renames it over the target. GObjects are held in GObjectPtr, which drops a reference when it
 * leaves scope, so a throw at any step releases what was made; GError values are freed by Say once
 * their text is taken.
 */
#include <libgcab.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/cabinet/Cabinet.h"

namespace plat {
namespace {

// Deleter for unique_ptr that drops one GObject reference, skipping a null pointer.
template <class T>
struct Unref {
    void operator()(T* object) const {
        if (object) {
            g_object_unref(object);
        }
    }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, Unref<T>>;

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

// Takes ownership of the error and frees it; a null error yields the plain text with a full stop.
std::string Say(const std::string& what, GError* error) {
    const std::unique_ptr<GError, ErrorFree> owned(error);
    return what + (error ? std::string(": ") + error->message : std::string()) + ".";
}

}  // namespace

// names mirrors entries so a duplicate is found before anything is added; it compares bytes
// exactly, so "a.exe" and "A.EXE" are both kept.
struct CabinetWriter::State {
    struct Entry {
        std::string name;
        std::variant<std::filesystem::path, std::string> content;
    };
    std::vector<Entry> entries;
    std::set<std::string> names;

    void Add(std::string name, std::variant<std::filesystem::path, std::string> content) {
        if (!names.insert(name).second) {
            throw CabinetError("The cabinet already holds a member " + name + ".");
        }
        entries.push_back({std::move(name), std::move(content)});
    }
};

CabinetWriter::CabinetWriter() : m_state(std::make_unique<State>()) {}
CabinetWriter::~CabinetWriter() = default;

// Checked again in Write, as the file can change in between; a failed status check counts as not a
// regular file.
void CabinetWriter::AddFile(const std::filesystem::path& file, const std::string& memberName) {
    std::error_code failure;
    if (!std::filesystem::is_regular_file(file, failure)) {
        throw CabinetError("Cannot add " + file.string() + " to the cabinet: it is not a readable file.");
    }
    m_state->Add(memberName, file);
}

void CabinetWriter::AddBytes(std::string bytes, const std::string& memberName) {
    m_state->Add(memberName, std::move(bytes));
}

void CabinetWriter::Write(const std::filesystem::path& cabinet) {
    const GObjectPtr<GCabCabinet> cab(gcab_cabinet_new());
    const GObjectPtr<GCabFolder> folder(gcab_folder_new(GCAB_COMPRESSION_MSZIP));
    for (const State::Entry& entry : m_state->entries) {
        GObjectPtr<GCabFile> member;
        if (const auto* path = std::get_if<std::filesystem::path>(&entry.content)) {
            if (!std::filesystem::is_regular_file(*path)) {
                throw CabinetError("Cannot add " + path->string() + " to the cabinet: it is not a readable file.");
            }
            const GObjectPtr<GFile> source(g_file_new_for_path(path->c_str()));
            member.reset(gcab_file_new_with_file(entry.name.c_str(), source.get()));
        } else {
            const std::string& bytes = std::get<std::string>(entry.content);
            // g_bytes_new copies the bytes; this call's reference is released once the member is
            // made.
            GBytes* data = g_bytes_new(bytes.data(), bytes.size());
            member.reset(gcab_file_new_with_bytes(entry.name.c_str(), data));
            g_bytes_unref(data);
        }
        GError* error = nullptr;
        // FALSE: the member is added as one file, not searched as a folder.
        if (!gcab_folder_add_file(folder.get(), member.get(), FALSE, nullptr, &error)) {
            throw CabinetError(Say("Cannot add " + entry.name + " to the cabinet", error));
        }
    }
    GError* error = nullptr;
    if (!gcab_cabinet_add_folder(cab.get(), folder.get(), &error)) {
        throw CabinetError(Say("Cannot make the cabinet", error));
    }

    // mkstemp replaces XXXXXX with a unique suffix and creates the file in the target's folder, so
    // the rename stays on one file system; its descriptor is closed and GIO reopens the file by
    // name.
    std::string temporary = cabinet.string() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        throw CabinetError("Cannot create " + temporary + ": " + std::generic_category().message(errno) + ".");
    }
    ::close(fd);
    const GObjectPtr<GFile> target(g_file_new_for_path(temporary.c_str()));
    const GObjectPtr<GFileOutputStream> out(
        g_file_replace(target.get(), nullptr, FALSE, G_FILE_CREATE_NONE, nullptr, &error));
    // Short-circuit order: writing runs only if the stream opened, closing only if writing
    // succeeded, and error holds the first failure.
    const bool written =
        out && gcab_cabinet_write_simple(cab.get(), G_OUTPUT_STREAM(out.get()), nullptr, nullptr, nullptr, &error) &&
        g_output_stream_close(G_OUTPUT_STREAM(out.get()), nullptr, &error);
    if (!written) {
        ::unlink(temporary.c_str());
        throw CabinetError(Say("Cannot write the cabinet " + cabinet.string(), error));
    }
    // chmod widens mkstemp's 0600 before the rename; errno is taken before unlink can change it.
    if (::chmod(temporary.c_str(), 0644) != 0 || ::rename(temporary.c_str(), cabinet.c_str()) != 0) {
        const std::string why = std::generic_category().message(errno);
        ::unlink(temporary.c_str());
        throw CabinetError("Cannot save the cabinet " + cabinet.string() + ": " + why + ".");
    }
}

}  // namespace plat
