#pragma once

// The two sides of in-place editing in a list: the owner's answer when a
// cell is about to be edited, and what an editor reports when it closes.

#include <optional>
#include <string>
#include <vector>

// Which editor an owner opens on a cell (the begin request's parameter).
inline constexpr int kLabelEditNone = 0;
inline constexpr int kLabelEditBox = 1;   // an edit box
inline constexpr int kLabelEditList = 2;  // a drop-down list of choices

// A cell is about to be edited: the owner sets the editor and, for a
// drop-down list, its choices.
struct LabelEditBegin {
    int item = -1;
    int subItem = -1;
    int editor = kLabelEditNone;
    std::vector<std::string> choices;
};

// An editor closed.
struct LabelEditEnd {
    int item = -1;
    int subItem = -1;
    std::optional<std::string> text;  // none: a cancelled drop-down list
    int key = 0;                      // the Qt key that ended editing; 0 when the focus went elsewhere
};
