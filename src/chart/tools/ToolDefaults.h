#pragma once

class DrawingTool;

// Factory defaults of the tool's kind, applied to every new tool before its
// "My Default".
void ToolFactoryDefaults(DrawingTool& tool);
// "My Default" of the tool's kind from the settings store; a kind without
// one keeps what the tool holds.
void LoadToolDefaults(DrawingTool& tool);
// Stores the tool's settings record as its kind's "My Default"; false when
// the settings file did not take it.
bool SaveToolDefaults(const DrawingTool& tool);
