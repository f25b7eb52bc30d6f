/*
 * Loads a picture from a stream, memory, an open file or a file name into one held QImage, and
 * reports its size in HIMETRIC units. Every loader caps its input at kMaxBytes and passes the
 * bytes to Decode. Decode requires a complete picture, accepts only content Qt identifies as BMP,
 * GIF, JPEG or PNG, and caps the decoded allocation. Only a successful decode or the built-in
 * placeholder reaches Hold, which replaces the image and derives the HIMETRIC size from its pixels
 * and resolution. A failed load therefore leaves the previous picture and size as they were.
 */
#include "foundation/gui/Picture.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/gui/PictureCompleteness.h"

namespace {

// This order is the search order of CandidatesOf. HasKnownEnding compares only the path's tail
// with these, so ".JPG" and ".JPEG" both need an entry. WMF and EMF are accepted as names, yet
// Decode rejects them because kReadableFormats lacks them.
constexpr std::array<std::string_view, 9> kKnownEndings{".BMP",  ".RLE", ".DIB", ".GIF", ".JPG",
                                                        ".JPEG", ".WMF", ".EMF", ".PNG"};
// These are the format names QImageReader reports after sniffing the content; the file's ending
// plays no part in the choice.
constexpr std::array<const char*, 4> kReadableFormats{"bmp", "gif", "jpeg", "png"};
// Decoded images above this size are refused, whatever their file claims.
constexpr int kMaxDecodedMegabytes = 256;
constexpr int kDefaultDpi = 96;
// HIMETRIC units are hundredths of a millimetre: 2540 to an inch and 100000 to a metre.
constexpr std::int64_t kHiMetricPerInch = 2540;
constexpr std::int64_t kHiMetricPerMetre = 100000;
constexpr std::size_t kReadChunk = 64 * 1024;

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

bool HasKnownEnding(std::string_view name) {
    return std::any_of(kKnownEndings.begin(), kKnownEndings.end(), [name](std::string_view ending) {
        return name.size() >= ending.size() &&
               SameIgnoringCase(name.substr(name.size() - ending.size()), ending);
    });
}

// The files the path names with each known ending appended, in the order of
// the endings. Names are matched without regard to case, as the pictures'
// home system does; the folders of the path are taken as written.
std::vector<std::filesystem::path> CandidatesOf(const std::filesystem::path& path) {
    // A path that ends in a separator has an empty file name and so yields no candidates.
    const std::string stem = path.filename().string();
    if (stem.empty()) {
        return {};
    }
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::vector<std::string> names;
    std::error_code error;
    // A listing error ends the scan and keeps the names already read; a folder that cannot be
    // opened yields no candidates.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    // Sorting makes the pick stable when several names differ only in case: the first in byte
    // order wins, so "A.PNG" is taken before "a.png".
    std::sort(names.begin(), names.end());

    std::vector<std::filesystem::path> candidates;
    for (std::string_view ending : kKnownEndings) {
        const std::string wanted = stem + std::string(ending);
        const auto found = std::find_if(names.begin(), names.end(), [&wanted](const std::string& name) {
            return SameIgnoringCase(name, wanted);
        });
        if (found != names.end()) {
            candidates.push_back(folder / *found);
        }
    }
    return candidates;
}

// Qt gives an image whose file has no resolution the screen's; such a
// picture counts at 96 dots per inch. A fresh image shows what Qt gives.
LONG HiMetric(int pixels, int dotsPerMetre, int screenDotsPerMetre) {
    std::int64_t value = 0;
    // A density equal to a fresh image's counts as no resolution. For example, 96 pixels at the 96
    // dpi default give (96*2540+48)/96 = 2540, and 100 pixels at 3780 dots per metre give
    // (10000000+1890)/3780 = 2646, rounded to the nearest unit.
    if (dotsPerMetre <= 0 || dotsPerMetre == screenDotsPerMetre) {
        value = (pixels * kHiMetricPerInch + kDefaultDpi / 2) / kDefaultDpi;
    } else {
        value = (pixels * kHiMetricPerMetre + dotsPerMetre / 2) / dotsPerMetre;
    }
    // The product is computed in 64 bits, so int pixels cannot overflow it; the clamp keeps the
    // result within LONG.
    return static_cast<LONG>(std::min<std::int64_t>(value, LONG_MAX));
}

// Reads up to `limit` bytes, or to the end with no limit; none when the
// input holds more than kMaxBytes.
std::optional<QByteArray> ReadStream(std::istream& stream, std::optional<std::uint64_t> limit) {
    QByteArray bytes;
    std::array<char, kReadChunk> chunk;
    // With a limit the loop stops once that many bytes are held; without one it runs until a read
    // gives nothing.
    while (!limit || static_cast<std::uint64_t>(bytes.size()) < *limit) {
        std::uint64_t want = chunk.size();
        if (limit) {
            want = std::min<std::uint64_t>(want, *limit - bytes.size());
        }
        stream.read(chunk.data(), static_cast<std::streamsize>(want));
        const std::streamsize got = stream.gcount();
        if (got <= 0) {
            break;
        }
        // The check comes before the append, so the buffer never grows past kMaxBytes.
        if (static_cast<std::uint64_t>(bytes.size()) + got > Picture::kMaxBytes) {
            return std::nullopt;
        }
        bytes.append(chunk.data(), static_cast<qsizetype>(got));
    }
    return bytes;
}

QImage MakePlaceholder() {
    // A red flag on a grey pole.
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(4, 2, 2, 28), QColor(96, 96, 96));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 0, 0));
    painter.drawPolygon(QPolygon({QPoint(6, 3), QPoint(28, 9), QPoint(6, 16)}));
    return image;
}

}  // namespace

