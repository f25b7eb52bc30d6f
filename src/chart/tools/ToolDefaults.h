#pragma once

class DrawingTool;

// A kind's "My Default" is its settings record and, for a line, the
// distances of its parallels ("TOOL_Line_EXTS"), for a pitchfork, its
// extension lines ("TOOL_PITCHFORK_EXTS"), for a 1-2-3 pattern, its four
// user level lists ("123_AB_USER_SETTINGS" to "123_CD2_USER_SETTINGS").
// A risk/reward calculator's two
// label colours are saved with it for new calculators, and a restore leaves
// a drawing's own.

// Factory defaults of the tool's kind, applied to every new tool before its
// "My Default".
void ToolFactoryDefaults(DrawingTool& tool);
// "My Default" of the tool's kind from the settings store; a kind without
// one keeps what the tool holds.
void LoadToolDefaults(DrawingTool& tool);
// Stores the tool's settings as its kind's "My Default"; false when the
// settings file did not take them.
bool SaveToolDefaults(const DrawingTool& tool);
