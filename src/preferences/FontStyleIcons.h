#pragma once

namespace plat {
class Dialog;
}

// The Bold (icon 1419) and Italic (icon 1420) pictures of the push-like font
// style boxes on the chart and order display pages; the box keeps its name
// as its tip.
inline constexpr int kBoldIcon = 1419;
inline constexpr int kItalicIcon = 1420;

void PutFontStyleIcons(plat::Dialog& page, int boldBox, int italicBox);
