// Named objects as lock files in the session's named-object folder (see kernel/named_objects.h
// for the protocol).
#include "kernel/named_objects.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "kernel/sha256.h"

namespace platform {
namespace {

constexpr char kGuardFile[] = ".guard";

int RetryOnInterrupt(int (*call)(int, int), int fd, int operation) {
  int result;
  do {
    result = call(fd, operation);
  } while (result != 0 && errno == EINTR);
  return result;
}

int Flock(int fd, int operation) {
  return RetryOnInterrupt(::flock, fd, operation);
}

DWORD ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case ELOOP:
    case ENOTDIR:
      return ERROR_ACCESS_DENIED;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_GEN_FAILURE;
  }
}

void CloseFd(int fd) {
  if (fd >= 0) ::close(fd);
}

// One line on standard error, once per process, when the named-object folder is refused: every
// named object then fails with ERROR_ACCESS_DENIED, and only this line tells the user why.
void ReportRefusedFolder(const std::filesystem::path& dir, const char* reason) {
  static std::atomic<bool> reported{false};
  if (reported.exchange(true)) return;
  std::fprintf(stderr, "platform: named-object folder %s refused: %s\n", dir.c_str(), reason);
}

// Exclusive lock on the folder's guard file for the life of the object.
class GuardLock {
 public:
  explicit GuardLock(int dirFd) {
    m_fd = ::openat(dirFd, kGuardFile, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (m_fd < 0) {
      m_error = ErrorFromErrno(errno);
      return;
    }
    if (Flock(m_fd, LOCK_EX) != 0) {
      m_error = ErrorFromErrno(errno);
      CloseFd(m_fd);
      m_fd = -1;
    }
  }
  ~GuardLock() { CloseFd(m_fd); }  // Closing the descriptor releases the lock.
  GuardLock(const GuardLock&) = delete;
  GuardLock& operator=(const GuardLock&) = delete;

  bool Held() const { return m_fd >= 0; }
  DWORD Error() const { return m_error; }

 private:
  int m_fd = -1;
  DWORD m_error = ERROR_SUCCESS;
};

// Under the guard: takes the shared hold on an open name file. Sets *nobodyHeld when no other
// process held the object before (the caller then decides whether that means "created" or
// "missing").
bool JoinHolders(int fileFd, bool* nobodyHeld, DWORD* error) {
  // Holders keep shared locks and exclusive locks are only ever tried under the guard, so the
  // exclusive try succeeds exactly when there is no holder.
  if (Flock(fileFd, LOCK_EX | LOCK_NB) == 0) {
    *nobodyHeld = true;
  } else if (errno == EWOULDBLOCK) {
    *nobodyHeld = false;
  } else {
    *error = ErrorFromErrno(errno);
    return false;
  }
  // Turning the exclusive lock into a shared one is not atomic, which is harmless here: nobody
  // else can try an exclusive lock while the guard is held.
  if (Flock(fileFd, LOCK_SH | LOCK_NB) != 0) {
    *error = ErrorFromErrno(errno);
    return false;
  }
  return true;
}

struct NameFile {
  int dirFd = -1;
  std::string fileName;
};

bool PrepareName(const std::filesystem::path& dir, std::u16string_view name, std::string_view kind,
                 NameFile* out, DWORD* error) {
  out->fileName = NamedObjectFileName(name, kind);
  if (out->fileName.empty()) {
    *error = ERROR_FILENAME_EXCED_RANGE;
    return false;
  }
  out->dirFd = OpenNamedObjectDir(dir, error);
  return out->dirFd >= 0;
}

std::unique_ptr<NamedObjectHold> Join(const std::filesystem::path& dir, std::u16string_view name,
                                      std::string_view kind, bool mayCreate, bool* created,
                                      DWORD* error) {
  NameFile nf;
  if (!PrepareName(dir, name, kind, &nf, error)) return nullptr;
  GuardLock guard(nf.dirFd);
  if (!guard.Held()) {
    *error = guard.Error();
    CloseFd(nf.dirFd);
    return nullptr;
  }
  int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (mayCreate ? O_CREAT : 0);
  int fd = ::openat(nf.dirFd, nf.fileName.c_str(), flags, 0600);
  if (fd < 0) {
    *error = (errno == ENOENT && !mayCreate) ? ERROR_FILE_NOT_FOUND : ErrorFromErrno(errno);
    CloseFd(nf.dirFd);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = ERROR_ACCESS_DENIED;
    CloseFd(fd);
    CloseFd(nf.dirFd);
    return nullptr;
  }
  bool nobodyHeld = false;
  if (!JoinHolders(fd, &nobodyHeld, error)) {
    CloseFd(fd);
    CloseFd(nf.dirFd);
    return nullptr;
  }
  if (nobodyHeld && !mayCreate) {
    // A file left by holders that have all gone: the object no longer exists.
    ::unlinkat(nf.dirFd, nf.fileName.c_str(), 0);
    *error = ERROR_FILE_NOT_FOUND;
    CloseFd(fd);
    CloseFd(nf.dirFd);
    return nullptr;
  }
  if (created != nullptr) *created = nobodyHeld;
  return std::make_unique<NamedObjectHold>(nf.dirFd, fd, std::move(nf.fileName));
}

}  // namespace

