/*
 * Builds the six sound events with their play flags, keeps their wave-file choices in the current
 * user's registry scheme and plays them. SetDefaultSounds seeds missing ".current" values and
 * loads stored ones into m_events; SetWaveFiles replaces the choices and RegisterScheme writes the
 * usable ones back. Play reads only m_events, so no event sounds before SetDefaultSounds or
 * SetWaveFiles runs. A RegistryError stops the loop where it is and is only traced.
 */
#include "foundation/SoundEvents.h"

#include <optional>
#include <stdexcept>
#include <system_error>

#include "foundation/DebugTrace.h"
#include "platform/Services.h"
#include "platform/SoundPlayer.h"

namespace {

// Play by file name, asynchronously, without the system's default sound when the file is missing
// and without waiting on a busy device; a new sound cuts off one playing.
constexpr DWORD kCutOffFlags = SND_FILENAME | SND_NOWAIT | SND_NODEFAULT | SND_ASYNC;
// SND_NOSTOP drops the new sound instead of cutting off one already playing; events 0 and 1 use
// it.
constexpr DWORD kNoStopFlags = kCutOffFlags | SND_NOSTOP;

constexpr char kLabelsKey[] = "AppEvents\\EventLabels";
constexpr char kSchemeKey[] = "AppEvents\\Schemes\\Apps\\KOVQX_2.0";
constexpr char kSchemeName[] = "Kovalis Live";
constexpr char kCurrentKey[] = ".current";

// What a stored value may hold: the Windows reader took 260 characters.
constexpr size_t kMaxStoredWaveFile = 260;

struct DefaultSound {
    const char* firstChoice;   // in the sound folder
    const char* secondChoice;  // in the sound folder
    const char* ownFile;       // in the program's own sound folder
};

// Event 0 has no default sound; an empty value is stored for it.
constexpr std::array<DefaultSound, SoundEvents::kCount> kDefaultSounds{{
    {"", "", ""},
    {"chimes.wav", "windows startup.wav", "new-price-bar.wav"},
    {"Windows XP Ringin.wav", "ringout.wav", "buy-signal.wav"},
    {"Windows XP Ringin.wav", "ringout.wav", "sell-signal.wav"},
    {"ding.wav", "ding.wav", "order-filled.wav"},
    {"tada.wav", "tada.wav", "search-done.wav"},
}};

// The order in which the defaults are applied.
constexpr std::array<int, SoundEvents::kCount> kDefaultOrder{4, 0, 1, 2, 3, 5};

bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

std::string EventKey(const SoundEvent& event) {
    return std::string(kSchemeKey) + "\\" + event.key;
}

std::string CurrentKey(const SoundEvent& event) {
    return EventKey(event) + "\\" + kCurrentKey;
}

}  // namespace

std::filesystem::path ProgramSoundFolder() {
    return KOV_SOUND_FOLDER;
}

// Event i sits at index i, which SetDefaultSounds and SetWaveFiles rely on when they index by id.
SoundEvents::SoundEvents(std::filesystem::path soundFolder, std::filesystem::path ownSoundFolder)
    : m_events{{
          {0, "KOVQX_MarketUpdated", "Market Updated", "", kNoStopFlags},
          {1, "KOVQX_MarketNewPriceBar", "New Price Bar", "", kNoStopFlags},
          {2, "KOVQX_MarketBuySignal", "New Buy Signal", "", kCutOffFlags},
          {3, "KOVQX_MarketSellSignal", "New Sell Signal", "", kCutOffFlags},
          {4, "KOVQX_OrderFilled", "Order Filled", "", kCutOffFlags},
          {5, "KOV_QCalcDone", "Q Calc Done", "", kCutOffFlags},
      }},
      m_soundFolder(std::move(soundFolder)),
      m_ownSoundFolder(std::move(ownSoundFolder)) {}

