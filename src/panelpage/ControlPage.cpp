/*
 * Gives every page a RunStep that ignores the steps it is handed.
 */
#include "panelpage/ControlPage.h"

void ControlPage::RunStep(const PanelStep& /*step*/) {}
