#pragma once

#include <QString>

// A change's description as the journal stores it ("remove movement 412", always in English, as
// the command line prints it) in the interface's words. Descriptions of a form the program does
// not write show as stored.
QString journalDescriptionText(const QString& stored);
