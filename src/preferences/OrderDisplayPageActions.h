#pragma once

// The order display page's four whole-page actions, run by the shared
// buttons of the Preferences window while that page shows. Each acts on the
// active document's active chart and does nothing without one.

class KOVDoc;

namespace order_page {

// "Save As My Default": the display settings of the chart's selected orders
// become the user's defaults (with several selected, the last one's stand),
// then the chart is redrawn. Tells the user when the settings file did not
// take them; false then.
bool SaveAsMyDefault(KOVDoc& document);

// "Update All Orders": the selected orders' settings become the user's
// defaults as Save As My Default stores them, then every order of every
// chart takes the stored defaults and each chart is redrawn. With no order
// selected the stored defaults as they are go to every order. When the
// settings file does not take the save, the user is told and no order
// changes, so no order loses its settings to older defaults.
bool UpdateAllOrders(KOVDoc& document);

// "My Default" and "KOV Default": the selected orders take the stored
// defaults (a setting not stored stays) or the built-in values, and the
// chart is redrawn; false without a chart. The page reloads itself.
bool RestoreMyDefault(KOVDoc& document);
bool RestoreFactoryDefault(KOVDoc& document);

}  // namespace order_page
