/*
 * Creates nested folders, joins folder and file names, and writes a file under a scratch name that
 * is renamed into place only once it is written and closed without error.
 */
#include "report/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool MakeFolder(const char* folder) {
  char path[1024];
  size_t length = strlen(folder);
  if (length == 0) return true;
  if (length >= sizeof path) {
    errno = ENAMETOOLONG;
    return false;
  }
  memcpy(path, folder, length + 1);
  // Each slash, and the closing zero, ends a prefix that is made in turn; an existing folder is no
  // error, and the final stat checks that the path is a folder.
  for (size_t i = 1; i <= length; i++) {
    if (path[i] != '/' && path[i] != '\0') continue;
    char kept = path[i];
    path[i] = '\0';
    if (mkdir(path, 0777) != 0 && errno != EEXIST) return false;
    path[i] = kept;
  }
  struct stat info;
  return stat(folder, &info) == 0 && S_ISDIR(info.st_mode);
}

bool PathInFolder(char* out, size_t size, const char* folder, const char* name, const char* extension) {
  const char* separator = folder[0] != '\0' && folder[strlen(folder) - 1] != '/' ? "/" : "";
  int n = snprintf(out, size, "%s%s%s%s", folder, separator, name, extension);
  return n >= 0 && (size_t)n < size;
}

bool WriteWholeFile(const char* path, void (*write)(FILE* out, const void* context), const void* context) {
  char scratch[1100];
  // The process id in the scratch name keeps two processes writing the same path apart.
  int n = snprintf(scratch, sizeof scratch, "%s.part-%d", path, (int)getpid());
  if (n < 0 || (size_t)n >= sizeof scratch) {
    errno = ENAMETOOLONG;
    return false;
  }
  FILE* out = fopen(scratch, "w");
  if (out == nullptr) return false;
  write(out, context);
  bool ok = !ferror(out);
  ok = fclose(out) == 0 && ok;
  if (ok && rename(scratch, path) == 0) return true;
  int reason = errno != 0 ? errno : EIO;
  unlink(scratch);
  errno = reason;
  return false;
}
