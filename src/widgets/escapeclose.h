#pragma once

class QWidget;

namespace tq::widgets {

// Makes Escape close window while the focus is anywhere in it. A control inside that uses
// Escape itself (a list's open popup, a chart's cursors) keeps it by accepting the key's
// shortcut override; the next Escape then closes the window.
void closeWithEscape(QWidget &window);

} // namespace tq::widgets
