#pragma once

#include <optional>

// The drawing tool of a toolbar tool command (32835 "Crosshair" to 32861
// "Circle"); nullopt for the commands that create no tool (Pointer, Hand,
// Place Order, Magnify and the reserved ones).
std::optional<int> DrawingToolOfCommand(int command);
