#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace plyxupdater {

// What the engine is asked and told while a cabinet is extracted; the
// defaults are those of an extraction nobody watches.
class CCABDecompressorCallback {
public:
    // May an existing file be replaced?
    virtual bool OnOverwriteFile(const std::string& member) {
        (void)member;
        return false;
    }
    // A member could not be written (kind 2): true skips it, false aborts.
    virtual bool OnArchiveError(const std::string& text, int kind) {
        (void)text;
        (void)kind;
        return false;
    }
    // False skips the member.
    virtual bool OnExtractFile(const std::string& member, std::uint64_t size) {
        (void)member;
        (void)size;
        return true;
    }
    virtual void OnFileExtracted(const std::string& member, bool runAfterExtraction) {
        (void)member;
        (void)runAfterExtraction;
    }
    virtual void OnExtractProgress(std::uint64_t bytes) { (void)bytes; }

protected:
    ~CCABDecompressorCallback() = default;
};

// Extracts chosen members of a cabinet into a folder. A member lands only
// below the folder: a name with "..", an absolute or drive name is refused
// like a file that cannot be opened, and links in the way are never written
// through. Chained cabinets are not followed.
class CCABDecompressor {
public:
    // The cabinet error numbers the texts go with.
    enum Error {
        kNone = 0,
        kCabinetNotFound = 1,
        kNotACabinet = 2,
        kCorrupt = 4,
        kAborted = 11,
    };

    bool HasError() const { return m_error != kNone; }
    std::string GetErrorText() const { return ErrorText(m_error); }
    static std::string ErrorText(int error);
    void SetCallback(CCABDecompressorCallback* callback) { m_callback = callback; }

    // Members matching one of the patterns (all members without patterns).
    // True when the cabinet was gone through without failing; a member
    // skipped by these rules is no failure.
    bool Extract(const std::filesystem::path& cabinet, const std::vector<std::string>* patterns,
                 const std::filesystem::path& targetFolder, bool overwrite);

private:
    bool Fail(int error) {
        m_error = error;
        return false;
    }

    CCABDecompressorCallback* m_callback = nullptr;
    int m_error = kNone;
};

// "*" any run of characters, "?" any one; ASCII letters match without regard
// to case.
bool MatchWildcard(std::string_view pattern, std::string_view name);

// Whether a member is chosen by the patterns: a pattern without a backslash
// is compared with the name after its last backslash; a trailing "." of the
// pattern is dropped.
bool MemberChosen(const std::vector<std::string>& patterns, const std::string& member);

}  // namespace plyxupdater
