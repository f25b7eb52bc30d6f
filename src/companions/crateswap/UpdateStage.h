#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace crateswap {

// A new file of the update, checked and waiting in the stage.
struct StagedMember {
    std::string name;   // its place in the folder, "f.exe" or "s/f.exe"
    std::size_t n = 0;  // its number in the cabinet, and so its file in the stage (NewFile)
};

// The private folder an update works in, inside the updated folder (so that
// every rename stays on one file system): "<kStagePrefix>XXXXXX" holding the
// new files ("new/<n>"), the backups of the files they replace ("old/<n>",
// hard links) and, from the first replacement until the last, the plan
// ("plan": each member's name and the folders made for them). Each file is
// replaced by one rename of its new file over it, so a file of the folder is
// at every moment its old or its new content. A failure puts every replaced
// file back; a crash leaves the stage with its plan, and the next update
// puts the folder back from it first (RecoverInterruptedUpdates). The stage
// is removed once the update is complete or undone, and kept only when a
// file could not be put back.
class UpdateStage {
public:
    // Throws std::runtime_error when the stage cannot be made.
    explicit UpdateStage(std::filesystem::path folder);
    // Not committed: every replaced file goes back first.
    ~UpdateStage();
    UpdateStage(const UpdateStage&) = delete;
    UpdateStage& operator=(const UpdateStage&) = delete;

    // Where the n-th member of the cabinet is staged.
    std::filesystem::path NewFile(std::size_t n) const;
    // Makes the folders the members need and writes the plan, flushed; from
    // here on a crash is undone at the next start. Throws std::runtime_error
    // for a name the plan cannot hold or a folder that cannot be made.
    void Plan(const std::vector<StagedMember>& members);
    // Replaces the i-th planned member's file: the old file is linked into
    // the stage, then the new one renamed over it. Throws std::runtime_error.
    void Put(std::size_t i);
    // Every file is in: the plan goes and with it the way back, then
    // Crateswap's own replaced file stays beside it as "<ownName>.old".
    void Commit(const std::string& ownName);

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_path;
    std::vector<StagedMember> m_planned;
    std::vector<std::string> m_madeFolders;
    bool m_planWritten = false;
    bool m_committed = false;
};

// Undoes every update of the folder that a crash ended midway and removes its
// stage; a stage without a plan had replaced nothing and just goes. Throws
// std::runtime_error when a file cannot be put back (that stage stays).
void RecoverInterruptedUpdates(const std::filesystem::path& folder);

// One update of a folder at a time: an exclusive lock on the folder itself,
// released when its holder ends however it ends. Throws std::runtime_error
// when another update holds it.
class FolderUpdateLock {
public:
    explicit FolderUpdateLock(const std::filesystem::path& folder);
    ~FolderUpdateLock();
    FolderUpdateLock(const FolderUpdateLock&) = delete;
    FolderUpdateLock& operator=(const FolderUpdateLock&) = delete;

private:
    int m_fd = -1;
};

}  // namespace crateswap
