#pragma once

#include <QString>

namespace tq::ui {

class MainForm;

// Saves a picture of each tab of the shown window (and of the About window and the setup
// dialog) as PNG files in dir, driving the window as a user would. Returns false with the
// reason in *error when a file cannot be written.
bool saveScreenshots(MainForm &form, const QString &dir, QString *error);

} // namespace tq::ui
