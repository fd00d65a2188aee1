// Test helper: opens a scratch folder, creates N scratch files and prints their ids.
// "hold" then waits for standard input to close and shuts down normally; "crash" ends
// at once without any clean-up, as a killed process would; "quick" checks that its
// files are still there, shuts down and exits 1 if any was lost.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/scratch.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const char* mode = argv[2];
  int n = std::atoi(argv[3]);
  if (!ScratchDir::open(argv[1])) { std::printf("no-folder\n"); return 1; }
  FileID ids[64];
  if (n > 64) n = 64;
  for (int i = 0; i < n; ++i) {
    ScratchFile f;
    if (!f.create()) return 1;
    f.writeText("data");
    std::printf("%06X ", unsigned(f.id));
    f.close();
    ids[i] = f.id;
  }
  if (std::strcmp(mode, "quick") == 0) {
    usleep(1000);
    for (int i = 0; i < n; ++i)
      if (scratchFileSize(ids[i]) != 4) return 1;
    ScratchDir::close();
    return 0;
  }
  std::printf("\n");
  std::fflush(stdout);
  if (std::strcmp(mode, "crash") == 0) _exit(0);
  char c;
  while (read(0, &c, 1) > 0) {}
  ScratchDir::close();
  return 0;
}
