/*
 * Keeps one state file for an owner. Read hands its bytes to the owner's load, and Write stores
 * what save answers only when it differs from the last bytes written. When a read fails, Read sets
 * the file aside; if that also fails, it sets m_held, and every later Write then returns without
 * touching the unreadable file. Tell passes each message to the trouble callback, if there is one.
 */
#include "platform/StoreFile.h"

#include <exception>
#include <utility>

#include "platform/Archive.h"
#include "platform/AtomicFile.h"

namespace plat {

StoreFile::StoreFile(std::filesystem::path path, Texts texts, Trouble trouble)
    : m_path(std::move(path)), m_texts(std::move(texts)), m_trouble(std::move(trouble)) {}

void StoreFile::Read(const std::function<void(std::string_view bytes)>& load) {
    // A default-constructed StoreFile has no path, so Read loads nothing.
    if (m_path.empty()) {
        return;
    }
    try {
        // exists may throw, and it sits inside the try so that this failure is told like an
        // unreadable file.
        if (!std::filesystem::exists(m_path)) {
            return;
        }
        load(ReadFileBytes(m_path));
        return;
    } catch (const std::exception& error) {
        std::string kept;
        try {
            kept = " It was kept as " + SetAsideDamagedFile(m_path).string() + ".";
        } catch (const std::exception& moveError) {
            // Left where it is: a write would replace it, so none comes.
            m_held = true;
            kept = std::string(" It could not be set aside (") + moveError.what() + "), so " +
                   m_texts.unsaved + " will not be saved in this run.";
        }
        Tell(m_texts.subject + " could not be read from " + m_path.string() + ": " + error.what() + "." +
             kept + " " + m_texts.afresh);
    }
}

void StoreFile::Write(const std::function<std::string()>& save) {
    if (m_path.empty() || m_held) {
        return;
    }
    try {
        std::string bytes = save();
        // m_written starts empty, so a save that answers empty bytes writes nothing until some
        // other content has been written.
        if (bytes == m_written) {
            return;
        }
        if (m_path.has_parent_path()) {
            std::filesystem::create_directories(m_path.parent_path());
        }
        WriteFileAtomically(m_path, bytes);
        // m_written changes only after the write succeeds, so after a failure the same bytes are
        // tried again on the next call.
        m_written = std::move(bytes);
        m_failing = false;
    } catch (const std::exception& error) {
        // m_failing lets only the first failure in a run of failures reach the user; a later
        // success clears it.
        if (!m_failing) {
            Tell(m_texts.subject + " could not be saved to " + m_path.string() + ": " + error.what());
        }
        m_failing = true;
    }
}

void StoreFile::Tell(const std::string& text) const {
    if (m_trouble) {
        m_trouble(text);
    }
}

}  // namespace plat
