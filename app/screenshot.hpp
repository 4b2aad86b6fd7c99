// The demo's --screenshot: the menu window rendered to a PNG file once it has settled.
// GUI thread.
#pragma once

#include <string>

class QCoreApplication;

namespace kw::qtview {
class ViewHub;
}

namespace kw::demo {

class HostWindow;

// Renders the menu to `path` once its thread has settled and every change it sent is
// shown, then closes the menu and ends the event loop with `result`: set to 1 when the
// picture cannot be written, or when the menu has not opened within 20 seconds.
void ScreenshotWhenSettled(QCoreApplication& app, const kw::qtview::ViewHub& hub, HostWindow& host, std::string path,
                           int& result);

}  // namespace kw::demo
