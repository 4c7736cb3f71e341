// Program-wide set-up of the Qt application object.
#pragma once

namespace tastolin {

// Names the program. No display name is set: Qt would append it to every
// window caption the window manager shows.
void AnwendungBenennen();

// Qt's own dialogs, buttons and context menus speak German, as the rest of
// the program does. False when the translation file is not installed.
bool QtUebersetzungLaden();

// High contrast for every window: white on black, selections in yellow,
// disabled text still readable. For desktops whose own high-contrast theme
// does not reach Qt programs.
void KontrastSetzen();

}  // namespace tastolin
