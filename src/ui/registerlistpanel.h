#pragma once

#include "bevelpanel.h"

#include "device/devices.h"

#include <array>

class QPushButton;

namespace tq::widgets {
class ClickableLabel;
}

namespace tq::ui {

class FocusGroup;

// The "Registers" panel of the register view: the register list, one entry a register
// (entry 0 the limit, 1 to 6 the channels), each a lamp that is grey, green or yellow; and the
// hidden "Ain Control" button. Which entries show, and their captions, come from the device.
// Tab reaches the chosen entry; the arrow keys, Space and Enter choose one.
class RegisterListPanel : public BevelPanel {
    Q_OBJECT
public:
    // Builds the panel at its place on canvas (tab-strip coordinates).
    explicit RegisterListPanel(QWidget *canvas);

    // Shows and captions the entries the device has; hides the others (keeping their captions).
    void showEntriesFor(const device::DeviceInfo &device);
    // The text colour of one entry (0..6), and setting it.
    QColor entryColour(int index) const;
    void setEntryColour(int index, const QColor &colour);
    // Marks entry index (0..6) as the chosen one: the list's stop in the Tab chain, and "chosen"
    // for a screen reader.
    void markChosen(int index);
    // The entries as one stop of the Tab chain.
    FocusGroup *focusGroup() const { return m_focus; }
    // The grey of idle entries: the application workspace colour.
    QColor idleColour() const;

    // Entry 0..6.
    widgets::ClickableLabel *entry(int index) const
    {
        return m_entries.at(static_cast<std::size_t>(index));
    }
    // The hidden "Ain Control" button, which opens the setup dialog.
    QPushButton *controlButton() const { return m_controlButton; }

signals:
    // Entry index was clicked.
    void entryClicked(int index);

private:
    std::array<widgets::ClickableLabel *, device::kRegisterEntries> m_entries{};
    QPushButton *m_controlButton = nullptr;
    FocusGroup *m_focus = nullptr;
};

} // namespace tq::ui
