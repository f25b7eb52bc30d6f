#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace plyx {

// What the engine hears while a cabinet member is extracted.
class CabinetCallback {
public:
    virtual ~CabinetCallback() = default;
    // False skips the member.
    virtual bool OnExtractFile(const std::string& memberName, std::uint64_t size) = 0;
    virtual void OnExtractProgress(std::uint64_t bytesWritten) = 0;
    // False stops the extraction.
    virtual bool OnArchiveError(const std::string& text) = 0;
};

// Extracts the member of a cabinet that one installed file comes from.
class CabinetSource {
public:
    virtual ~CabinetSource() = default;
    // Writes each member whose name after its last backslash is fileName,
    // exactly to target (a temporary file beside it, renamed over it), so a
    // member's own folder parts never choose where it goes. False with a
    // reason when the cabinet cannot be read or written.
    virtual bool ExtractMember(const std::filesystem::path& cabinet, const std::string& fileName,
                               const std::filesystem::path& target, CabinetCallback& callback,
                               std::string& errorText) = 0;
};

// Over the platform's cabinet reader.
class PlatformCabinetSource : public CabinetSource {
public:
    bool ExtractMember(const std::filesystem::path& cabinet, const std::string& fileName,
                       const std::filesystem::path& target, CabinetCallback& callback,
                       std::string& errorText) override;
};

}  // namespace plyx
