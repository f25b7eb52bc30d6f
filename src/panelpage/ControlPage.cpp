#include "controlpanel/ControlPage.h"

void ControlPage::RunStep(const PanelStep& /*step*/) {}
