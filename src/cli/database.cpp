// Temporary: the command table's real openDatabase belongs with main(); this one lets the
// report command link until then.
#include "commands.h"

#include "app/services.h"

void openDatabase(const QString& file) {
    openServices(file);
}
