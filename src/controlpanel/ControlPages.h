#pragma once

#include <memory>

#include "panelpage/ControlPage.h"

struct Session;

// The program's page of a tab kind 0 to 9, made with the session.
std::unique_ptr<ControlPage> MakeControlPage(Session& session, int kind);
