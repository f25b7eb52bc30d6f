#pragma once

#include <QString>
#include <string>

// A program string as the dialogs' lists show it.
inline QString QtText(const std::string& text) {
    return QString::fromStdString(text);
}
