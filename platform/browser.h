// Opening an address "in the default browser": the address is printed on the console,
// and with a graphical session (DISPLAY or WAYLAND_DISPLAY) xdg-open is started too.
#pragma once

namespace platform {
void openInBrowser(const char* url);
}
