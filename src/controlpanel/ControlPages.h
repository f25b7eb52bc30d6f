#pragma once

#include <memory>

#include "panelpage/ControlPage.h"

// The program's page of a tab kind 0 to 9.
std::unique_ptr<ControlPage> MakeControlPage(int kind);
