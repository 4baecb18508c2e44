#pragma once
#include <QString>

namespace mirax {
// True when a directory search for `path` finds an ordinary file: regular
// files count (read-only too); folders, special files and hidden (dot) files
// do not. '*' and '?' in the last component match as in a Windows directory
// listing: without regard to case, brackets literal, "*.*" matching every name.
bool FileExists(const QString& path);
} // namespace mirax
