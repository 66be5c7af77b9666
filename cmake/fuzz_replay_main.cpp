// SPDX-License-Identifier: GPL-3.0-or-later
// The main a fuzz target gets in builds without libFuzzer: every file named
// on the command line, or found in a folder named there, goes once through
// the target's LLVMFuzzerTestOneInput. The seeds thus pass the target's own
// checks in every build, not only in the fuzzing one. A check fails by
// aborting, so the seed being replayed is kept where a signal handler can
// name it.

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Optional, as with libFuzzer: a target that needs set-up defines it.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// As the fuzzing run's -timeout, in seconds: a hang is a fault.
constexpr unsigned kSecondsPerSeed = 10;

// Written before each input and read by the signal handler, which may only
// call async-signal-safe functions: a fixed buffer, no allocation.
char replayed_seed[4096];

void WriteToStderr(const char* text) {
  const std::size_t length = std::strlen(text);
  std::size_t written = 0;
  while (written < length) {
    const ssize_t n = write(STDERR_FILENO, text + written, length - written);
    if (n <= 0) return;
    written += std::size_t(n);
  }
}

extern "C" void NameTheSeedAndDie(int signal) {
  WriteToStderr(signal == SIGALRM ? "\nFuzz target hangs on the seed " : "\nFuzz target failed on the seed ");
  WriteToStderr(replayed_seed);
  WriteToStderr("\n");
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Files in a folder's order on disk differ between machines; a sorted order
// makes a failure repeat the same way.
std::vector<std::filesystem::path> SeedsIn(const std::filesystem::path& argument, std::error_code& error) {
  std::vector<std::filesystem::path> seeds;
  if (!std::filesystem::is_directory(argument, error)) {
    if (!error) seeds.push_back(argument);
    return seeds;
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(argument, error))
    if (entry.is_regular_file()) seeds.push_back(entry.path());
  std::sort(seeds.begin(), seeds.end());
  return seeds;
}

bool Read(const std::filesystem::path& file, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGALRM}) std::signal(signal, NameTheSeedAndDie);

  std::size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    const std::vector<std::filesystem::path> seeds = SeedsIn(argv[i], error);
    if (error) {
      std::cerr << "Cannot list the seeds in " << argv[i] << ": " << error.message() << '\n';
      return 1;
    }
    for (const std::filesystem::path& seed : seeds) {
      std::vector<std::uint8_t> bytes;
      if (!Read(seed, bytes)) {
        std::cerr << "Cannot read the seed " << seed.string() << '\n';
        return 1;
      }
      const std::string name = seed.string();
      const std::size_t kept = std::min(name.size(), sizeof replayed_seed - 1);
      std::memcpy(replayed_seed, name.data(), kept);
      replayed_seed[kept] = '\0';
      // libFuzzer never passes a null pointer, not even for no bytes.
      static const std::uint8_t nothing = 0;
      alarm(kSecondsPerSeed);
      LLVMFuzzerTestOneInput(bytes.empty() ? &nothing : bytes.data(), bytes.size());
      alarm(0);
      ++replayed;
    }
  }
  // No seeds means a wrong path in the build, not a pass.
  if (replayed == 0) {
    std::cerr << "No seeds to replay\n";
    return 1;
  }
  std::cout << "Replayed " << replayed << " seeds\n";
  return 0;
}
