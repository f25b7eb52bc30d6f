#pragma once

namespace plat {

// True on the thread of the application object, the only one where widgets
// and the clipboard may be touched; false when there is no application.
bool IsGuiThread();

}  // namespace plat
