#include "platform/gui/QtSoundPlayer.h"

#include <QAudioDevice>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <chrono>

#include "platform/gui/QtGuiThread.h"

namespace plat {
namespace {

// Event sounds last seconds; a long file must not hold the GUI for its length.
constexpr std::chrono::seconds kLongestWait{30};

}  // namespace

QtSoundPlayer::QtSoundPlayer() = default;

QtSoundPlayer::~QtSoundPlayer() = default;

bool QtSoundPlayer::Play(const std::filesystem::path& file, DWORD flags) {
    if (!IsGuiThread() || ((flags & SND_NOSTOP) && IsPlaying())) {
        return false;
    }
    const QFileInfo info(QFile::decodeName(file.c_str()));
    if (!info.isFile() || !info.isReadable()) {
        return false;
    }
    // Looked up each time, so a headset plugged in meanwhile is used.
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull()) {
        return false;
    }
    const bool async = (flags & SND_ASYNC) != 0;
    m_effect = std::make_unique<QSoundEffect>(output);  // stops what played
    m_effect->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    m_effect->setLoopCount(async && (flags & SND_LOOP) ? QSoundEffect::Infinite : 1);
    m_effect->play();
    return async || WaitUntilEnded();
}

void QtSoundPlayer::Stop() {
    if (m_effect) {
        m_effect->stop();
    }
}

bool QtSoundPlayer::IsPlaying() const {
    return m_effect && m_effect->isPlaying();
}

bool QtSoundPlayer::WaitUntilEnded() {
    // A task run by the nested loop may replace or stop the sound.
    const QPointer<QSoundEffect> effect = m_effect.get();
    const auto ended = [&effect] {
        return !effect || !effect->isPlaying() || effect->status() == QSoundEffect::Error;
    };
    if (!ended()) {
        QEventLoop loop;
        const auto check = [&] {
            if (ended()) {
                loop.quit();
            }
        };
        QObject::connect(effect, &QSoundEffect::playingChanged, &loop, check);
        QObject::connect(effect, &QSoundEffect::statusChanged, &loop, check);
        QObject::connect(effect, &QObject::destroyed, &loop, &QEventLoop::quit);
        QTimer::singleShot(kLongestWait, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!effect) {
        return true;  // cut off by a later sound after it played
    }
    effect->stop();  // still playing only when the wait ran out
    return effect->status() != QSoundEffect::Error;
}

}  // namespace plat
