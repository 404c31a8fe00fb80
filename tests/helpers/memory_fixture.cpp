/*
 * Builds the coach's global memory object afresh for a test, hands options to GetOptions as an
 * argv headed by a program name, then initialises it.
 */
#include "helpers/memory_fixture.h"

#include <string>
#include <vector>

Memory* BuildMemory(std::initializer_list<const char*> options) {
  // GetOptions takes a writable argument vector, as main receives it.
  std::vector<std::string> words{"coach"};
  for (const char* option : options) words.push_back(option);
  std::vector<char*> argv;
  // The pointers stay valid because words is not resized afterwards.
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);

  Memory* memory = FreshMemory();
  memory->GetOptions((int)words.size(), argv.data());
  return memory->Initialize() ? memory : nullptr;
}

Memory* FreshMemory() {
  DeleteMemory(Mem);
  return NewMemory();
}