NamedObjectHold::NamedObjectHold(int dirFd, int fileFd, std::string fileName)
    : m_dirFd(dirFd), m_fileFd(fileFd), m_fileName(std::move(fileName)) {}

NamedObjectHold::~NamedObjectHold() {
  {
    GuardLock guard(m_dirFd);
    // The last holder removes the file. The try gives up this process's shared lock even when
    // it fails, which is what closing is about to do anyway.
    if (guard.Held() && Flock(m_fileFd, LOCK_EX | LOCK_NB) == 0) {
      ::unlinkat(m_dirFd, m_fileName.c_str(), 0);
    }
    CloseFd(m_fileFd);
  }
  CloseFd(m_dirFd);
}

std::string NamedObjectFileName(std::u16string_view name, std::string_view kind) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (char16_t c : name) {
    bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                 c == u'-' || c == u'_';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    }
  }
  std::string suffix = "." + std::string(kind);
  if (out.size() + suffix.size() <= NAME_MAX) return out + suffix;
  // Too long for a file name: the digest of the name's UTF-16 units stands for it. "~" never
  // appears in a name written out, so the two forms never meet.
  std::string units;
  for (char16_t c : name) {
    units += static_cast<char>(c & 0xFF);
    units += static_cast<char>(c >> 8);
  }
  std::string hashed = "~" + Sha256Hex(units) + suffix;
  return hashed.size() <= NAME_MAX ? hashed : std::string();
}

int OpenNamedObjectDir(const std::filesystem::path& dir, DWORD* error) {
  std::filesystem::path leaf = dir.filename();
  std::filesystem::path parent = dir.parent_path();
  if (leaf.empty() || leaf == "." || leaf == ".." || parent.empty()) {
    *error = ERROR_PATH_NOT_FOUND;
    return -1;
  }
  // The parents are trusted (the runtime folder, the home folder); only the last component is
  // ours. A missing parent (a home without ~/.cache) is made private, as the user's own.
  int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parentFd < 0 && errno == ENOENT && ::mkdir(parent.c_str(), 0700) == 0) {
    parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (parentFd < 0) {
    *error = ErrorFromErrno(errno);
    return -1;
  }
  if (::mkdirat(parentFd, leaf.c_str(), 0700) != 0 && errno != EEXIST) {
    *error = ErrorFromErrno(errno);
    CloseFd(parentFd);
    return -1;
  }
  int fd = ::openat(parentFd, leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  int openErrno = errno;
  CloseFd(parentFd);
  if (fd < 0) {
    *error = ErrorFromErrno(openErrno);
    if (openErrno == ELOOP || openErrno == ENOTDIR) {
      ReportRefusedFolder(dir, openErrno == ELOOP ? "it is a symbolic link" : "it is not a folder");
    }
    return -1;
  }
  // Someone else's folder, or one others may write to, could be used to fake or hide a name.
  struct stat st {};
  const char* refusal = nullptr;
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
    refusal = "it is not a folder";
  } else if (st.st_uid != ::geteuid()) {
    refusal = "it belongs to another user";
  } else if ((st.st_mode & 077) != 0) {
    refusal = "it is open to group or others";
  }
  if (refusal != nullptr) {
    ReportRefusedFolder(dir, refusal);
    *error = ERROR_ACCESS_DENIED;
    CloseFd(fd);
    return -1;
  }
  return fd;
}

std::unique_ptr<NamedObjectHold> CreateNamedObject(const std::filesystem::path& dir,
                                                   std::u16string_view name, std::string_view kind,
                                                   bool* created, DWORD* error) {
  return Join(dir, name, kind, true, created, error);
}

std::unique_ptr<NamedObjectHold> OpenNamedObject(const std::filesystem::path& dir,
                                                 std::u16string_view name, std::string_view kind,
                                                 DWORD* error) {
  return Join(dir, name, kind, false, nullptr, error);
}

}  // namespace platform
