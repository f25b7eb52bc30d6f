#pragma once

// Half a pixel length, rounded toward zero as the layout and the scales
// both place their middles.
inline int Half(int value) {
    return value / 2;
}
