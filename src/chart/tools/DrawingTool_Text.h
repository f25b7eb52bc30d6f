#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "chart/tools/DrawingTool.h"

// A text box (kind 21) at one anchor point. Screen points 0 and 1 are the
// top-left and bottom-right corners of the drawn text.
class DrawingTool_Text final : public DrawingTool {
public:
    explicit DrawingTool_Text(std::unique_ptr<ToolChart> chart, int kind = kToolText);

    int GetType() const override { return kToolText; }
    int HitTest(int x, int y) const override;
    void Serialize(plat::ArchiveWriter& out, std::uint8_t fileVersion) const override;
    void Serialize(plat::ArchiveReader& in, std::uint8_t fileVersion) override;

    const std::string& GetText() const { return m_text; }
    // The caret counts characters (not bytes) from the start of the text.
    int GetCaret() const { return m_caret; }
    // Set by the chart for one insertion from the keyboard's Insert state.
    void SetOverwrite(bool overwrite) {
        m_overwrite = overwrite;
        Changed();
    }

    void CaretHome();
    void CaretEnd();
    void CaretLeft();
    void CaretRight();
    void DeleteAtCaret();
    void DeleteBeforeCaret();
    void InsertAtCaret(std::string_view text);

private:
    int Length() const;

    std::string m_text;
    bool m_overwrite = false;
    int m_caret = 0;
};
