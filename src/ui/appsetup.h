#pragma once

namespace tq::ui {

// Names the running application and gives it its style (the main window gives it its icon once
// the window has first painted). It sets no display name: Qt
// would append one to the title of every window on X11 and Wayland, and each window's title
// must read exactly as the window sets it.
void setUpApplication();

} // namespace tq::ui
