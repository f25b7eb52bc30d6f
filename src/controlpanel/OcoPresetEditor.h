#pragma once

#include "ui/OcoPresets.h"

class QWidget;

// The quick trade page's editor of OCO presets for its Q-OCO buttons: the
// "Q-OCO Setup" dialog over the page, and the active document's views told
// when a family's presets changed.
class OcoPresetEditor : public OcoPresetHost {
public:
    explicit OcoPresetEditor(QWidget* owner) : m_owner(owner) {}

    std::optional<Result> RunOcoSetup(int family, int index, const OcoPresetFields& fields) override;
    void UpdateAllViews(long hint) override;

private:
    QWidget* m_owner;
};
