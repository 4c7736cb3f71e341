// Program-wide set-up of the Qt application object.
#pragma once

namespace tastolin {

// Names the program. No display name is set: Qt would append it to every
// window caption the window manager shows.
void AnwendungBenennen();

// Qt's own dialogs, buttons and context menus speak German, as the rest of
// the program does. False when the translation file is not installed.
bool QtUebersetzungLaden();

}  // namespace tastolin
