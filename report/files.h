// The report's and the batch's files: folders, paths, and one writer that
// never leaves a half-written file under its final name.
#ifndef REPORT_FILES_H
#define REPORT_FILES_H

#include <cstddef>
#include <cstdio>

// Makes the folder and the folders above it that are missing; FALSE (errno
// tells why) when that fails or the path is no folder.
bool MakeFolder(const char* folder);
// FOLDER/NAMEEXTENSION into out (no slash added after a folder that ends
// in one, none before a name in the current folder); FALSE when it does
// not fit.
bool PathInFolder(char* out, size_t size, const char* folder, const char* name, const char* extension);

// Writes the file at path with write(out, context): first under a scratch
// name beside it, renamed to path once written whole. FALSE (errno tells
// why) when it could not be; nothing is then left under either name.
bool WriteWholeFile(const char* path, void (*write)(FILE* out, const void* context), const void* context);

#endif
