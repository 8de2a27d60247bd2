#pragma once

#include <functional>

// Long work in the core calls processPendingEvents(); the GUI installs the callback that
// repaints its windows. Without one (the CLI, tests) nothing happens. This is the core's only
// way back into the GUI.
void setProcessEventsCallback(std::function<void()> callback);
void processPendingEvents();
