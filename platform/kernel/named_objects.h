// Named kernel objects shared between processes of one log-on session. Each name is a lock file
// in the session's named-object folder; every process that holds a handle to the object holds
// a shared flock on that file. The object exists exactly while someone holds that lock, so it
// disappears when the last holder closes its handle or dies, crashes included. Creating,
// opening and removing a name happen under an exclusive lock on the folder's guard file, so two
// processes that create the same name at the same instant see one "created" and one "already
// exists".
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/win_types.h"

namespace platform {

// One process's hold on a named object; destroying it releases the hold and removes the name's
// file when nobody else holds it.
class NamedObjectHold {
 public:
  NamedObjectHold(int dirFd, int fileFd, std::string fileName);
  ~NamedObjectHold();
  NamedObjectHold(const NamedObjectHold&) = delete;
  NamedObjectHold& operator=(const NamedObjectHold&) = delete;

 private:
  int m_dirFd;
  int m_fileFd;
  std::string m_fileName;
};

// The file name that stands for an object name of a kind ("mutex"): letters, digits, '-' and
// '_' stand for themselves, every other UTF-16 unit is "%" and four hex digits, so distinct
// names (which compare case-sensitively) never share a file and no name leaves the folder.
// A name whose file name would be too long is "~" and the SHA-256 of its UTF-16 units.
// Empty only for a kind too long for any file name.
std::string NamedObjectFileName(std::u16string_view name, std::string_view kind);

// Opens the named-object folder, creating its last component with mode 0700 when missing, and
// its parent too when that is missing (the home fallback's ~/.cache). The last component is
// opened without following a link and must be a folder owned by this user with no access for
// group or others; a refused folder is named in one line on standard error (once per process).
// Returns the folder's descriptor, or -1 with *error set (ERROR_PATH_NOT_FOUND when the parent
// cannot be had, ERROR_ACCESS_DENIED when the folder is not safe to use).
int OpenNamedObjectDir(const std::filesystem::path& dir, DWORD* error);

// Creates the named object or joins the existing one. On success returns the hold and sets
// *created; on failure returns null with *error set.
std::unique_ptr<NamedObjectHold> CreateNamedObject(const std::filesystem::path& dir,
                                                   std::u16string_view name, std::string_view kind,
                                                   bool* created, DWORD* error);

// Joins an existing named object; null with ERROR_FILE_NOT_FOUND when nobody holds it.
std::unique_ptr<NamedObjectHold> OpenNamedObject(const std::filesystem::path& dir,
                                                 std::u16string_view name, std::string_view kind,
                                                 DWORD* error);

}  // namespace platform
