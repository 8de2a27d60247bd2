#pragma once

#include <QString>

// The program works in one folder, its data folder: the database "myfile.sql3", the
// configuration "config.cfg" and the export files are relative names found there. By
// default that is the directory the program was started from; --data-dir chooses another,
// and the menu entry starts the program in the user's data folder.

// $XDG_DATA_HOME/Tallvex, by default ~/.local/share/Tallvex.
QString defaultDataFolder();

// Makes dir the working directory, creating it when missing (the folders it creates are
// open to their owner only), so that every relative name is found there: the database, the
// configuration, the export files and the names given on the command line. A relative dir
// is taken from the current directory. Returns the folder's canonical path.
// Throws TFileError when the folder cannot be created or entered.
QString enterDataFolder(const QString& dir);

// The folder the report goes to, ending in a path separator: the data folder (the working
// directory), with the rest of the user's files.
QString reportFolder();
