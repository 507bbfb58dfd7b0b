// A process that takes part in the named-mutex tests: it reads one-letter commands on standard
// input and answers each with one line on standard output, so the test can line several
// processes up without any timing. Uses the Linux host, whose named-object folder follows
// XDG_RUNTIME_DIR.
//   q  the single-instance test: open the mutex; if that fails, create it as owner
//      -> "opened", "created", "exists" or "failed <error>"
//   c  create only -> "created", "exists" or "failed <error>"
//   o  open only -> "opened" or "missing <error>"
//   x  close every handle this process holds -> "closed"
//   n  go on with the next name in a series: the argument followed by "-1", "-2", ... -> "next"
// End of input ends the process.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/utf.h"
#include "platform/kernel_handles.h"
#include "platform/kernel_mutex.h"

namespace {

void Answer(const std::string& line) {
  std::string out = line + "\n";
  (void)!::write(STDOUT_FILENO, out.data(), out.size());
}

std::string Failure(const char* word) {
  return std::string(word) + " " + std::to_string(GetLastError());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::u16string base = platform::Utf8ToUtf16(argv[1]);
  std::u16string name = base;
  int series = 0;
  std::vector<HANDLE> held;
  char command = 0;
  while (::read(STDIN_FILENO, &command, 1) == 1) {
    switch (command) {
      case 'q':
      case 'c': {
        if (command == 'q') {
          HANDLE existing = OpenMutexW(0, FALSE, name.c_str());
          if (existing != nullptr) {
            held.push_back(existing);
            Answer("opened");
            break;
          }
        }
        HANDLE h = CreateMutexW(nullptr, TRUE, name.c_str());
        DWORD error = GetLastError();
        if (h == nullptr) {
          Answer(Failure("failed"));
          break;
        }
        held.push_back(h);
        Answer(error == ERROR_ALREADY_EXISTS ? "exists" : "created");
        break;
      }
      case 'o': {
        HANDLE h = OpenMutexW(0, FALSE, name.c_str());
        if (h == nullptr) {
          Answer(Failure("missing"));
        } else {
          held.push_back(h);
          Answer("opened");
        }
        break;
      }
      case 'x':
        for (HANDLE h : held) CloseHandle(h);
        held.clear();
        Answer("closed");
        break;
      case 'n':
        name = base + u"-" + platform::Utf8ToUtf16(std::to_string(++series));
        Answer("next");
        break;
      default:
        break;
    }
  }
  return 0;
}
