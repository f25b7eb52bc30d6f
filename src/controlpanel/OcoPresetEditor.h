#pragma once

#include "ui/OcoPresets.h"

class QWidget;
struct Session;

// The quick trade page's editor of OCO presets for its Q-OCO buttons: the
// "Q-OCO Setup" dialog over the page, and the active document's views told
// when a family's presets changed.
class OcoPresetEditor : public OcoPresetHost {
public:
    OcoPresetEditor(const Session& session, QWidget* owner) : m_session(session), m_owner(owner) {}

    std::optional<Result> RunOcoSetup(int family, int index, const OcoPresetFields& fields) override;
    void UpdateAllViews(long hint) override;

private:
    const Session& m_session;
    QWidget* m_owner;
};
