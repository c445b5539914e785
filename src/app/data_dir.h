// Where the program keeps its files when no --data-dir is given.
#pragma once

#include <string>

namespace velmora {

// An installed program (its sample data in <prefix>/share/velmora/data/ beside
// <prefix>/games/velmora) uses the user's data directory, filled with the sample data on
// its first start; a program run from its build tree keeps ./data/. Problems are
// reported on stderr; the directory is returned all the same. Always ends with '/'.
std::string DefaultDataDir();

// Where an installed program writes its pictures: the user's pictures folder
// (`xdg-user-dir PICTURES`, else ~/Pictures) + "Velmora/"; a program run from its build
// tree writes them into `dataDir`. Always ends with '/'.
std::string PicturesDir(const std::string& dataDir);
// `xdgPictures` (what xdg-user-dir printed, "" when it could not run) + "Velmora/",
// unless it is empty or HOME itself (no pictures folder set): then $HOME/Pictures/Velmora/.
// "" when neither gives an absolute path.
std::string UserPicturesDir(const std::string& xdgPictures, const char* home);

// $XDG_DATA_HOME/velmora/ when that is an absolute path, else $HOME/.local/share/velmora/;
// "" when neither variable gives an absolute path. Null pointers are unset variables.
std::string UserDataDir(const char* xdgDataHome, const char* home);

// Creates `to` (and its parents) and copies the regular files of `from` into it. Only
// when `to` did not exist yet, so files a user deleted are not brought back. False with
// `error` set when something could not be created or copied.
bool SeedDataDir(const std::string& from, const std::string& to, std::string& error);

}  // namespace velmora
