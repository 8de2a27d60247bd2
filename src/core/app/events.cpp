#include "events.h"

namespace {

std::function<void()>& eventsCallback() {
    static std::function<void()> callback;
    return callback;
}

} // namespace

void setProcessEventsCallback(std::function<void()> callback) {
    eventsCallback() = std::move(callback);
}

void processPendingEvents() {
    if (eventsCallback()) {
        eventsCallback()();
    }
}
