#include "commands.h"

#include <cstdio>

int reportCommand(const QStringList&) {
    std::fputs("report: not available yet\n", stderr);
    return 1;
}
