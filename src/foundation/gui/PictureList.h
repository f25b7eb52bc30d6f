#pragma once

#include <QListWidget>
#include <QSize>
#include <cstddef>
#include <string>
#include <utility>

#include "foundation/gui/Picture.h"

class QPaintEvent;

// What the list keeps for each item.
struct PictureItem {
    std::string fileName;  // the full path, UTF-8
    bool loaded = false;   // set by the first attempt to load, whether or not it succeeded
    Picture picture;       // empty until loaded, and when the file is no picture
};

// A list of picture files, one per item, each drawn with its picture
// stretched into the item's icon area and its name below the icon in icon
// mode, beside it in list mode (the report view: one column of full paths).
// A picture is read the first time its item is drawn, and never again, even
// when that fails. Items shown in icon mode read as their path less every
// occurrence of the folder text. The list's own items are those added by
// AddPicture. GUI thread only.
class PictureList : public QListWidget {
public:
    // The longest file name an item takes, in characters.
    static constexpr std::size_t kMaxFileName = 259;

    explicit PictureList(QWidget* parent = nullptr);

    // The folder of the pictures with its trailing separator; set before
    // adding files.
    void SetFolder(std::string folder) { m_folder = std::move(folder); }
    const std::string& Folder() const { return m_folder; }

    // Reserves the icon areas: 32 by 32 pixels in icon mode, 16 by 16 in
    // list mode. Until it is called items have no icon area.
    void InitColumns();
    // Appends an item for the file, which is not read here. Answers its index,
    // or -1 for a file name longer than kMaxFileName characters.
    int AddPicture(const std::string& fileName);
    // The file of the selected item with the highest index; empty when none
    // is selected.
    std::string GetSelectedFileName() const;
    // Removes every item with its picture.
    void FreePictures() { clear(); }

    // The record of an item that AddPicture made; null for another index.
    const PictureItem* ItemRecord(int index) const;
    PictureItem* ItemRecord(int index);

    // The icon area of items in the current view mode.
    QSize IconArea() const;
    // The text an item shows in the current view mode.
    std::string ShownText(const std::string& fileName) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_folder;
    QSize m_normalIconArea;
    QSize m_smallIconArea;
};