bool Picture::GetSizeHiMetric(LONG& width, LONG& height) const {
    width = m_hiMetric.cx;
    height = m_hiMetric.cy;
    return !IsEmpty();
}

bool Picture::LoadFromStream(std::istream& stream, std::uint64_t byteCount) {
    // A count that is too large is refused before any byte is read, so the stream is left where it
    // was.
    if (byteCount > kMaxBytes) {
        return false;
    }
    const std::optional<QByteArray> bytes =
        ReadStream(stream, byteCount == 0 ? std::nullopt : std::optional<std::uint64_t>(byteCount));
    return bytes && Decode(*bytes);
}

bool Picture::LoadFromMemory(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > kMaxBytes) {
        return false;
    }
    return Decode(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

bool Picture::LoadFromFile(std::FILE* file, std::uint64_t byteCount) {
    if (!file) {
        return false;
    }
    if (byteCount == 0) {
        struct stat status {};
        // Only a regular file gives a usable st_size, so pipes and devices are refused when no
        // count is given.
        if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
            return false;
        }
        byteCount = static_cast<std::uint64_t>(status.st_size);
    }
    // An empty regular file is also refused here.
    if (byteCount == 0 || byteCount > kMaxBytes) {
        return false;
    }
    QByteArray bytes(static_cast<qsizetype>(byteCount), Qt::Uninitialized);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    if (got == 0) {
        return false;
    }
    // A short read decodes what it got, never the unfilled rest.
    bytes.truncate(static_cast<qsizetype>(got));
    return Decode(bytes);
}

bool Picture::LoadFromFileName(const std::filesystem::path& path) {
    // The ending test runs on the whole path text, so only its tail matters.
    const std::vector<std::filesystem::path> candidates =
        HasKnownEnding(path.string()) ? std::vector<std::filesystem::path>{path} : CandidatesOf(path);
    bool loaded = false;
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(candidate, error)) {
            continue;
        }
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(candidate.c_str(), "rb"),
                                                                   &std::fclose);
        // loaded keeps only the last candidate's result; if a later candidate fails, the picture
        // an earlier one gave stays held.
        loaded = LoadFromFile(file.get(), 0);
    }
    return loaded;
}

bool Picture::LoadBuiltIn(int id) {
    if (id != kPlaceholderId) {
        return false;
    }
    // Built once; Hold receives a QImage copy that shares this data.
    static const QImage placeholder = MakePlaceholder();
    Hold(placeholder);
    return true;
}

void Picture::Render(QPainter& painter, const QRect& destination) const {
    if (!IsEmpty()) {
        painter.drawImage(destination, m_image);
    }
}

bool Picture::Decode(const QByteArray& bytes) {
    // Completeness is checked on the raw bytes before Qt sees them, so truncated data fails here.
    if (!foundation::IsCompletePicture(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
        return false;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) {
        return false;
    }
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (std::none_of(kReadableFormats.begin(), kReadableFormats.end(),
                     [&format](const char* readable) { return format == readable; })) {
        return false;
    }
    // The limit is in megabytes and applies to the decoded image, not to the file's size.
    reader.setAllocationLimit(kMaxDecodedMegabytes);
    QImage image = reader.read();
    if (image.isNull()) {
        return false;
    }
    Hold(std::move(image));
    return true;
}

void Picture::Hold(QImage image) {
    // A new image carries Qt's default density; HiMetric compares against it to tell apart an
    // image that has no resolution of its own.
    const QImage fresh(1, 1, QImage::Format_RGB32);
    m_hiMetric = SIZE{HiMetric(image.width(), image.dotsPerMeterX(), fresh.dotsPerMeterX()),
                      HiMetric(image.height(), image.dotsPerMeterY(), fresh.dotsPerMeterY())};
    m_image = std::move(image);
}
