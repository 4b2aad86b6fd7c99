// What a screen reader meets in the view's windows where Qt's own accessible objects say
// less than what is drawn, or more than is there: each window view is a window with its
// title; a drop-down list is named by its name, not by the row it shows, says that row as
// its text, and offers its list of rows only while that list is open; a tab row reports
// its current tab focused only while the row itself has the focus; a tree list's rows
// are focused only while the list has the focus. Every window of the
// application keeps its title as its name while minimised.
// GUI thread.
#pragma once

namespace kw::qtview {

// Installs the accessible objects of the view's controls and the windows' names; once
// per process (after the application object is made), idempotent.
void InstallAccessibleControls();

}  // namespace kw::qtview
