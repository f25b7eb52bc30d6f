#pragma once

#include "controlpanel/ControlPage.h"

// A page that shows only its title: the page of a kind whose own page comes
// with a later part of the program.
class TitlePage : public ControlPage {
public:
    // kind: 0 to 9.
    explicit TitlePage(int kind, QWidget* parent = nullptr);
};
