// Takes the given number of MiB and writes to every page of it, then exits 0; exits 2 when the
// memory cannot be had. Shows whether a memory limit set on a child process holds.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

int main(int argc, char** argv) {
  const long mebibytes = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
  try {
    std::vector<char*> blocks;
    for (long i = 0; i < mebibytes; ++i) {
      char* block = new char[1 << 20];
      for (int page = 0; page < (1 << 20); page += 4096) block[page] = 1;
      blocks.push_back(block);
    }
    std::printf("took %ld MiB\n", mebibytes);
    for (char* block : blocks) delete[] block;
    return 0;
  } catch (const std::bad_alloc&) {
    std::printf("refused\n");
    return 2;
  }
}
