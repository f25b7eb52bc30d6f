#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace plat {

// Bytes that are not a whole store file of the owner's: thrown by the
// owner's load, and told like any other failure to read.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that keeps an owner's state between runs: read once when the owner
// is made, written whole (WriteFileAtomically) whenever the state's bytes
// change. What goes wrong is told to the user through a callback, in the
// owner's words:
//   "<subject> could not be read from <path>: <error>. It was kept as
//    <path>.damaged. <afresh>"
//   "<subject> could not be read from <path>: <error>. It could not be set
//    aside (<error>), so <unsaved> will not be saved in this run. <afresh>"
//   "<subject> could not be saved to <path>: <error>"
// Not safe between threads: the owner calls it under its own lock.
class StoreFile {
public:
    struct Texts {
        std::string subject;  // opens every text, capitalised
        std::string unsaved;  // what a held file keeps from being saved
        std::string afresh;   // closes the text of a file not read
    };
    using Trouble = std::function<void(const std::string& text)>;

    // No file: nothing is read or written.
    StoreFile() = default;
    // trouble hears the texts; it may be empty.
    StoreFile(std::filesystem::path path, Texts texts, Trouble trouble);

    // Hands the file's bytes to load; a missing file is a first run and loads
    // nothing. When the file cannot be read or load throws, the file is set
    // aside (SetAsideDamagedFile), never overwritten, and the user is told;
    // when it cannot be set aside it stays, and no Write replaces it in this
    // run.
    void Read(const std::function<void(std::string_view bytes)>& load);
    // Writes what save answers unless it is what was last written, making
    // the file's folder when missing. A failure is told once, until a write
    // works.
    void Write(const std::function<std::string()>& save);

private:
    void Tell(const std::string& text) const;

    std::filesystem::path m_path;
    Texts m_texts;
    Trouble m_trouble;
    std::string m_written;   // what the file was last written with
    bool m_held = false;     // a file that could not be read stayed where it is
    bool m_failing = false;  // the last write failed, and was told
};

}  // namespace plat
