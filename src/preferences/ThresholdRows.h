#pragma once

// The four threshold rows an indicator page starts with, written once. Row i
// (0 to 3) edits threshold line 100 + i: its check box (1038 + i, bool 100 + i),
// its level (1043 + i, double 100 + i), on some pages its "%" / "Value" kind
// combo (1048 + i, int 100 + i) and its colour (1056 + i, pen colour 100 + i).
// They load before the page's own controls: the check boxes, the levels, the
// kind combos, then the colours.
//
//   constexpr ThresholdRows kRSIThresholds{.guards = {"...First Threshold...", "...Second Threshold..."}};
//   constexpr Binding kRSIOwnBindings[] = {...};
//   constexpr auto kRSIBindings = WithThresholdRows<kRSIThresholds>(kRSIOwnBindings);

#include <array>
#include <cstddef>
#include <string_view>

#include "preferences/PageDefinition.h"

namespace prefs {

// What differs between the pages' threshold rows.
struct ThresholdRows {
    bool kinds = false;  // the page has the kind combos
    // The first check box's steps; a page whose display list draws that line adds kList.
    Steps firstCheck = kRedraw;
    // The Auto Pilot questions before levels 1 and 2 on a page whose arrows
    // cross them; empty: not guarded. A guarded level also recalculates and
    // takes the results step.
    std::string_view guards[2]{};
    // The up-downs of levels 1 and 2, bound just before their edits: placed at
    // the level's whole part before the edit shows the value as stored, so the
    // arrows step from there; 0: none bound.
    int spins[2]{};
};

constexpr std::size_t ThresholdBindingCount(const ThresholdRows& rows) {
    return 12 + (rows.kinds ? 4 : 0) + (rows.spins[0] != 0 ? 1 : 0) + (rows.spins[1] != 0 ? 1 : 0);
}

// The threshold rows' bindings followed by the page's own.
template <const ThresholdRows& rows, std::size_t N>
constexpr std::array<Binding, ThresholdBindingCount(rows) + N> WithThresholdRows(const Binding (&own)[N]) {
    constexpr int kLine = 100;
    std::array<Binding, ThresholdBindingCount(rows) + N> all{};
    std::size_t at = 0;
    for (int row = 0; row < 4; ++row) {
        all[at++] = {
            1038 + row, Role::Check, {Field::Bool, kLine + row}, row == 0 ? rows.firstCheck : kRedraw};
    }
    for (int row = 0; row < 4; ++row) {
        Binding level{1043 + row, Role::Level, {Field::Double, kLine + row}, kRedraw};
        if (row < 2 && !rows.guards[row].empty()) {
            level.steps = kRecalc | kRedraw | kResults;
            level.guard = rows.guards[row];
        }
        if (row < 2 && rows.spins[row] != 0) {
            all[at++] = {rows.spins[row], Role::Spin, {Field::Double, kLine + row}, 0};
        }
        all[at++] = level;
    }
    for (int row = 0; rows.kinds && row < 4; ++row) {
        all[at++] = {1048 + row, Role::Kind, {Field::Int, kLine + row}, kRedraw};
    }
    for (int row = 0; row < 4; ++row) {
        all[at++] = {1056 + row, Role::Color, {Field::PenColor, kLine + row}, kRedraw};
    }
    for (const Binding& binding : own) {
        all[at++] = binding;
    }
    return all;
}

}  // namespace prefs
