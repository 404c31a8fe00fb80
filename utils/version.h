// The coach's own version, printed by --version.
#ifndef UTILS_VERSION_H
#define UTILS_VERSION_H

#define COACH_VERSION "1.1.0"

#endif
