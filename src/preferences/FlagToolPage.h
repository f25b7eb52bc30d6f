#pragma once

#include <QSize>
#include <filesystem>
#include <string>
#include <vector>

#include "preferences/ToolPage.h"

class DrawingTool_Rectangle;
class PictureList;

namespace prefs {

// The flag tool's page: the picture files of the flags folder as a list of
// pictures. A click gives the shown flag its picture; "Import Image..."
// copies a picture file into the folder, the list's "Delete" removes one.
// Apply To All carries the record and the picture.
class FlagToolPage final : public ToolPage {
public:
    explicit FlagToolPage(DocumentPageServices& services);

    // Each showing reads the folder again, then shows the drawing's picture.
    void LoadPage(int argument) override;
    void SaveAsMyDefault() override;
    void RestoreMyDefault() override;
    void RestoreFactoryDefault() override;
    void ApplyToAllCharts() override;

    // The import button: a picture file chosen by the user copied into the
    // flags folder, asking before a flag of that name is replaced; a failure
    // is reported.
    void ImportImage();
    // The list's "Delete": the selected flag file removed from the folder,
    // after the question; a failure is reported.
    void DeleteSelectedFlag();

    // A picture file for this page: a file whose ending is one of the
    // flags' (BMP, RLE, DIB, GIF, JPG, JPEG, WMF, EMF), compared whole.
    static bool IsFlagPicture(const std::filesystem::path& path);
    static std::filesystem::path FlagFolder();
    // The picture files of the flags folder, by name.
    static std::vector<std::filesystem::path> FlagPictures();

protected:
    bool OnInitDialog() override;
    // The list takes the page's width less a scroll bar and its height less
    // 5 pixels, never less than 140 pixels high; the import button stands
    // at its right end, 100 pixels wide or as wide as the list.
    void OnSize(UINT sizeType, int cx, int cy) override;

private:
    PictureList& List() const;
    void Report(const std::string& text, std::string_view caption);
    // The folder's pictures again, the current path's selected. A metafile
    // shows the built-in picture, as metafiles are not drawn.
    void FillFlagList();
    void Select(int index);
    // The item of the shown drawing's picture, when the folder holds it.
    void SelectTargetPicture();
    void GivePicture(PageStore& store, DrawingTool_Rectangle& flag, const std::string& path);
    void OnListClick();
    void OnListRightClick(plat::Notification& notification);

    // The picture the next fill selects.
    std::string m_currentPath;
    // The surface under the controls as the template made it.
    QSize m_designedSize;
};

}  // namespace prefs
