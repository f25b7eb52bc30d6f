#pragma once

#include <QImage>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <string_view>

#include "platform/WinTypes.h"

class QPainter;
class QRect;

// One decoded picture, or none. Reads BMP (with its RLE and DIB forms), GIF
// (the first frame), JPEG and PNG, recognised by their content; metafiles
// (WMF, EMF) and other formats have no reader here and fail to load. Copies
// share the decoded image, which QImage counts. Every load keeps the held
// picture when it fails: on a missing or unreadable file, on data that is no
// picture, truncated or too large. GUI thread only.
class Picture {
public:
    // Inputs above this many bytes are refused unread.
    static constexpr std::uint64_t kMaxBytes = std::uint64_t{64} << 20;
    // The built-in stand-in for a missing picture file.
    static constexpr int kPlaceholderId = 1422;

    bool IsEmpty() const { return m_image.isNull(); }
    const QImage& Image() const { return m_image; }

    // The size in HIMETRIC units (hundredths of a millimetre), from the
    // pixels and the picture's own resolution (96 dots per inch when it has
    // none); false and 0 by 0 when empty.
    bool GetSizeHiMetric(LONG& width, LONG& height) const;

    // byteCount 0 reads the stream to its end.
    bool LoadFromStream(std::istream& stream, std::uint64_t byteCount);
    // False for no bytes.
    bool LoadFromMemory(std::string_view bytes);
    // Reads from the file's current position; byteCount 0 reads up to the
    // file's length. False for a null file, one whose length cannot be had
    // or a read that gives nothing.
    bool LoadFromFile(std::FILE* file, std::uint64_t byteCount);
    // A path that ends in a known ending (".BMP", ".RLE", ".DIB", ".GIF",
    // ".JPG", ".JPEG", ".WMF", ".EMF", ".PNG", in any case) names its file.
    // Otherwise each ending in that order is tried after the path, the file
    // name matched without regard to case, and every file found is loaded in
    // turn: the picture and the result of the last one remain. False when no
    // file is found.
    bool LoadFromFileName(const std::filesystem::path& path);
    // A picture the program carries: kPlaceholderId. False for another id.
    bool LoadBuiltIn(int id);

    // Stretches the whole picture into the destination; an empty picture
    // draws nothing.
    void Render(QPainter& painter, const QRect& destination) const;

private:
    bool Decode(const QByteArray& bytes);
    void Hold(QImage image);

    QImage m_image;
    SIZE m_hiMetric{0, 0};
};