void SoundEvents::WriteLabelsAndScheme() const {
    for (const SoundEvent& event : m_events) {
        m_registry.SetString(plat::RegistryRoot::CurrentUser, std::string(kLabelsKey) + "\\" + event.key, "",
                             event.label);
    }
    m_registry.SetString(plat::RegistryRoot::CurrentUser, kSchemeKey, "", kSchemeName);
}

// Example: for event 4 with no ding.wav in the sound folder, the program's own order-filled.wav is
// answered as a full path when it exists.
std::string SoundEvents::DefaultWaveFile(int id) const {
    const DefaultSound& sound = kDefaultSounds[static_cast<size_t>(id)];
    for (const std::filesystem::path& file :
         {m_soundFolder / sound.firstChoice, m_soundFolder / sound.secondChoice,
          m_ownSoundFolder / sound.ownFile}) {
        if (Exists(file)) {
            return file.string();
        }
    }
    return std::string();
}

void SoundEvents::SetDefaultSounds() {
    try {
        WriteLabelsAndScheme();
        for (int id : kDefaultOrder) {
            SoundEvent& event = m_events[static_cast<size_t>(id)];
            m_registry.CreateKey(plat::RegistryRoot::CurrentUser, EventKey(event));
            const std::optional<std::string> stored =
                m_registry.QueryString(plat::RegistryRoot::CurrentUser, CurrentKey(event), "");
            // A missing value, or one longer than 260 characters, counts as unset: a default may
            // be written for it, and it is loaded as empty.
            const bool readable = stored && stored->size() <= kMaxStoredWaveFile;
            if (!readable) {
                // Event 0 always stores empty; for the others nothing is written when no candidate
                // exists, so a later call tries again.
                const std::string fallback = id == 0 ? std::string() : DefaultWaveFile(id);
                if (id == 0 || !fallback.empty()) {
                    m_registry.SetString(plat::RegistryRoot::CurrentUser, CurrentKey(event), "", fallback);
                }
            }
            // A value written in this pass is not loaded here, because readable still reflects the
            // earlier query.
            event.waveFile = readable ? *stored : std::string();
        }
    } catch (const plat::RegistryError& error) {
        DebugTrace("sound scheme not read: %s", error.what());
    }
}

bool SoundEvents::Play(int index) const {
    if (index < 0 || index >= kCount) {
        return false;
    }
    const SoundEvent& event = m_events[static_cast<size_t>(index)];
    if (event.waveFile.empty()) {
        return false;
    }
    std::filesystem::path file = event.waveFile;
    // Only a relative name missing from the working directory is rebased; "ding.wav" becomes the
    // sound folder's ding.wav when that exists, else it is passed on as written.
    if (file.is_relative() && !Exists(file) && Exists(m_soundFolder / file)) {
        file = m_soundFolder / file;
    }
    return plat::Services::GetSoundPlayer().Play(file, event.flags);
}

void SoundEvents::SetWaveFiles(const std::vector<std::string>& files) {
    // Checked before any assignment, so a short list leaves every event unchanged; extra entries
    // are ignored.
    if (files.size() < m_events.size()) {
        throw std::invalid_argument("a wave file is needed for each of the six sound events");
    }
    for (SoundEvent& event : m_events) {
        event.waveFile = files[static_cast<size_t>(event.id)];
    }
}

void SoundEvents::RegisterScheme() {
    try {
        WriteLabelsAndScheme();
        for (const SoundEvent& event : m_events) {
            m_registry.CreateKey(plat::RegistryRoot::CurrentUser, EventKey(event));
            // An empty choice ("(None)") is always stored, even without a sound folder.
            const bool usable =
                event.waveFile.empty() || Exists(event.waveFile) || Exists(m_soundFolder / event.waveFile);
            // An unusable choice keeps what the registry held, so the stored value and m_events
            // may then differ.
            if (usable) {
                m_registry.SetString(plat::RegistryRoot::CurrentUser, CurrentKey(event), "", event.waveFile);
            }
        }
    } catch (const plat::RegistryError& error) {
        DebugTrace("sound scheme not written: %s", error.what());
    }
}
